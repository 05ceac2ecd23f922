/*
 * Finds a JPEG's size, component count, precision, coding and EXIF orientation by walking its
 * marker segments from the start of the file, without touching the image data. readJpegHeader
 * steps from segment to segment until the first frame header and picks up the orientation from any
 * APP1 EXIF segment it passes on the way. embedsAsIs then judges the result.
 */
#include "jpegheader.h"

namespace {

int be16(const QByteArray &b, qsizetype at)
{
    return (uchar(b[at]) << 8) | uchar(b[at + 1]);
}

// The orientation tag of an APP1 EXIF segment's first directory, 1 if absent.
int exifOrientation(const QByteArray &segment)
{
    // The EXIF payload is the six-byte "Exif\0\0" prefix followed by a TIFF header, so all TIFF
    // offsets below count from byte 6 of the segment.
    if (!segment.startsWith(QByteArrayLiteral("Exif\0\0")))
        return 1;
    const QByteArray tiff = segment.mid(6);
    if (tiff.size() < 8)
        return 1;
    // TIFF byte order is "II" for little-endian; anything else is read as big-endian.
    const bool little = tiff.startsWith("II");
    const auto u16 = [&](qsizetype at) -> int {
        // Out-of-range reads give -1. A bad IFD offset then yields a count of -1 and the loop does
        // not run, and a bad tag never equals 0x0112.
        if (at < 0 || at + 2 > tiff.size())
            return -1;
        return little ? uchar(tiff[at]) | (uchar(tiff[at + 1]) << 8) : be16(tiff, at);
    };
    const auto u32 = [&](qsizetype at) -> qint64 {
        if (at < 0 || at + 4 > tiff.size())
            return -1;
        const qint64 hi = u16(little ? at + 2 : at), lo = u16(little ? at : at + 2);
        return (hi << 16) | lo;
    };
    // The first directory's offset sits at TIFF offset 4. Each 12-byte entry follows a 2-byte
    // count, so with the directory at 8, entry 2 is at 8+2+24=34. Its value field starts 8 bytes
    // into the entry.
    const qint64 ifd = u32(4);
    const int count = u16(ifd);
    for (int i = 0; ifd >= 0 && i < count; ++i) {
        const qint64 entry = ifd + 2 + 12 * i;
        if (u16(entry) == 0x0112)
            return std::max(u16(entry + 8), 1);
    }
    return 1;
}

} // namespace

std::optional<JpegHeader> readJpegHeader(const QByteArray &head)
{
    if (head.size() < 4 || uchar(head[0]) != 0xFF || uchar(head[1]) != 0xD8)
        return std::nullopt;
    JpegHeader header;
    qsizetype at = 2;
    // Four bytes are needed to read a marker and its length. A segment at 2 with length 16 has its
    // body at 6, and the next marker is at 2+2+16=20.
    while (at + 4 <= head.size()) {
        if (uchar(head[at]) != 0xFF)
            return std::nullopt;
        const uchar marker = uchar(head[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // TEM and RST0–RST7 stand alone with no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const int length = be16(head, at + 2);
        if (length < 2)
            return std::nullopt;
        const qsizetype body = at + 4;
        // SOF0–SOF15 frame headers, except DHT (C4), JPG (C8) and DAC (CC), which share that
        // range.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (body + 6 > head.size())
                return std::nullopt;
            header.precision = uchar(head[body]);
            header.height = be16(head, body + 1);
            header.width = be16(head, body + 3);
            header.components = uchar(head[body + 5]);
            header.huffmanDct = marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
            return header;
        }
        // The orientation is taken only when the whole APP1 segment lies inside `head`.
        if (marker == 0xE1 && body + length - 2 <= head.size())
            header.orientation = exifOrientation(head.mid(body, length - 2));
        // EOI or SOS before any frame header means no size can be known.
        if (marker == 0xD9 || marker == 0xDA) // the scan before any frame
            return std::nullopt;
        at = body + length - 2;
    }
    return std::nullopt;
}

bool embedsAsIs(const JpegHeader &header)
{
    return header.huffmanDct && header.precision == 8 &&
           (header.components == 1 || header.components == 3) && header.width > 0 &&
           header.height > 0 && header.orientation == 1;
}
