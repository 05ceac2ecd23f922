#pragma once
// JPEG files as cameras write them, which Qt's own writer does not: with an
// EXIF orientation tag that asks a viewer to turn the picture.

#include <QByteArray>

// `jpeg` with an APP1 EXIF segment holding only the orientation tag (1..8)
// inserted after its start marker.
inline QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);          // big-endian, IFD at 8
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, 1
    tiff += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0'); // its value
    tiff += QByteArray(4, '\0');                                              // no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(body.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}
