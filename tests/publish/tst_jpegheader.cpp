/*
 * Checks readJpegHeader and embedsAsIs against pictures that Qt's image writer encodes in memory.
 * Each data row pairs the bytes with the size and component count the header should report, or
 * with an invalid size meaning no header at all, and says whether the bytes may be embedded
 * unchanged. cutShort feeds every prefix of one EXIF-tagged file and demands that any header it
 * still yields has the full frame size and the orientation.
 */
#include "jpegbytes.h"
#include "publish/jpegheader.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTest>
#include <functional>

namespace {

// Encodes into an in-memory byte array; setUp runs on the writer before it writes, so a row can
// ask for a progressive scan. A failed encode stops the whole run, because every later comparison
// would be meaningless.
QByteArray encoded(const QImage &image, const char *format,
                   const std::function<void(QImageWriter &)> &setUp = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (setUp)
        setUp(writer);
    if (!writer.write(image))
        qFatal("cannot encode a test picture");
    return bytes;
}

// A flat one-colour picture: only its size and pixel format reach the header.
QImage colour(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 200));
    return image;
}

} // namespace

class TestJpegHeader : public QObject
{
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void cutShort();
};

void TestJpegHeader::pictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("components");
    QTest::addColumn<bool>("asIs");
    QTest::newRow("colour") << encoded(colour(300, 200), "jpeg") << QSize(300, 200) << 3 << true;
    // An 8-bit greyscale image gives a one-component JPEG, hence the 1 in the components column.
    QTest::newRow("grey") << encoded(colour(64, 48).convertToFormat(QImage::Format_Grayscale8),
                                     "jpeg")
                          << QSize(64, 48) << 1 << true;
    QTest::newRow("progressive") << encoded(colour(120, 80), "jpeg", [](QImageWriter &w) {
        w.setProgressiveScanWrite(true);
    }) << QSize(120, 80) << 3 << true;
    // A reader of the PDF would not turn it as the program's own view does.
    QTest::newRow("turned by its EXIF tag")
        << withExifOrientation(encoded(colour(120, 80), "jpeg"), 6) << QSize(120, 80) << 3 << false;
    // Orientation 1 asks for no turn, so unlike the value 6 above the bytes may still go in
    // unchanged.
    QTest::newRow("EXIF tag saying upright")
        << withExifOrientation(encoded(colour(120, 80), "jpeg"), 1) << QSize(120, 80) << 3 << true;
    // An invalid QSize marks a row that expects no header at all.
    QTest::newRow("a PNG") << encoded(colour(10, 10), "png") << QSize() << 0 << false;
    QTest::newRow("text") << QByteArray("not a picture") << QSize() << 0 << false;
}

void TestJpegHeader::pictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(int, components);
    QFETCH(bool, asIs);
    const std::optional<JpegHeader> header = readJpegHeader(bytes);
    // JPEG rows expect a header and the PNG and text rows expect none, because has_value is
    // compared with the size's validity.
    QCOMPARE(header.has_value(), size.isValid());
    if (!header)
        return;
    QCOMPARE(QSize(header->width, header->height), size);
    QCOMPARE(header->components, components);
    QCOMPARE(embedsAsIs(*header), asIs);
}

// A file cut anywhere before its frame gives no header, never a guess.
void TestJpegHeader::cutShort()
{
    const QByteArray whole = withExifOrientation(encoded(colour(300, 200), "jpeg"), 2);
    const std::optional<JpegHeader> full = readJpegHeader(whole);
    QVERIFY(full);
    QCOMPARE(full->orientation, 2);
    // length runs from 0 to size−1, so every proper prefix is tried, the empty one included. A
    // prefix ending past the frame may still give a header, and then it must be exact.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const std::optional<JpegHeader> header = readJpegHeader(whole.left(length));
        if (header) {
            QCOMPARE(QSize(header->width, header->height), QSize(300, 200));
            QCOMPARE(header->orientation, 2);
        }
    }
}

QTEST_GUILESS_MAIN(TestJpegHeader)
#include "tst_jpegheader.moc"
