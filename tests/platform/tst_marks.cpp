/*
 * Tests the mark painters and DrawAnnotation by drawing on a DrawingSurface over a white QImage
 * and reading chosen pixels back, or counting coloured pixels in label boxes. Picture calls finish
 * before every read, so the surface has finished drawing before the image is inspected. The tests
 * also check the pen, brush and font each painter leaves behind, because the next painter writes
 * with them. They cover DrawAnnotation's IpcatError messages and extreme coordinates, and
 * recordings that swap back exactly. A preparing pass must draw nothing and still lead to the same
 * pixels.
 */
#include "catalog/error.h"
#include "platform/drawingsurface.h"
#include "platform/marks.h"
#include "platform/picturepatch.h"

#include <QPainter>
#include <QTest>

namespace {

// Pixels are compared with ==, so a pixel counts as drawn only if it is exactly this colour.
const QColor Red(255, 0, 0);

// A white picture and a surface on it with a pen 1 pixel wide, so that a
// stroke is exactly the pixels of its line.
struct Picture {
    // The picture is 260 by 200 and filled white before the surface is pointed at it.
    QImage image{260, 200, QImage::Format_RGB32};
    DrawingSurface canvas;
    Picture()
    {
        image.fill(Qt::white);
        canvas.setImage(&image);
    }
    QColor at(QPoint p)
    {
        canvas.finish();
        return image.pixelColor(p);
    }
    int count(const QRect &area, const QColor &color)
    {
        canvas.finish();
        int n = 0;
        // The loops include right() and bottom(), which QRect places at left + width - 1 and top +
        // height - 1.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixelColor(x, y) == color;
        return n;
    }
    // The picture is untouched when every pixel is white, that is 52000 white pixels for 260 by
    // 200.
    bool untouched() { return count(image.rect(), Qt::white) == image.width() * image.height(); }
};

using Points = QList<QPoint>;
using Rects = QList<QRect>;

// Each point in drawn must be red and each point in clear white, and each label box must hold at
// least one red pixel. A failure names the point or box.
void checkPoints(Picture &picture, const Points &drawn, const Points &clear, const Rects &labels)
{
    for (const QPoint p : drawn)
        QVERIFY2(picture.at(p) == Red,
                 qPrintable(QStringLiteral("not drawn at %1,%2")
                                .arg(QString::number(p.x()), QString::number(p.y()))));
    for (const QPoint p : clear)
        QVERIFY2(picture.at(p) == Qt::white,
                 qPrintable(QStringLiteral("drawn at %1,%2")
                                .arg(QString::number(p.x()), QString::number(p.y()))));
    for (const QRect &r : labels)
        QVERIFY2(picture.count(r, Red) > 0,
                 qPrintable(QStringLiteral("no label at %1,%2")
                                .arg(QString::number(r.x()), QString::number(r.y()))));
}

} // namespace

class TestMarks : public QObject
{
    Q_OBJECT
private slots:
    void strelka_data();
    void strelka();
    void razrez_data();
    void razrez();
    void ploscost_data();
    void ploscost();
    void pos();
    void ellipseSetsTheLeadersFont();
    void leaderLabel_data();
    void leaderLabel();
    void leaderUsesTheFontItFinds();
    void drawAnnotation();
    void drawAnnotationFailures_data();
    void drawAnnotationFailures();
    void hugeCoordinates();
    void drawingTakenBack_data();
    void drawingTakenBack();
    void preparedMarksDrawTheSamePixels();
    void textWidthFollowsTheFont();
};

// The rectangle (40, 40)-(120, 100): its middle is (80, 70).
void TestMarks::strelka_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<Points>("drawn");
    QTest::addColumn<Points>("clear");
    QTest::addColumn<Rects>("labels");
    // Code 1 draws a shaft through the middle, with the tip at (120, 70) and barbs ten pixels back
    // and five to each side. (50, 65), where a left-hand barb would be, stays white. The label box
    // is above the middle.
    QTest::newRow("1 right") << 1 << Points{{60, 70}, {110, 65}, {110, 75}, {120, 70}}
                             << Points{{50, 65}, {80, 50}} << Rects{{77, 49, 12, 14}};
    QTest::newRow("2 left") << 2 << Points{{60, 70}, {50, 65}, {50, 75}, {40, 70}}
                            << Points{{110, 65}, {80, 50}} << Rects{{77, 49, 12, 14}};
    // Codes 3 and 4 run the shaft along x = 80, with the tip at (80, 40) or (80, 100). The label
    // then moves to the left of the shaft, into (66, 62, 10, 14).
    QTest::newRow("3 up") << 3 << Points{{80, 50}, {75, 50}, {85, 50}, {80, 40}}
                          << Points{{75, 90}, {60, 70}} << Rects{{66, 62, 10, 14}};
    QTest::newRow("4 down") << 4 << Points{{80, 50}, {75, 90}, {85, 90}, {80, 100}}
                            << Points{{75, 50}, {60, 70}} << Rects{{66, 62, 10, 14}};
}

void TestMarks::strelka()
{
    QFETCH(int, code);
    QFETCH(Points, drawn);
    QFETCH(Points, clear);
    QFETCH(Rects, labels);
    Picture picture;
    PaintStrelka(Red, 40, 40, 120, 100, code, QStringLiteral("ЖЖ"), picture.canvas);
    checkPoints(picture, drawn, clear, labels);
    // The arrow leaves the brush clear and a 20-high font in its own colour for whatever draws
    // next.
    QVERIFY(picture.canvas.brushClear());
    QCOMPARE(picture.canvas.fontHeight(), 20);
    QCOMPARE(picture.canvas.fontColor(), Red);
}

// The rectangle (40, 40)-(160, 120).
void TestMarks::razrez_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<Points>("drawn");
    QTest::addColumn<Points>("clear");
    QTest::addColumn<Rects>("labels");
    // Code 1 marks the top and bottom edges at x = 100, with points at (150, 35) and (160, 30)
    // above and at (150, 125) and (160, 130) below. The labels sit near the left end, one above
    // and one below.
    QTest::newRow("1 right") << 1 << Points{{100, 40},  {100, 120}, {150, 35},
                                            {150, 125}, {160, 30},  {160, 130}}
                             << Points{{50, 35}, {40, 122}}
                             << Rects{{41, 16, 12, 14}, {41, 126, 12, 14}};
    QTest::newRow("2 left") << 2 << Points{{100, 40}, {100, 120}, {50, 35},
                                           {50, 125}, {40, 30},   {40, 130}}
                            << Points{{150, 35}, {160, 122}}
                            << Rects{{153, 16, 12, 14}, {153, 126, 12, 14}};
    // Codes 3 and 4 mark the side edges at y = 80 and reach up towards (30, 40) and (170, 40) or
    // down towards (30, 120) and (170, 120). The labels go to the opposite ends.
    QTest::newRow("3 up") << 3
                          << Points{{40, 80}, {160, 80}, {35, 50}, {165, 50}, {30, 40}, {170, 40}}
                          << Points{{157, 114}, {30, 120}}
                          << Rects{{23, 101, 12, 14}, {166, 101, 12, 14}};
    QTest::newRow("4 down") << 4 << Points{{40, 80},   {160, 80}, {35, 110},
                                           {165, 110}, {30, 120}, {170, 120}}
                            << Points{{157, 46}, {30, 40}}
                            << Rects{{21, 51, 12, 14}, {166, 51, 12, 14}};
}

void TestMarks::razrez()
{
    QFETCH(int, code);
    QFETCH(Points, drawn);
    QFETCH(Points, clear);
    QFETCH(Rects, labels);
    Picture picture;
    PaintRazrez(Red, 40, 40, 160, 120, code, QStringLiteral("ЖЖ"), picture.canvas);
    checkPoints(picture, drawn, clear, labels);
}

// The rectangle (40, 40)-(200, 160); its outline is drawn whatever the code.
void TestMarks::ploscost_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<Rects>("labels");
    QTest::newRow("1 top right") << 1 << Rects{{186, 43, 10, 14}};
    QTest::newRow("2 top left") << 2 << Rects{{46, 43, 10, 14}};
    QTest::newRow("3 bottom left") << 3 << Rects{{46, 139, 10, 14}};
    QTest::newRow("4 bottom right") << 4 << Rects{{186, 139, 10, 14}};
    // Codes outside 1 to 4, such as 0 and 7, still draw the outline but write no label.
    QTest::newRow("0 none") << 0 << Rects{};
    QTest::newRow("7 none") << 7 << Rects{};
}

void TestMarks::ploscost()
{
    QFETCH(int, code);
    QFETCH(Rects, labels);
    Picture picture;
    PaintPloscost(Red, 40, 40, 200, 160, code, QStringLiteral("ЖЖ"), picture.canvas);
    // The midpoints of all four sides must be red for every code.
    checkPoints(picture, Points{{120, 40}, {120, 160}, {40, 100}, {200, 100}}, Points{}, labels);
    if (labels.isEmpty())
        QCOMPARE(picture.count(QRect(42, 42, 157, 117), Red), 0);
}

void TestMarks::pos()
{
    Picture picture;
    const QColor lime(0, 255, 0);
    // A long number: its box, in the disc's colour, reaches beyond the disc.
    PaintPos(lime, 20, 20, 130, 100, 10, QStringLiteral("12345"), picture.canvas);
    QCOMPARE(picture.at({20, 20}), lime);
    // (130, 91) is 9 from the centre (130, 100), inside the disc of radius 10.
    QCOMPARE(picture.at({130, 91}), lime);
    const int width = picture.canvas.textWidth(QStringLiteral("12345"));
    QVERIFY(width > 30);
    // The text cell is centred on x = 130 and starts 7 above y = 100. A width of 40, for example,
    // would start it at x = 110.
    const QRect box(130 - qRound(width / 2.0), 100 - 7, width, picture.canvas.textHeight("1"));
    QVERIFY(picture.count(box, Qt::white) > 0);
    // Inside the box every pixel is either white or lime, so the text is white on a lime
    // background.
    QCOMPARE(picture.count(box, Qt::white) + picture.count(box, lime), box.width() * box.height());
    QCOMPARE(picture.at(box.topLeft()), lime);
    // The box begins exactly at its left edge: lime there and white one pixel before it, beyond
    // the disc.
    QCOMPARE(picture.at(box.topLeft() - QPoint(1, 0)), QColor(Qt::white));
    // Unlike the arrow, the call-out leaves a lime brush and a white font 14 high.
    QVERIFY(!picture.canvas.brushClear());
    QCOMPARE(picture.canvas.brushColor(), lime);
    QCOMPARE(picture.canvas.fontColor(), QColor(Qt::white));
    QCOMPARE(picture.canvas.fontHeight(), 14);
}

void TestMarks::ellipseSetsTheLeadersFont()
{
    Picture picture;
    PaintEllipse(Red, 100, 100, 30.9, picture.canvas);
    QCOMPARE(picture.at({130, 100}), Red);
    QCOMPARE(picture.at({70, 100}), Red);
    // The ring reaches x = 130 but not 131, so the radius 30.9 draws as 30. The centre stays white
    // because only the outline is drawn.
    QCOMPARE(picture.at({131, 100}), QColor(Qt::white));
    QCOMPARE(picture.at({100, 100}), QColor(Qt::white));
    QVERIFY(picture.canvas.brushClear());
    QCOMPARE(picture.canvas.fontHeight(), 20);
    QCOMPARE(picture.canvas.fontColor(), Red);
}

void TestMarks::leaderLabel_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("label");
    QTest::addColumn<QRect>("notThere");
    // The label sits beside the end point, on the side the line travels towards; going up and left
    // to (50, 50) it lies above and to the left. notThere is the box on the opposite side.
    QTest::newRow("up and left") << QPoint(200, 60) << QPoint(50, 50) << QRect(36, 36, 10, 12)
                                 << QRect(52, 53, 10, 12);
    QTest::newRow("down and right")
        << QPoint(50, 50) << QPoint(200, 60) << QRect(201, 62, 10, 12) << QRect(186, 47, 10, 10);
    QTest::newRow("down and left")
        << QPoint(200, 50) << QPoint(50, 60) << QRect(51, 62, 10, 12) << QRect(36, 42, 10, 10);
    QTest::newRow("up and right") << QPoint(50, 60) << QPoint(200, 50) << QRect(201, 52, 10, 12)
                                  << QRect(186, 32, 10, 10);
}

void TestMarks::leaderLabel()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, label);
    QFETCH(QRect, notThere);
    Picture picture;
    // The state set here is the one PaintEllipse leaves, because PaintLine writes its label with
    // whatever brush and font it finds.
    picture.canvas.setBrushClear();
    picture.canvas.setFontColor(Red);
    picture.canvas.setFontHeight(20);
    PaintLine(Red, from.x(), from.y(), to.x(), to.y(), QStringLiteral("ЖЖ"), picture.canvas);
    QCOMPARE(picture.at((from + to) / 2), Red);
    QVERIFY(picture.count(label, Red) > 0);
    QCOMPARE(picture.count(notThere, Red), 0);
}

void TestMarks::leaderUsesTheFontItFinds()
{
    // After a call-out the surface writes white on the disc colour, 14 high,
    // and the leader's label takes that as it is.
    Picture picture;
    const QColor lime(0, 255, 0);
    PaintPos(lime, 10, 10, 20, 20, 10, QStringLiteral("1"), picture.canvas);
    PaintLine(Red, 100, 100, 150, 150, QStringLiteral("ЖЖ"), picture.canvas);
    // The label cell starts at the line's end, (150, 150), and is measured in the font PaintPos
    // left behind.
    const QRect cell(150, 150, picture.canvas.textWidth(QStringLiteral("ЖЖ")),
                     picture.canvas.textHeight("Ж"));
    QCOMPARE(cell.height(), picture.canvas.textHeight("1"));
    // Shrinking the cell by one pixel at the top and left leaves out the line's end pixel, so any
    // red left over would be label text.
    QCOMPARE(picture.count(cell.adjusted(1, 1, 0, 0), Red), 0);
    QVERIFY(picture.count(cell, lime) > 0);
    QVERIFY(picture.count(cell, Qt::white) > 0);
}

void TestMarks::drawAnnotation()
{
    const QColor blue(0, 0, 255);
    Picture picture;
    // The first character decides how the line is read, and the marks are drawn in blue. '&' takes
    // five numbers; '!', '$' and '#' take five numbers and then text before '@'; '%' takes seven
    // numbers and text.
    DrawAnnotation(QStringLiteral("&20*20*60*60*7"), picture.canvas);
    QCOMPARE(picture.at({30, 30}), blue);
    DrawAnnotation(QStringLiteral("!100*10*150*40*0*Вид Б@Насос_Вид Б.Jpg"), picture.canvas);
    QCOMPARE(picture.at({125, 10}), blue);
    DrawAnnotation(QStringLiteral("#100*60*160*100*4*Вид@x.Jpg"), picture.canvas);
    QCOMPARE(picture.at({130, 70}), blue);
    // For '%', the first three numbers are a circle at (200, 150) with radius 20, which puts (180,
    // 150) on the ring. A leader runs from (220, 150) to (250, 190), and its midpoint is (235,
    // 170).
    DrawAnnotation(QStringLiteral("%200*150*20*220*150*250*190*Г@x.Jpg"), picture.canvas);
    QCOMPARE(picture.at({180, 150}), blue);
    QCOMPARE(picture.at({235, 170}), blue);
    // Reversed corners are drawn from the stored corners: the middle of
    // 160..101 is 160 + (-59 div 2) = 131.
    Picture reversed;
    DrawAnnotation(QStringLiteral("$160*100*101*40*9*А@x.Jpg"), reversed.canvas);
    // '$' with code 9 draws nothing at all, not even its outline.
    QVERIFY(reversed.untouched());
    DrawAnnotation(QStringLiteral("#160*100*101*40*3*@x.Jpg"), reversed.canvas);
    QCOMPARE(reversed.at({131, 60}), blue);
    // -59 divided by 2 gives -29, not -30, so x = 130 stays white.
    QCOMPARE(reversed.at({130, 60}), QColor(Qt::white));

    Picture skipped;
    // None of these draws or throws. They include an empty line, an unknown or blank first
    // character, '$' and '#' with code 0, and a '%' line with radius 0.
    for (const char *line : {"", "x1*2*3*4*", "*1*2", " &1*2*3*4*5", "$1*2*3*4*0*А@x.Jpg",
                             "#1*2*3*4*0*А@x.Jpg", "%-50*-50*0*300*300*300*300*@"})
        DrawAnnotation(QString::fromUtf8(line), skipped.canvas);
    QVERIFY(skipped.untouched());
}

void TestMarks::drawAnnotationFailures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    // Each number field must be a whole int with nothing around it. A letter, an empty or missing
    // field, a trailing blank, or 2147483648 (one past the int maximum) raises an IpcatError that
    // quotes the field.
    QTest::newRow("letter") << "&1*2*x*4*5"
                            << "'x' is not a valid integer value";
    QTest::newRow("missing star") << "!1*2*3*4"
                                  << "'' is not a valid integer value";
    QTest::newRow("empty field") << "%1**3*4*5*6*7*@"
                                 << "'' is not a valid integer value";
    QTest::newRow("blank inside") << "#1*2 *3*4*1*А@"
                                  << "'2 ' is not a valid integer value";
    QTest::newRow("too big") << "$1*2*3*2147483648*1*А@"
                             << "'2147483648' is not a valid integer value";
    // A field of 1048576 digits is quoted as its first 60 characters followed by an ellipsis,
    // U+2026.
    QTest::newRow("huge field") << "&" + QString(1 << 20, u'9') + "*1*2*3*x"
                                << "'" + QString(60, u'9') + QChar(0x2026) +
                                       "' is not a valid integer value";
}

void TestMarks::drawAnnotationFailures()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    Picture picture;
    try {
        DrawAnnotation(line, picture.canvas);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QCOMPARE(error.message(), message);
    }
    // The error comes before anything is drawn.
    QVERIFY(picture.untouched());
}

void TestMarks::hugeCoordinates()
{
    const QColor blue(0, 0, 255);
    Picture picture;
    DrawAnnotation(QStringLiteral("&-2147483648*-2147483648*2147483647*2147483647*1"),
                   picture.canvas);
    // A call-out spanning the whole int range still draws through (100, 100).
    QCOMPARE(picture.at({100, 100}), blue);
    DrawAnnotation(QStringLiteral("%100*100*2147483647*-5*-5*-2147483648*-2147483648*А@"),
                   picture.canvas);
    DrawAnnotation(QStringLiteral("#-2147483648*10*2147483647*30*1*А@"), picture.canvas);
    QCOMPARE(picture.at({100, 20}), blue);
    DrawAnnotation(QStringLiteral("$2147483647*2147483647*-2147483648*-2147483648*4*А@"),
                   picture.canvas);
    DrawAnnotation(QStringLiteral("!-2147483648*-2147483648*2147483647*2147483647*1*"
                                  "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ@"),
                   picture.canvas);
    // The fifth field of an '&' line is not read as an int, so a million eights are accepted here,
    // whereas a long number field is rejected.
    DrawAnnotation(QStringLiteral("&10*10*100*100*") + QString(1 << 20, u'8'), picture.canvas);
    QCOMPARE(picture.at({50, 50}), blue);
}

void TestMarks::drawingTakenBack_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("call-out") << "&30*40*200*150*12";
    QTest::newRow("plane") << "!20*20*240*180*3*Вид А@x.Jpg";
    QTest::newRow("section") << "$40*30*200*150*2*Б@x.Jpg";
    QTest::newRow("arrow") << "#40*30*200*150*4*В@x.Jpg";
    QTest::newRow("circle") << "%130*100*60*150*120*250*10*Г@x.Jpg";
    QTest::newRow("off the picture") << "!-5000*-5000*9000*9000*1*Д@x.Jpg";
    QTest::newRow("slanting leader") << "&10*190*250*5*3";
    QTest::newRow("long label") << "!10*10*50*50*1*" + QString(300, u'Ж') + "@x.Jpg";
}

void TestMarks::drawingTakenBack()
{
    QFETCH(QString, line);
    Picture picture;
    // A picture with no two neighbours alike, so a pixel put back in the wrong place shows.
    for (int y = 0; y < picture.image.height(); ++y)
        for (int x = 0; x < picture.image.width(); ++x)
            picture.image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 255));
    const QImage original = picture.image.copy();
    // With a pen 3 wide, each stroke covers several pixels across, and the recording must hold all
    // of them.
    picture.canvas.setPenWidth(3);
    // Everything drawn between starting and taking the recording, both marks here, goes into one
    // patch.
    picture.canvas.startRecording();
    DrawAnnotation(line, picture.canvas);
    PaintPos(Red, 5, 5, 250, 190, 10, QStringLiteral("7"), picture.canvas);
    PicturePatch patch = picture.canvas.takeRecording();
    const QImage drawn = picture.image.copy();
    QVERIFY(drawn != original);
    // A slanting leader keeps the stretches along it, not the box across it.
    if (QByteArray(QTest::currentDataTag()) == "slanting leader")
        QVERIFY(patch.bytes() < picture.image.sizeInBytes() / 2);
    for (int round = 0; round < 2; ++round) {
        swapPatch(patch, true, picture.canvas);
        QVERIFY(picture.image == original);
        swapPatch(patch, false, picture.canvas);
        QVERIFY(picture.image == drawn);
    }
    // Nothing is kept once the recording is taken.
    PaintPos(Red, 5, 5, 50, 50, 10, QStringLiteral("8"), picture.canvas);
    // The eighth call-out still changes pixels, but it is no longer recorded.
    QVERIFY(picture.canvas.takeRecording().isEmpty());
}

// Marks laid out beforehand (their labels measured, their stamps made) draw
// exactly the pixels they draw without it; the laying out itself draws
// nothing and leaves the pen, brush and font as it found them.
void TestMarks::preparedMarksDrawTheSamePixels()
{
    const QStringList lines = {
        QStringLiteral("&20*20*60*60*7"),
        QStringLiteral("!100*10*150*40*0*Вид Б@Насос_Вид Б.Jpg"),
        QStringLiteral("$30*120*90*180*2*А@x.Jpg"),
        QStringLiteral("#100*60*160*100*4*Вид@x.Jpg"),
        QStringLiteral("%200*150*20*220*150*250*190*Г@x.Jpg"),
        QStringLiteral("%60*60*33*10*10*5*5*Д@x.Jpg"),
        QStringLiteral("&250*190*255*195*100"),
        QStringLiteral("!-40*-30*10*5*1*Край@x.Jpg"),
    };
    Picture plain;
    plain.canvas.setPenWidth(3);
    plain.canvas.setFontHeight(30);
    for (const QString &line : lines)
        DrawAnnotation(line, plain.canvas);

    Picture prepared;
    prepared.canvas.setPenWidth(3);
    prepared.canvas.setFontHeight(30);
    // The brush is cleared before preparing, so the checks after endPreparing show it was left as
    // found.
    prepared.canvas.setBrushClear();
    prepared.canvas.startPreparing();
    for (const QString &line : lines)
        DrawAnnotation(line, prepared.canvas);
    prepared.canvas.endPreparing();
    QVERIFY(prepared.untouched());
    QCOMPARE(prepared.canvas.fontHeight(), 30);
    QVERIFY(prepared.canvas.brushClear());
    // The pen colour after preparing must be black.
    QCOMPARE(prepared.canvas.penColor(), QColor(Qt::black));
    prepared.canvas.setBrushColor(Qt::white);
    for (const QString &line : lines)
        DrawAnnotation(line, prepared.canvas);
    prepared.canvas.finish();
    plain.canvas.finish();
    // Both surfaces are finished before the images are compared.
    QVERIFY(prepared.image == plain.image);
}

// A label's width is measured once per font: the same text in another
// height is measured anew.
void TestMarks::textWidthFollowsTheFont()
{
    Picture picture;
    const QString text = QStringLiteral("Вид Б 12");
    picture.canvas.setFontHeight(14);
    const int small = picture.canvas.textWidth(text);
    picture.canvas.setFontHeight(40);
    const int large = picture.canvas.textWidth(text);
    QVERIFY2(large > small, qPrintable(QStringLiteral("%1 %2").arg(large).arg(small)));
    picture.canvas.setFontHeight(14);
    // Going back to 14 gives the first width again, not the one measured at 40.
    QCOMPARE(picture.canvas.textWidth(text), small);
    // The text is written in the surface's default black.
    picture.canvas.text(10, 10, text);
    // Nothing black lies from one pixel past the measured width to the right edge, so the text
    // fits its width.
    QCOMPARE(picture.count({10 + small + 1, 0, 250 - small, 60}, Qt::black), 0);
    // The measured cell at (10, 10) holds some of the text.
    QVERIFY(picture.count({10, 10, small, 20}, Qt::black) > 0);
}

QTEST_MAIN(TestMarks)
#include "tst_marks.moc"
