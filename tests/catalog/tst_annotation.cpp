/*
 * Checks the reader and writer of annotation mark lines and the helpers that derive names from a
 * picture file name, using data-driven Qt tests. A mark line starts with a kind character, then
 * star-separated integers, then a label and, for view marks, an "@" and a picture name. Sample
 * lines are parsed, compared part by part and written back to the same text. Other slots fix which
 * text is no mark at all, which numbers raise an IpcatError with a set message, what the writer
 * refuses, and how a picture name gives a stem, title, default label and save path.
 */
#include "catalog/annotation.h"
#include "catalog/error.h"
#include "catalog/filenames.h"

#include <QTest>

class TestAnnotation : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void notAMark();
    void badNumbers_data();
    void badNumbers();
    void writerRefusesWhatCannotReadBack_data();
    void writerRefusesWhatCannotReadBack();
    void circleLine();
    void pictureNames_data();
    void pictureNames();
    void cutToLastPart_data();
    void cutToLastPart();
};

void TestAnnotation::roundTrip_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("picture");
    const auto row = [](const char *name, const char *line, MarkKind kind, QList<int> fields,
                        const char *label, const char *picture) {
        QTest::newRow(name) << QString::fromUtf8(line) << int(kind) << fields
                            << QString::fromUtf8(label) << QString::fromUtf8(picture);
    };
    row("call-out", "&120*340*180*300*12", MarkKind::Callout, {120, 340, 180, 300}, "12", "");
    row("plane", "!40*60*420*380*2*Вид Б@Насос_Вид Б.Jpg", MarkKind::Plane, {40, 60, 420, 380, 2},
        "Вид Б", "Насос_Вид Б.Jpg");
    row("section", "$200*100*260*400*1*А@Насос_А.Jpg", MarkKind::Section, {200, 100, 260, 400, 1},
        "А", "Насос_А.Jpg");
    row("arrow", "#300*50*380*90*4*Вид В@Насос_Вид В.Jpg", MarkKind::Arrow, {300, 50, 380, 90, 4},
        "Вид В", "Насос_Вид В.Jpg");
    row("circle", "%500*400*60*548*364*620*310*Вид Г@Насос_Вид Г.Jpg", MarkKind::Circle,
        {500, 400, 60, 548, 364, 620, 310}, "Вид Г", "Насос_Вид Г.Jpg");
    row("call-out label with * and @", "&1*2*3*4*1*2@x", MarkKind::Callout, {1, 2, 3, 4}, "1*2@x",
        "");
    row("empty call-out label", "&1*2*3*4*", MarkKind::Callout, {1, 2, 3, 4}, "", "");
    row("negative and extreme", "!-2147483648*-1*2147483647*0*0*@", MarkKind::Plane,
        {-2147483648, -1, 2147483647, 0, 0}, "", "");
    row("code out of range", "$1*2*3*4*-7*А*Б@x@y.Jpg", MarkKind::Section, {1, 2, 3, 4, -7}, "А*Б",
        "x@y.Jpg");
    row("radius 0", "%5*5*0*5*5*9*9*Г@", MarkKind::Circle, {5, 5, 0, 5, 5, 9, 9}, "Г", "");
}

void TestAnnotation::roundTrip()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QList<int>, fields);
    QFETCH(QString, label);
    QFETCH(QString, picture);
    const std::optional<Annotation> mark = readAnnotationLine(line);
    QVERIFY(mark);
    QCOMPARE(int(mark->kind), kind);
    // Only the first fieldCount(kind) entries belong to the mark, so any further slots of the
    // fields container stay out of the comparison.
    QCOMPARE(QList<int>(mark->fields.begin(), mark->fields.begin() + fieldCount(mark->kind)),
             fields);
    QCOMPARE(mark->label, label);
    QCOMPARE(mark->picture, picture);
    // Writing back must reproduce the text exactly. A plane mark with an empty label and an empty
    // picture still ends in "*@", as the "negative and extreme" row shows.
    QCOMPARE(writeAnnotationLine(*mark), line);
}

void TestAnnotation::notAMark()
{
    // None of these lines starts with a kind character: they include the empty line and lines led
    // by a blank or a tab. Each reads as no mark, not as an error.
    for (const char *line : {"", " &1*2*3*4*5", "x1*2*3*4*5", "*", "@", "\t%1*2"})
        QVERIFY(!readAnnotationLine(QString::fromUtf8(line)));
    // Without "@" the label is empty, as when drawing.
    const std::optional<Annotation> mark = readAnnotationLine(QStringLiteral("#1*2*3*4*1*Вид А"));
    QVERIFY(mark);
    QCOMPARE(mark->label, QString());
    // The reader takes what the platform's conversion takes.
    QCOMPARE(readAnnotationLine(QStringLiteral("&$10* 7*-0*+3*x"))->fields[0], 16);
}

// Each row gives the exact text quoted in the error: the bad field, or an empty string when a
// field has no closing star. The circle row shows that its seventh field needs a star too. A
// trailing blank is refused here, while notAMark accepts a leading one.
void TestAnnotation::badNumbers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "&1*a*3*4*5"
                            << "a";
    QTest::newRow("no star at all") << "&12"
                                    << "";
    QTest::newRow("star missing at the end") << "%1*2*3*4*5*6*7"
                                             << "";
    QTest::newRow("fraction") << "!1.5*2*3*4*1*@"
                              << "1.5";
    QTest::newRow("overflow") << "#1*2*3*4*99999999999*@"
                              << "99999999999";
    QTest::newRow("trailing blank") << "$1 *2*3*4*1*@"
                                    << "1 ";
}

void TestAnnotation::badNumbers()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    // Only whether the read throws, and with which message, matters; QFAIL catches a line that
    // parsed.
    try {
        readAnnotationLine(line);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

// An "@" inside a view-mark label would end the label early on reading, and a line break would
// split the mark in two. Call-out labels may hold "@", so only the line break is tried for them.
void TestAnnotation::writerRefusesWhatCannotReadBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("picture");
    QTest::newRow("@ in a plane label") << int(MarkKind::Plane) << "Вид@А"
                                        << "x.Jpg";
    QTest::newRow("line break in a call-out") << int(MarkKind::Callout) << "1\r\n2"
                                              << "";
    QTest::newRow("line break in a picture name") << int(MarkKind::Arrow) << "А"
                                                  << "x\n.Jpg";
}

void TestAnnotation::writerRefusesWhatCannotReadBack()
{
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(QString, picture);
    Annotation mark;
    mark.kind = MarkKind(kind);
    mark.label = label;
    mark.picture = picture;
    QVERIFY_THROWS_EXCEPTION(IpcatError, writeAnnotationLine(mark));
}

void TestAnnotation::circleLine()
{
    // The first three numbers are passed as ready-made text and the other four are appended,
    // followed by the label and "@" with the picture. The negative -620 is written as it is.
    QCOMPARE(circleAnnotationLine("500*400*60", 548, 364, -620, 310, QStringLiteral("Вид Г"),
                                  QStringLiteral("Насос_Вид Г.Jpg")),
             QStringLiteral("%500*400*60*548*364*-620*310*Вид Г@Насос_Вид Г.Jpg"));
    QVERIFY_THROWS_EXCEPTION(IpcatError, circleAnnotationLine("1*2*3", 0, 0, 0, 0, "a@b", "x.Jpg"));
}

// ".Jpg" matches in any letter case, and only that suffix is stripped; a ".png" name keeps its
// suffix in the stem and gets no title. A part such as "А" after the last "_" gives the title
// "Разрез А - А" and the label "А"; "Вид ..." and "Общий вид" serve as both. A name without "_"
// uses its whole stem as the title.
void TestAnnotation::pictureNames_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::newRow("view") << "Насос_Вид А.Jpg"
                          << "Насос_Вид А"
                          << "Вид А"
                          << "Вид А";
    QTest::newRow("section") << "Насос_А.Jpg"
                             << "Насос_А"
                             << "Разрез А - А"
                             << "А";
    QTest::newRow("stem with _") << "Корпус_насоса_Вид Б.Jpg"
                                 << "Корпус_насоса_Вид Б"
                                 << "Вид Б"
                                 << "Вид Б";
    QTest::newRow("general view") << "Насос_Общий вид.Jpg"
                                  << "Насос_Общий вид"
                                  << "Общий вид"
                                  << "Общий вид";
    QTest::newRow("no _") << "Насос.Jpg"
                          << "Насос"
                          << "Насос"
                          << "Насос";
    QTest::newRow("no .Jpg") << "Насос_А.png"
                             << "Насос_А.png"
                             << ""
                             << "";
    QTest::newRow("lower case") << "Насос_Б.jpg"
                                << "Насос_Б"
                                << "Разрез Б - Б"
                                << "Б";
    QTest::newRow("upper case") << "Насос_Вид В.JPG"
                                << "Насос_Вид В"
                                << "Вид В"
                                << "Вид В";
    QTest::newRow("nothing between") << "Насос_.Jpg"
                                     << "Насос_"
                                     << ""
                                     << "";
    QTest::newRow(".Jpg before _") << "a.Jpg_b.Jpg"
                                   << "a_b.Jpg"
                                   << ""
                                   << "";
}

void TestAnnotation::pictureNames()
{
    QFETCH(QString, picture);
    QFETCH(QString, stem);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QCOMPARE(annotationStem(picture), stem);
    QCOMPARE(pictureTitle(picture), title);
    QCOMPARE(defaultMarkLabel(picture), label);
    // The save path only joins folder, stem and ".Dat", so the "a_b.Jpg" stem gives
    // "/w/DATA/a_b.Jpg.Dat".
    QCOMPARE(annotationSavePath("/w/DATA/", stem), "/w/DATA/" + stem + ".Dat");
}

// The result is what follows the last "_", or empty when the text ends in one. The twenty and
// twenty-one rows show that at most twenty pieces are cut: with twenty-one underscores, one "_"
// stays before "x".
void TestAnnotation::cutToLastPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");
    QTest::newRow("none") << "Вид А"
                          << "Вид А";
    QTest::newRow("one") << "насоса_Вид Б"
                         << "Вид Б";
    QTest::newRow("ends with _") << "a_b_"
                                 << "";
    QTest::newRow("twenty") << QString("_").repeated(20) + "x"
                            << "x";
    QTest::newRow("twenty-one") << QString("_").repeated(21) + "x"
                                << "_x";
}

void TestAnnotation::cutToLastPart()
{
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QCOMPARE(CutToLastPart(text), cut);
}

// Supplies main() and runs the private slots in declaration order, each _data slot feeding the
// test slot after it.
QTEST_MAIN(TestAnnotation)
#include "tst_annotation.moc"
