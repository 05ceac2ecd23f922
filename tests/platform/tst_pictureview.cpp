/*
 * Drives PictureView and its DrawingSurface through Qt Test. Each slot writes small solid JPEG
 * files into a temporary folder with jpeg(), loads them, and checks the view only through its
 * public calls: file name, picture size, zoom, scroll, conversions and drawn pixels. Pixels are
 * judged with count(), an exact colour match, so marks are drawn in pure red or blue on a white
 * ground. Slots whose results depend on layout show the view first and run processEvents() before
 * measuring, so that pending resizes and scroll-bar changes have settled.
 */
#include "catalog/error.h"
#include "platform/drawingsurface.h"
#include "platform/pictureview.h"
#include "programfixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// count() compares with ==, so only pixels of exactly these values are counted; blends of them
// with the background are not.
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// Several slots compare loaded pixels with exact white, so the fill must come back unchanged after
// saving at quality 100 and decoding. The picture goes to `name` inside `dir`, and the path is
// returned for loadFile().
QString jpeg(const QTemporaryDir &dir, const QString &name, QSize size, QColor color = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path, "JPEG", 100);
    return path;
}

// Bottom and right are inclusive, as QRect defines them: QRect(0, 10, 200, 1) covers x 0..199 on
// row 10, so a full-width red line gives 200. The area must lie inside the image.
int count(const QImage &image, const QRect &area, const QColor &color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

} // namespace

class TestPictureView : public QObject
{
    Q_OBJECT
private slots:
    void loadKeepsPathAndSize();
    void badPictures_data();
    void badPictures();
    void marksLaidOutWhileDecoding();
    void fitAndFitWidth();
    void fittingFollowsTheViewsSize();
    void mouseConversionFollowsZoomAndScroll_data();
    void mouseConversionFollowsZoomAndScroll();
    void marksShowAtOnce_data();
    void marksShowAtOnce();
    void textObjects();
    void surfaceKeepsItsStateAcrossLoads();
    void textBackground();
    void textCellHeight_data();
    void textCellHeight();
};

void TestPictureView::loadKeepsPathAndSize()
{
    QTemporaryDir dir;
    // A Cyrillic name with a space and a mixed-case extension: fileName() must return it exactly
    // as given.
    const QString path = jpeg(dir, QStringLiteral("Насос_Вид А.Jpg"), {64, 48});
    PictureView view;
    view.loadFile(path);
    QCOMPARE(view.fileName(), path);
    QCOMPARE(view.pictureWidth(), 64);
    QCOMPARE(view.pictureHeight(), 48);
    QCOMPARE(view.picture().size(), QSize(64, 48));
}

// Four ways a load must fail: no file, an empty file, text that is no picture, and a file the row
// calls damaged, made of four fixed bytes followed by 4000 bytes of 0x55.
void TestPictureView::badPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("0 bytes") << QByteArray() << true;
    QTest::newRow("not a picture") << QByteArray("&1*2*3*4*5\r\n") << true;
    QTest::newRow("damaged") << QByteArray("\xFF\xD8\xFF\xE0").append(4000, '\x55') << true;
}

void TestPictureView::badPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString good = jpeg(dir, QStringLiteral("good.Jpg"), {30, 20});
    const QString bad = dir.filePath(QStringLiteral("Насос_Б.Jpg"));
    // The "missing" and "0 bytes" rows hold the same empty bytes; only `exists` decides whether a
    // file is written at all.
    if (exists)
        writeBytes(bad, bytes);
    PictureView view;
    // A good picture is loaded first, so that the checks after the catch prove that a failed load
    // keeps the earlier name and picture.
    view.loadFile(good);
    try {
        view.loadFile(bad);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        // The message must name the failing path in full, Cyrillic part included; it is printed
        // when the check fails.
        QVERIFY2(error.message().contains(bad), qPrintable(error.message()));
    }
    QCOMPARE(view.fileName(), good);
    QCOMPARE(view.picture().size(), QSize(30, 20));
}

// The marks are laid out on this thread while the picture decodes on
// another: nothing is drawn on the picture shown before, a bad picture still
// fails and keeps it, and a failure of the laying out costs nothing.
void TestPictureView::marksLaidOutWhileDecoding()
{
    QTemporaryDir dir;
    const QString first = jpeg(dir, QStringLiteral("first.Jpg"), {120, 80});
    const QString second = jpeg(dir, QStringLiteral("second.Jpg"), {200, 100});
    PictureView view;
    view.loadFile(first);
    DrawingSurface &canvas = view.canvas();
    canvas.setPenColor(Red);
    // Set inside the callable, to prove that loadFile() really ran it.
    bool ran = false;
    // No try surrounds this call: the IpcatError thrown by the callable must not leave loadFile().
    // The blue pen set inside it must also be undone.
    view.loadFile(second, [&] {
        ran = true;
        canvas.setPenColor(Blue);
        canvas.line(0, 10, 119, 10);
        canvas.text(5, 30, QStringLiteral("Вид А"));
        throw IpcatError(QStringLiteral("плохая строка"));
    });
    QVERIFY(ran);
    QCOMPARE(view.fileName(), second);
    QCOMPARE(view.picture().size(), QSize(200, 100));
    // None of the blue strokes laid out before the throw may reach the new picture.
    QCOMPARE(count(view.picture(), view.picture().rect(), Blue), 0);
    QCOMPARE(canvas.penColor(), Red);
    // The canvas now draws on the 200-pixel-wide second picture, so a line from 0 to 199 on row 10
    // gives exactly 200 red pixels once showDrawing() has run.
    canvas.line(0, 10, 199, 10);
    view.showDrawing();
    QCOMPARE(count(view.picture(), {0, 10, 200, 1}, Red), 200);

    // A copy of what is shown, so that a failed load can be proved to change nothing.
    const QImage shown = view.picture();
    try {
        // The callable succeeds here but the file is missing. The error must still come out, and
        // the line it drew on row 50 must not show.
        view.loadFile(dir.filePath(QStringLiteral("нет.Jpg")),
                      [&] { canvas.line(0, 50, 199, 50); });
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("нет.Jpg")), qPrintable(error.message()));
    }
    QCOMPARE(view.fileName(), second);
    QVERIFY(view.picture() == shown);
}

void TestPictureView::fitAndFitWidth()
{
    QTemporaryDir dir;
    PictureView view;
    view.resize(400, 300);
    view.show();
    view.loadFile(jpeg(dir, "wide.Jpg", {800, 200}));
    // 800x200 in a 400x300 view is limited by width, so fitting makes the mouse widget as wide as
    // the largest viewport.
    view.fit();
    QCOMPARE(view.mouseWidget()->width(), view.maximumViewportSize().width());
    view.loadFile(jpeg(dir, "tall.Jpg", {200, 800}));
    // 200x800 is limited by height instead.
    view.fit();
    QCOMPARE(view.mouseWidget()->height(), view.maximumViewportSize().height());
    // Fitting the width of a tall picture leaves room for the vertical scroll bar.
    view.fitWidth();
    // The scroll bar and the narrower viewport appear only after the pending layout events run.
    QApplication::processEvents();
    QVERIFY(view.verticalScrollBar()->isVisible());
    // One pixel of slack allows for rounding of the scaled width.
    QVERIFY(qAbs(view.mouseWidget()->width() - view.viewport()->width()) <= 1);
}

void TestPictureView::fittingFollowsTheViewsSize()
{
    QTemporaryDir dir;
    PictureView view;
    view.resize(400, 300);
    view.show();
    view.loadFile(jpeg(dir, "wide.Jpg", {800, 200}));
    view.fit();
    // No further fit() call: a fitted view refits itself when resized, whether it grows or
    // shrinks.
    view.resize(700, 500);
    QCOMPARE(view.mouseWidget()->width(), view.maximumViewportSize().width());
    view.resize(300, 400);
    QCOMPARE(view.mouseWidget()->width(), view.maximumViewportSize().width());

    view.loadFile(jpeg(dir, "tall.Jpg", {200, 800}));
    view.fitWidth();
    view.resize(500, 300);
    QApplication::processEvents();
    // Fit-width mode also follows the resize to the new viewport width.
    QVERIFY(qAbs(view.mouseWidget()->width() - view.viewport()->width()) <= 1);

    // A zoom of the user's, and a newly loaded picture, keep their zoom.
    view.setZoom(0.5);
    view.resize(640, 480);
    QCOMPARE(view.zoom(), 0.5);
    view.fit();
    view.loadFile(jpeg(dir, "square.Jpg", {100, 100}));
    // The zoom right after loading is the reference. A resize must leave it alone, which shows
    // that loadFile() ends the fitted state that fit() began.
    const double loaded = view.zoom();
    view.resize(300, 300);
    QCOMPARE(view.zoom(), loaded);
    QVERIFY(!view.isFitted());
}

void TestPictureView::mouseConversionFollowsZoomAndScroll_data()
{
    // Both scroll bars take the same value. 1.37 checks a zoom that is not a whole number.
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("scroll");
    QTest::newRow("1") << 1.0 << 0;
    QTest::newRow("1.37 scrolled") << 1.37 << 133;
    QTest::newRow("3 scrolled") << 3.0 << 300;
    QTest::newRow("0.25") << 0.25 << 0;
}

void TestPictureView::mouseConversionFollowsZoomAndScroll()
{
    QFETCH(double, zoom);
    QFETCH(int, scroll);
    QTemporaryDir dir;
    PictureView view;
    view.resize(200, 150);
    view.show();
    view.loadFile(jpeg(dir, "p.Jpg", {400, 300}));
    view.setZoom(zoom);
    view.horizontalScrollBar()->setValue(scroll);
    view.verticalScrollBar()->setValue(scroll);
    QApplication::processEvents();
    // The mouse in the top-left corner of the visible area.
    const QPoint corner = view.mouseWidget()->mapFrom(view.viewport(), QPoint(0, 0));
    // The centre of the first visible widget pixel, divided by the zoom and floored. For zoom 1.37
    // and scroll 133: 133.5 / 1.37 ≈ 97.4, so picture pixel 97.
    QCOMPARE(view.mouseToPictureX(corner.x()), int(std::floor((scroll + 0.5) / zoom)));
    QCOMPARE(view.mouseToPictureY(corner.y()), int(std::floor((scroll + 0.5) / zoom)));
    for (const QPoint p : {QPoint(0, 0), QPoint(17, 250), QPoint(399, 299), QPoint(123, 45)}) {
        const QPoint back = view.widgetToPicture(view.pictureToWidget(p));
        // At zoom 1 or more each picture pixel has its own widget pixel, so the round trip is
        // exact. Below 1 several picture pixels share one widget pixel, so up to 2 / zoom (8 at
        // 0.25) is allowed.
        if (zoom >= 1)
            QCOMPARE(back, p);
        else
            QVERIFY((back - p).manhattanLength() <= 2 / zoom);
    }
    // A drag may leave the picture: points outside convert too.
    const int outside = view.mouseToPictureX(view.pictureToWidget({-10, 0}).x());
    // Same tolerance outside the picture: -10 must come back as -10, or within 1 / zoom of it.
    QVERIFY(zoom >= 1 ? outside == -10 : qAbs(outside + 10) < 1 / zoom);
}

void TestPictureView::marksShowAtOnce_data()
{
    QTest::addColumn<double>("zoom");
    // The mark must show both when the picture is shrunk to a fifth and when it is doubled.
    QTest::newRow("reduced") << 0.2;
    QTest::newRow("enlarged") << 2.0;
}

void TestPictureView::marksShowAtOnce()
{
    QFETCH(double, zoom);
    QTemporaryDir dir;
    PictureView view;
    view.resize(300, 300);
    view.show();
    view.loadFile(jpeg(dir, "p.Jpg", {1000, 800}));
    view.setZoom(zoom);
    QApplication::processEvents();
    // Before any drawing, the displayed widget holds no blue.
    QImage shown = view.mouseWidget()->grab().toImage();
    QCOMPARE(count(shown, shown.rect(), Blue), 0);
    DrawingSurface &canvas = view.canvas();
    canvas.setPenColor(Blue);
    canvas.setBrushColor(Blue);
    // Picture point (70, 70) lies inside the filled ellipse, and (500, 500) lies well outside it.
    canvas.ellipse(40, 40, 100, 100);
    view.showDrawing();
    QCOMPARE(view.picture().pixelColor(70, 70), Blue);
    // No processEvents() between showDrawing() and grab(): the next paint must already use the
    // drawn picture.
    shown = view.mouseWidget()->grab().toImage();
    const QPoint centre = view.pictureToWidget({70, 70});
    QCOMPARE(shown.pixelColor(centre), Blue);
    QCOMPARE(shown.pixelColor(view.pictureToWidget({500, 500})), QColor(Qt::white));
}

void TestPictureView::textObjects()
{
    QTemporaryDir dir;
    PictureView view;
    view.resize(500, 400);
    view.show();
    view.loadFile(jpeg(dir, "p.Jpg", {400, 300}));
    view.setZoom(1);
    PictureText title;
    title.text = QStringLiteral("Разрез А - А");
    // A 250-wide box centred on the 400-wide picture: 200 - 125 = 75, so it spans columns 75..324.
    title.left = 400 / 2 - 125;
    title.top = 20;
    title.width = 250;
    title.color = Red;
    title.height = 40;
    view.addText(title);
    QCOMPARE(view.texts().size(), 1);
    QApplication::processEvents();
    QImage shown = view.mouseWidget()->grab().toImage();
    // Above the picture, centred on its box, not in the picture's pixels.
    QVERIFY(count(shown, QRect(75, 20, 250, 45), Red) > 50);
    QCOMPARE(count(shown, QRect(0, 0, 70, 300), Red), 0);
    QCOMPARE(count(shown, QRect(330, 0, 70, 300), Red), 0);
    // The text is painted over the picture, never into its pixels.
    QCOMPARE(count(view.picture(), view.picture().rect(), Red), 0);
    // It stays over a reloaded picture, until every object is removed.
    view.loadFile(dir.filePath("p.Jpg"));
    QCOMPARE(view.texts().size(), 1);
    view.removeAllObjects();
    QVERIFY(view.texts().isEmpty());
    shown = view.mouseWidget()->grab().toImage();
    QCOMPARE(count(shown, shown.rect(), Red), 0);
}

void TestPictureView::surfaceKeepsItsStateAcrossLoads()
{
    QTemporaryDir dir;
    PictureView view;
    view.loadFile(jpeg(dir, "a.Jpg", {50, 50}));
    // The reference taken before the second load stays valid, and its pen, brush and font settings
    // carry over to the new picture.
    DrawingSurface &canvas = view.canvas();
    canvas.setPenWidth(3);
    canvas.setPenColor(Red);
    canvas.setBrushClear();
    canvas.setFontHeight(20);
    view.loadFile(jpeg(dir, "b.Jpg", {80, 60}));
    QCOMPARE(canvas.penWidth(), 3);
    QCOMPARE(canvas.penColor(), Red);
    QVERIFY(canvas.brushClear());
    QCOMPARE(canvas.fontHeight(), 20);
    canvas.line(10, 30, 70, 30);
    // A 3-pixel pen on row 30 covers rows 29..31, so row 33 stays white. The picture is read back
    // without calling showDrawing().
    QCOMPARE(view.picture().pixelColor(40, 29), Red);
    QCOMPARE(view.picture().pixelColor(40, 31), Red);
    QCOMPARE(view.picture().pixelColor(40, 33), QColor(Qt::white));
}

void TestPictureView::textBackground()
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawingSurface canvas;
    canvas.setImage(&image);
    canvas.setFontHeight(20);
    canvas.setFontColor(Red);
    const QString text = QStringLiteral("Вид Б");
    // The cell is the text's own width and height at font height 20, measured before anything is
    // drawn.
    const QRect cell(5, 5, canvas.textWidth(text), canvas.textHeight(text));
    canvas.setBrushClear();
    canvas.text(cell.left(), cell.top(), text);
    // finish() comes before each read of the image, so the drawn pixels are in it.
    canvas.finish();
    const int glyphs = count(image, cell, Red);
    QVERIFY(glyphs > 20);
    // With a clear brush every cell pixel is either glyph red or untouched white, and no red falls
    // outside the cell.
    QCOMPARE(glyphs + count(image, cell, Qt::white), cell.width() * cell.height());
    QCOMPARE(count(image, image.rect(), Red), glyphs);
    // A blue brush fills the cell behind the glyphs. The glyph count stays the same, every other
    // cell pixel turns blue, and the pixel just right of the cell stays white.
    canvas.setBrushColor(Blue);
    canvas.text(cell.left(), cell.top(), text);
    canvas.finish();
    QCOMPARE(count(image, cell, Red), glyphs);
    QCOMPARE(count(image, cell, Blue), cell.width() * cell.height() - glyphs);
    QCOMPARE(image.pixelColor(cell.right() + 1, cell.top()), QColor(Qt::white));
}

void TestPictureView::textCellHeight_data()
{
    QTest::addColumn<int>("height");
    for (int h : {11, 14, 20, 40})
        QTest::addRow("%d", h) << h;
}

void TestPictureView::textCellHeight()
{
    QFETCH(int, height);
    // The image is left unfilled; only font metrics are read from it.
    QImage image(10, 10, QImage::Format_RGB32);
    DrawingSurface canvas;
    canvas.setImage(&image);
    canvas.setFontHeight(height);
    // For each font height h, the cell of one glyph must measure between h - 2 and h.
    QVERIFY(canvas.textHeight("Ж") <= height);
    QVERIFY(canvas.textHeight("Ж") >= height - 2);
}

QTEST_MAIN(TestPictureView)
#include "tst_pictureview.moc"
