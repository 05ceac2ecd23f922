/*
 * Builds a small pump workspace in a temporary folder and writes it to PDF once in initTestCase.
 * The tree has parts lists for two of its three assemblies, JPEG pictures for one of them
 * including a file that is not a picture, and annotation files, one of which has no picture. The
 * shared m_result and m_pdf then serve most slots, which read the PDF back through poppler
 * command-line tools found on PATH and skip when a tool is absent. Other slots build their own
 * workspaces, drive the main window through ProgramFixture, or run the command-line tool and check
 * its exit code and output.
 */
#include "app/Unit1.h"
#include "catalog/error.h"
#include "catalog/specfile.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "catalogfixture.h"
#include "jpegbytes.h"
#include "modal.h"
#include "programfixture.h"
#include "publish/catalogcontent.h"
#include "publish/pdfcatalog.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// Casing and Shaft get parts lists and Coupling does not, which gives the missing parts-list
// report that several slots look for.
const QString Casing = QStringLiteral("НЦ-50.10.000");
const QString Shaft = QStringLiteral("НЦ-50.20.000");
const QString Coupling = QStringLiteral("НЦ-50.30.000");
// Long enough that the name column has to wrap it; readerGetsEveryText looks for its words in
// order.
const QString LongName =
    QStringLiteral("Крышка подшипника со стороны привода с уплотнением и отверстиями под болты");

// Two assemblies with parts lists under a section, and a third without one.
QStringList treeLines()
{
    // Leading tabs give the depth, and the fields read position|designation|name|quantity|unit, as
    // the expected text rows show. Quantities include a decimal comma ("0,25") and the non-numeric
    // "по месту", which the index totals depend on.
    return {QStringLiteral("Насос НЦ-50"),
            QStringLiteral("\tОсновные узлы"),
            QStringLiteral("\t\t1|%1|Корпус в сборе|2|шт|").arg(Casing),
            QStringLiteral("\t\t\t1|НЦ-50.10.001|Корпус|1|шт|"),
            QStringLiteral("\t\t\t2|НЦ-50.10.002|%1|1|шт|").arg(LongName),
            QStringLiteral("\t\t\t3|Болт М10-6g.10|Болт|4|шт|"),
            QStringLiteral("\t\t\t4|А.2|Прокладка|3|шт|"),
            QStringLiteral("\t\t\t5|Г.1|Герметик|0,25|кг|"),
            QStringLiteral("\t\t2|%1|Вал в сборе|1|шт|").arg(Shaft),
            QStringLiteral("\t\t\t1|НЦ-50.20.001|Вал|1|шт|"),
            QStringLiteral("\t\t\t2|Болт М10-6g.10|Болт|6|шт|"),
            QStringLiteral("\t\t\t3|А.10|Шайба|по месту|шт|"),
            QStringLiteral("\t\t3|%1|Муфта|1|шт|").arg(Coupling),
            QStringLiteral("\t\t\t1|НЦ-50.30.001|Полумуфта|2|шт|")};
}

// 600 pixels is the width that marksAreWhereTheFileSays divides the rendered picture by. A failing
// QVERIFY here returns only from this helper: the test is marked failed but the caller goes on.
void savePicture(const QString &path, const QColor &color)
{
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, "JPEG"));
}

// The workspace the tests share: pictures as the picture commands name
// them, one unreadable, and marks for one of them.
void makeWorkspace(const QString &root)
{
    QDir dir(root);
    writeTreeWithPartsLists(root, treeLines(), {Casing, Shaft});
    QVERIFY(dir.mkpath(QStringLiteral("Pic/") + Casing));
    // Pictures live at Pic/<stem>/<stem>_<view>.Jpg, and the view name after the underscore
    // becomes the figure caption.
    const QString pictures = dir.filePath(QStringLiteral("Pic/") + Casing + u'/');
    savePicture(pictures + Casing + QStringLiteral("_Вид А.Jpg"), Qt::yellow);
    savePicture(pictures + Casing + QStringLiteral("_Общий вид.Jpg"), QColor(200, 200, 200));
    // Named like a picture but holding text, so it must be reported as unreadable and drawn as a
    // placeholder.
    QFile broken(pictures + Casing + QStringLiteral("_Вид Б.Jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // Each line "&x1*y1*x2*y2*n" is a call-out in picture pixels: a leader from (x1, y1) to a disc
    // at (x2, y2) numbered n. Here 12 runs from (100, 100) to (300, 200), and 7 from (120, 300) to
    // (400, 300).
    writeTextLines(
        dir.filePath(QStringLiteral("DATA/") + Casing + QStringLiteral("_Общий вид.Dat")),
        {QStringLiteral("&100*100*300*200*12"), QStringLiteral("&120*300*400*300*7")});
    // Marks whose picture is gone.
    writeTextLines(dir.filePath(QStringLiteral("DATA/") + Shaft + QStringLiteral("_Общий вид.Dat")),
                   {QStringLiteral("&10*10*50*50*1")});
}

// Waits up to two minutes, and a hang stops the whole run instead of failing one test. Standard
// output and error are joined, so callers search both; code is written only when it is given.
QString run(const QString &program, const QStringList &arguments, int *code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        qFatal("%s did not finish", qPrintable(program));
    if (code)
        *code = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

class TestPdfCatalog : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first slot; the workspace and the catalogue written here are what the
    // shared-state slots inspect.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        makeWorkspace(m_dir.path());
        // Gen/Каталог.pdf is also where the main window and the tool's default-output row write.
        m_pdf = m_dir.filePath(QStringLiteral("Gen/Каталог.pdf"));
        m_result = writePdfCatalog(m_dir.path(), m_pdf);
    }
    void naturalOrder_data();
    void naturalOrder();
    void missingThingsAreReported();
    void readerGetsEveryText();
    void pagesAreA4();
    void contentsPointsAtTheHeadings();
    void marksAreWhereTheFileSays();
    void outlineFollowsTheTree();
    void picturesGoInAsTheyAre();
    void cancelLeavesTheOldFile();
    void windowCancelLeavesGen();
    void fullDiskSaysSo();
    void nestedStemsOwnTheirMarks();
    void toolExitCodes_data();
    void toolExitCodes();
    void mainWindowWritesIntoGen();
    void damagedFilesCostOnlyThemselves();
    void demoCatalogue();

private:
    QString pdfText()
    {
        // An empty result means pdftotext is absent, and callers skip on it. -layout keeps table
        // columns on one line, and "-" sends the text to standard output, which run collects.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            return QString();
        return run(pdftotext, {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")});
    }

    // The text of each page, the first at index 0.
    QStringList pageTexts()
    {
        // pdftotext ends every page with a form feed, so splitting leaves an empty last piece;
        // dropping it makes index i the text of page i+1.
        QStringList pages = pdfText().split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    QTemporaryDir m_dir;
    QString m_pdf;
    // Success flag and problem reports of the catalogue written in initTestCase.
    PdfCatalogResult m_result;
};

// Each row holds a pair in ascending order. In "number runs", 2 < 10 by value although "1" sorts
// before "2" as text; "02" counts as 2; the letter decides before the number in "letters first"; a
// proper prefix comes first.
void TestPdfCatalog::naturalOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("number runs") << "А.2"
                                 << "А.10";
    QTest::newRow("leading zeros") << "А.02"
                                   << "А.10";
    QTest::newRow("letters first") << "А.10"
                                   << "Б.2";
    QTest::newRow("prefix") << "НЦ-50"
                            << "НЦ-50.10";
}

void TestPdfCatalog::naturalOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // Checked both ways, so the relation must be strict: a pair that ranked equal would fail the
    // first check.
    QVERIFY(naturalLess(a, b));
    QVERIFY(!naturalLess(b, a));
}

void TestPdfCatalog::missingThingsAreReported()
{
    // Four reports are expected: the coupling's missing parts list, the unreadable view Б, the
    // shaft's lack of pictures, and the shaft's annotation file with no picture. The count catches
    // any further report.
    QVERIFY(m_result.written);
    const QString problems = m_result.problems.join(u'\n');
    QVERIFY2(problems.contains(QStringLiteral("Нет файла спецификации \"НЦ-50.30.000_SP.Dat\"")),
             qPrintable(problems));
    QVERIFY2(problems.contains(QStringLiteral("Вид Б.Jpg\" не читается")), qPrintable(problems));
    QVERIFY2(problems.contains(Shaft + QStringLiteral(" Вал в сборе: Нет изображений сборки.")),
             qPrintable(problems));
    QVERIFY2(
        problems.contains(Shaft + QStringLiteral("_Общий вид.Dat\" есть, а его изображения нет.")),
        qPrintable(problems));
    QCOMPARE(m_result.problems.size(), 4);
}

void TestPdfCatalog::readerGetsEveryText()
{
    const QString text = pdfText();
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    // simplified() collapses the runs of spaces that -layout puts between columns, so table rows
    // compare with single spaces.
    const QString flat = text.simplified();
    // Index totals multiply each row by the count of its assembly: А.2 is 3 per casing and there
    // are 2 casings, giving 6.
    const QStringList expected{
        QStringLiteral("Насос НЦ-50"),
        QStringLiteral("Каталог деталей и сборочных единиц"),
        QStringLiteral("Содержание"),
        QStringLiteral("Основные узлы"),
        QStringLiteral("НЦ-50.10.000 Корпус в сборе"),
        QStringLiteral("НЦ-50.20.000 Вал в сборе"),
        QStringLiteral("НЦ-50.30.000 Муфта"),
        QStringLiteral("Поз. Обозначение Наименование Кол. Ед. изм."),
        QStringLiteral("1 НЦ-50.10.001 Корпус 1 шт"),
        QStringLiteral("3 Болт М10-6g.10 Болт 4 шт"),
        QStringLiteral("4 А.2 Прокладка 3 шт"),
        QStringLiteral("1 НЦ-50.20.001 Вал 1 шт"),
        QStringLiteral("2 Болт М10-6g.10 Болт 6 шт"),
        QStringLiteral("3 А.10 Шайба по месту шт"),
        // The general view comes first whatever the names' order.
        QStringLiteral("Рисунок 1 — Общий вид"),
        QStringLiteral("Рисунок 2 — Вид А"),
        QStringLiteral("Рисунок 3 — Вид Б"),
        QStringLiteral("Указатель обозначений"),
        // Two of the casing, four bolts each, and six in the shaft.
        QStringLiteral("Болт М10-6g.10 — Рис. 1, поз. 3; НЦ-50.20.000, поз. 2; всего 14"),
        QStringLiteral("А.2 — Рис. 1, поз. 4; всего 6"),
        // Two casings of a quarter each, written the Russian way.
        QStringLiteral("Г.1 — Рис. 1, поз. 5; всего 0,5"),
        QStringLiteral("А.10 — НЦ-50.20.000, поз. 3; всего не подсчитать (не в счёте: по месту)"),
    };
    for (const QString &line : expected)
        QVERIFY2(flat.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
    // The long name is wrapped, not cut: every word of it is there, in order.
    QString words = LongName.split(u' ').join(QStringLiteral(".*"));
    QVERIFY2(QRegularExpression(words, QRegularExpression::DotMatchesEverythingOption)
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    // The index lists А.2 before А.10 and both after the Cyrillic-free bolts' letters.
    QVERIFY(flat.indexOf(QStringLiteral("А.2 —")) < flat.indexOf(QStringLiteral("А.10 —")));
    // The placeholder drawn for view Б, the file that holds text.
    QVERIFY(flat.contains(QStringLiteral("Изображение не читается")));
    // The coupling has no parts list, so its page carries a note instead of a table.
    QVERIFY(flat.contains(QStringLiteral("Примечание: Нет файла спецификации")));
}

void TestPdfCatalog::pagesAreA4()
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo is not installed");
    const QString info = run(pdfinfo, {m_pdf});
    // A4 is 210 × 297 mm, which is 595.28 × 841.89 points, so the height may round to 841 or 842.
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]"))),
        qPrintable(info));
    // Title, contents, a section page, three assemblies (the casing's figures
    // take pages of their own), the index.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(pages.hasMatch());
    // The range allows the casing's three figures to take one to three pages besides its table.
    QVERIFY2(pages.captured(1).toInt() >= 7 && pages.captured(1).toInt() <= 9, qPrintable(info));
    // Each page carries its number, and the contents points at the right one.
    const QString text = pdfText();
    // The last page's "Лист" number equals the page count, so numbering runs to the end without a
    // gap.
    QVERIFY(text.contains(QStringLiteral("Лист %1").arg(pages.captured(1))));
    // Every font travels with the file, so another machine shows the same text.
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    // pdffonts prints two header lines before one line per font. The regex needs "yes" in the
    // embedded column, then the subset and unicode columns and an object number.
    const QStringList fonts = run(pdffonts, {m_pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts)
        QVERIFY2(font.contains(
                     QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+"))),
                 qPrintable(font));
}

void TestPdfCatalog::contentsPointsAtTheHeadings()
{
    const QStringList pages = pageTexts();
    if (pages.isEmpty())
        QSKIP("pdftotext is not installed");
    const QStringList headings{
        QStringLiteral("Основные узлы"), Casing + QStringLiteral(" Корпус в сборе"),
        Shaft + QStringLiteral(" Вал в сборе"), Coupling + QStringLiteral(" Муфта")};
    for (const QString &heading : headings) {
        // A contents entry is the heading, whitespace, then the page number at the end of the
        // line.
        const QRegularExpressionMatch entry =
            QRegularExpression(QRegularExpression::escape(heading) +
                               QStringLiteral("\\s+(\\d+)\\n"))
                .match(pages[1]);
        QVERIFY2(entry.hasMatch(), qPrintable(heading + u'\n' + pages[1]));
        const int page = entry.captured(1).toInt();
        // The page must come after the title and contents pages and exist in the file.
        QVERIFY2(page > 2 && page <= pages.size(), qPrintable(heading));
        QVERIFY2(pages[page - 1].trimmed().startsWith(heading),
                 qPrintable(heading + u'\n' + pages[page - 1]));
        QVERIFY(pages[page - 1].contains(QStringLiteral("Лист %1").arg(page)));
    }
}

// The figure page rendered as a reader shows it: the call-outs' leaders
// start where the annotation file puts them, scaled with the picture.
void TestPdfCatalog::marksAreWhereTheFileSays()
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QStringList pages = pageTexts();
    if (pdftoppm.isEmpty() || pages.isEmpty())
        QSKIP("poppler-utils are not installed");
    // QStringList::indexOf with a regex needs the whole page to match, hence ".*" on both sides
    // and dots across lines. Adding 1 gives a 1-based page number, and "not found" becomes 0,
    // which the next check rejects.
    const qsizetype page =
        pages.indexOf(QRegularExpression(QStringLiteral(".*Рисунок 1 .*"),
                                         QRegularExpression::DotMatchesEverythingOption)) +
        1;
    QVERIFY(page > 0);
    const QString base = m_dir.filePath(QStringLiteral("figure"));
    // 144 dpi and -singlefile give one image named base.ppm, with no page suffix.
    run(pdftoppm,
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-singlefile"), m_pdf, base});
    const QImage shot(base + QStringLiteral(".ppm"));
    QVERIFY(!shot.isNull());
    // Near the general view's fill of (200, 200, 200), within 11 per channel. Clamping makes
    // probes past an edge read the edge pixel.
    const auto grey = [&](int x, int y) {
        const QColor c = shot.pixelColor(std::clamp(x, 0, shot.width() - 1),
                                         std::clamp(y, 0, shot.height() - 1));
        return qAbs(c.red() - 200) < 12 && qAbs(c.green() - 200) < 12 && qAbs(c.blue() - 200) < 12;
    };
    QRect picture, marks;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // The frame's thin lines are grey too; the picture is grey all round.
            if (grey(x, y) && grey(x - 4, y - 4) && grey(x + 4, y + 4) && grey(x - 4, y + 4) &&
                grey(x + 4, y - 4))
                picture |= QRect(x - 4, y - 4, 9, 9);
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 180 && c.red() < 90 && c.green() < 90)
                marks |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(picture.width() > 400);
    QVERIFY(!marks.isEmpty());
    // Rendered pixels per picture pixel. If the picture spans 720 rendered pixels the scale is
    // 1.2, and (100, 100) lands 120 pixels right of and below its top-left corner.
    const double scale = picture.width() / 600.0;
    // Blue within a few pixels of a point of the picture.
    const auto blueNear = [&](QPointF at) {
        const QPoint centre = (QPointF(picture.topLeft()) + at * scale).toPoint();
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const QColor c = shot.pixelColor(centre.x() + dx, centre.y() + dy);
                if (c.blue() > 180 && c.red() < 90 && c.green() < 90)
                    return true;
            }
        return false;
    };
    // Both call-outs: the leaders start at (100, 100) and (120, 300), the
    // numbered discs sit at (300, 200) and (400, 300); nothing blue elsewhere.
    for (const QPointF at : {QPointF(100, 100), QPointF(120, 300),
                             QPointF(300, 200) + QPointF(0, 9), QPointF(400, 300) + QPointF(0, 9)})
        QVERIFY2(blueNear(at),
                 qPrintable(QStringLiteral("no mark at %1,%2")
                                .arg(QString::number(at.x()), QString::number(at.y()))));
    // Points far from every leader and disc: any blue here would be a mark out of place.
    for (const QPointF at : {QPointF(500, 100), QPointF(50, 350), QPointF(550, 380)})
        QVERIFY(!blueNear(at));
    // The marks span x from 100 to 400, which is 300 picture pixels, and the bound leaves 30 for
    // the discs beyond that.
    QVERIFY(marks.width() < 330 * scale);
    // The call-outs' numbers are text: a reader's search finds them.
    const QStringList words = pages[page - 1].split(QRegularExpression(QStringLiteral("\\s+")));
    QVERIFY2(words.contains(QStringLiteral("12")) && words.contains(QStringLiteral("7")),
             qPrintable(pages[page - 1]));
}

// The bookmarks as a reader lists them: the contents, the section with its
// assemblies nested under it, the index, each leading to its heading's page.
void TestPdfCatalog::outlineFollowsTheTree()
{
    const QString pdftohtml = QStandardPaths::findExecutable(QStringLiteral("pdftohtml"));
    const QStringList pages = pageTexts();
    if (pdftohtml.isEmpty() || pages.isEmpty())
        QSKIP("poppler-utils are not installed");
    QProcess process;
    // -xml writes the outline as nested <outline> elements with <item page="…"> entries; -i leaves
    // images out and -stdout sends the XML where it can be read.
    process.start(pdftohtml, {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"),
                              QStringLiteral("-stdout"), m_pdf});
    QVERIFY(process.waitForFinished(60000));
    QXmlStreamReader xml(process.readAllStandardOutput());
    QStringList outline; // "depth|title|page"
    // Counts the <outline> elements that are open, so top-level items get depth 1 and nested ones
    // depth 2.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("outline"))
            ++depth;
        else if (xml.isEndElement() && xml.name() == QLatin1String("outline"))
            --depth;
        else if (xml.isStartElement() && xml.name() == QLatin1String("item")) {
            const QString page = xml.attributes().value(QLatin1String("page")).toString();
            outline.append(QStringLiteral("%1|%2|%3")
                               .arg(QString::number(depth), xml.readElementText(), page));
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QStringList expected;
    // Finds the first page whose text starts with the heading. With no such page the expected
    // number is one past the last page, which no outline entry can match.
    const auto headed = [&](int level, const QString &heading) {
        qsizetype page = 0;
        while (page < pages.size() && !pages[page].trimmed().startsWith(heading))
            ++page;
        expected.append(QStringLiteral("%1|%2|%3")
                            .arg(QString::number(level), heading, QString::number(page + 1)));
    };
    // The title page has no bookmark, and the list is compared whole, so an extra or missing entry
    // fails.
    expected.append(QStringLiteral("1|Содержание|2"));
    headed(1, QStringLiteral("Основные узлы"));
    headed(2, Casing + QStringLiteral(" Корпус в сборе"));
    headed(2, Shaft + QStringLiteral(" Вал в сборе"));
    headed(2, Coupling + QStringLiteral(" Муфта"));
    headed(1, QStringLiteral("Указатель обозначений"));
    QCOMPARE(outline, expected);
}

// JPEG files go into the file byte for byte; a picture a reader would show
// otherwise than the editor does is decoded and drawn as the editor shows it.
void TestPdfCatalog::picturesGoInAsTheyAre()
{
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (pdfimages.isEmpty())
        QSKIP("poppler-utils are not installed");
    QTemporaryDir dir;
    const QString stem = QStringLiteral("БМ-1.000");
    QDir(dir.path()).mkpath(QStringLiteral("SP"));
    QDir(dir.path()).mkpath(QStringLiteral("Pic/") + stem);
    writeTextLines(dir.filePath(QStringLiteral("Tree.dat")),
                   {QStringLiteral("Изделие"), QStringLiteral("\t1|%1|Узел|1|шт|").arg(stem),
                    QStringLiteral("\t\t1|БМ-1.001|Деталь|1|шт|")});
    WriteSpecFile({QStringLiteral("1|БМ-1.001|Деталь|1|шт|")}, stem,
                  dir.filePath(QStringLiteral("SP/")));
    QImage picture(160, 100, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 60));
    // A view name, the format the writer uses whatever the .Jpg suffix says, an optional writer
    // set-up, and whether the stored bytes must come out unchanged.
    struct Kind {
        QString view;
        const char *format;
        std::function<void(QImageWriter &)> setUp;
        bool asIs;
    };
    // Listed in drawing order (general view first, then the views by letter), because extracted
    // image i is compared with files[i].
    const QList<Kind> kinds{
        {QStringLiteral("Общий вид"), "jpeg", {}, true},
        {QStringLiteral("Вид А"), "jpeg", [](QImageWriter &w) { w.setProgressiveScanWrite(true); },
         true},
        {QStringLiteral("Вид Б"), "png", {}, false},
        {QStringLiteral("Вид В"), "jpeg", {}, false},
        {QStringLiteral("Вид Г"), "jpeg", {}, false},
    };
    QStringList files;
    for (const Kind &kind : kinds) {
        files.append(dir.filePath(QStringLiteral("Pic/%1/%1_%2.Jpg").arg(stem, kind.view)));
        QImageWriter writer(files.last(), kind.format);
        if (kind.setUp)
            kind.setUp(writer);
        QVERIFY(writer.write(picture));
    }
    // A camera's picture that asks to be turned, and a file cut short.
    writeFileAtomically(files[3], withExifOrientation(readBytes(files[3]), 6));
    writeFileAtomically(files[4], readBytes(files[4]).chopped(200));
    const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
    const PdfCatalogResult result = writePdfCatalog(dir.path(), pdf);
    QVERIFY(result.written);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(u'\n')));
    // -j writes the JPEG streams as they are stored, in the order they are drawn.
    run(pdfimages, {QStringLiteral("-j"), pdf, dir.filePath(QStringLiteral("img"))});
    const QString list = run(pdfimages, {QStringLiteral("-list"), pdf});
    for (int i = 0; i < kinds.size(); ++i) {
        const QString extracted =
            dir.filePath(QStringLiteral("img-%1.jpg").arg(i, 3, 10, QChar(u'0')));
        // Equal bytes are required exactly for the kinds marked asIs, and forbidden for the rest.
        QCOMPARE(readBytes(extracted) == readBytes(files[i]), kinds[i].asIs);
        // Every picture is there at its own resolution, as the editor opens it.
        const QImage shown = QImageReader(files[i]).read();
        // In pdfimages -list the image number is followed by the type, width, height and colour
        // space; the size must be the one Qt's reader decodes.
        QVERIFY2(list.contains(
                     QRegularExpression(QStringLiteral("\\s%1\\s+image\\s+%2\\s+%3\\s+rgb")
                                            .arg(QString::number(i), QString::number(shown.width()),
                                                 QString::number(shown.height())))),
                 qPrintable(list));
    }
    // The file holds little besides the pictures.
    qint64 pictures = 0;
    for (const QString &file : files)
        pictures += QFileInfo(file).size();
    // The limit allows 200 KiB of text, fonts and structure beyond the pictures' own bytes.
    QVERIFY(QFileInfo(pdf).size() < pictures + 200 * 1024);
}

// Cancelled at any step, by the window or a script, the old file stays and
// nothing is left beside it.
void TestPdfCatalog::cancelLeavesTheOldFile()
{
    const QString folder = m_dir.filePath(QStringLiteral("cancel"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/old.pdf");
    writeFileAtomically(target, "old catalogue");
    int steps = 0;
    // A first run whose callback never stops counts how many times writePdfCatalog asks whether to
    // go on.
    QVERIFY(writePdfCatalog(m_dir.path(), folder + QStringLiteral("/count.pdf"), [&](int, int) {
                ++steps;
                return true;
            }).written);
    QVERIFY(QFile::remove(folder + QStringLiteral("/count.pdf")));
    // More than three asks means the loop below cancels at several distinct points.
    QVERIFY(steps > 3);
    for (int stop = 0; stop < steps; ++stop) {
        int calls = 0;
        const PdfCatalogResult result =
            writePdfCatalog(m_dir.path(), target, [&](int, int) { return calls++ < stop; });
        QVERIFY(!result.written);
        // One call past stop shows the writer stops at the first refusal instead of asking again.
        QCOMPARE(calls, stop + 1);
        QCOMPARE(readBytes(target), QByteArray("old catalogue"));
        // Hidden files are listed too, so a leftover temporary file beside old.pdf fails the
        // check.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.pdf")});
    }
}

// "Отмена" of the window's progress dialog, pressed as a user would.
void TestPdfCatalog::windowCancelLeavesGen()
{
    ProgramFixture program;
    makeWorkspace(program.baseDir());
    const QString pdf = program.path(QStringLiteral("Gen/Каталог.pdf"));
    writeFileAtomically(pdf, "old catalogue");
    TForm1 *form = program.start();
    seenMessages().clear();
    bool pressed = false;
    QTimer presser;
    // The zero-interval timer fires only while the action's handler lets events run, so pressed
    // shows that the progress dialog was shown and answered the click.
    connect(&presser, &QTimer::timeout, [&] {
        for (QProgressDialog *dialog : form->findChildren<QProgressDialog *>()) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (!pressed && dialog->isVisible() && button->text() == QStringLiteral("Отмена")) {
                    pressed = true;
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        }
    });
    presser.start(0);
    // trigger() returns only after the handler has finished, so the checks below see the end
    // result.
    form->findChild<QAction *>(QStringLiteral("CatalogPdf1"))->trigger();
    presser.stop();
    QVERIFY(pressed);
    // A cancel the user chose shows no message.
    QVERIFY(seenMessages().isEmpty());
    QCOMPARE(readBytes(pdf), QByteArray("old catalogue"));
    QCOMPARE(QDir(program.path(QStringLiteral("Gen"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Каталог.pdf")});
}

// A disk that fills up half way: the reason in the user's words, the old
// file as it was, nothing left beside it.
void TestPdfCatalog::fullDiskSaysSo()
{
    const QString disk = m_dir.filePath(QStringLiteral("tiny"));
    QVERIFY(QDir().mkpath(disk));
    int code = -1;
    // A 64 KiB tmpfs is far smaller than the catalogue with its 600×400 pictures, so writing fills
    // it part way through.
    run(QStringLiteral("mount"),
        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
         QStringLiteral("size=64k"), QStringLiteral("tmpfs"), disk},
        &code);
    if (code != 0)
        QSKIP("a small disk cannot be mounted here (needs root)");
    const QString target = disk + QStringLiteral("/Каталог.pdf");
    writeFileAtomically(target, "old catalogue");
    QString message;
    try {
        // If nothing is thrown, message stays empty and the check below fails.
        writePdfCatalog(m_dir.path(), target);
    } catch (const IpcatError &error) {
        message = error.message();
    }
    const QByteArray old = readBytes(target);
    const QStringList left = QDir(disk).entryList(QDir::Files | QDir::Hidden);
    // Unmounted before any check, since a failing QVERIFY returns at once and would leave the
    // mount in place.
    run(QStringLiteral("umount"), {disk});
    QVERIFY2(message.contains(QStringLiteral("Недостаточно места на диске")) &&
                 message.contains(target),
             qPrintable(message));
    QCOMPARE(old, QByteArray("old catalogue"));
    QCOMPARE(left, QStringList{QStringLiteral("Каталог.pdf")});
}

// An assembly "А" and another "А_Б": the second's annotation file starts
// like a file of the first but is no orphan of it.
void TestPdfCatalog::nestedStemsOwnTheirMarks()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    // "А_Б" begins with "А_", so its annotation file "А_Б_Общий вид.Dat" looks like a view of "А"
    // by prefix alone.
    writeTextLines(root.filePath(QStringLiteral("Tree.dat")),
                   {QStringLiteral("Изделие"), QStringLiteral("\t1|А|Узел|1|шт|"),
                    QStringLiteral("\t\t1|А.1|Деталь|1|шт|"),
                    QStringLiteral("\t2|А_Б|Узел Б|1|шт|"),
                    QStringLiteral("\t\t1|Б.1|Деталь|1|шт|")});
    QVERIFY(root.mkpath(QStringLiteral("SP")) && root.mkpath(QStringLiteral("DATA")));
    for (const QString &stem : {QStringLiteral("А"), QStringLiteral("А_Б")}) {
        WriteSpecFile({QStringLiteral("1|%1.1|Деталь|1|шт|").arg(stem)}, stem,
                      root.filePath(QStringLiteral("SP/")));
        QVERIFY(root.mkpath(QStringLiteral("Pic/") + stem));
        savePicture(root.filePath(QStringLiteral("Pic/%1/%1_Общий вид.Jpg").arg(stem)), Qt::white);
        writeTextLines(root.filePath(QStringLiteral("DATA/%1_Общий вид.Dat").arg(stem)),
                       {QStringLiteral("&10*10*50*50*1")});
    }
    const PdfCatalogResult result =
        writePdfCatalog(dir.path(), root.filePath(QStringLiteral("c.pdf")));
    QVERIFY(result.written);
    // No reports at all: each annotation file must belong to its own assembly, which has its
    // picture.
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(u'\n')));
}

void TestPdfCatalog::toolExitCodes_data()
{
    // workspace and output are relative to m_dir. An empty workspace means the shared one, and an
    // empty output means the tool's default, Gen/Каталог.pdf inside the workspace.
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("written") << ""
                             << "tool.pdf" << 0 << "НЦ-50.30.000";
    QTest::newRow("default output") << ""
                                    << "" << 0 << "не читается";
    // The folder is rebuilt with only Tree.dat, so the parts lists are absent and the missing Gen
    // folder has to be made by the tool.
    QTest::newRow("workspace without Gen") << "bare"
                                           << "" << 0 << "Нет файла спецификации";
    // The Gen folder holds no Tree.dat, so the tool fails with exit code 2.
    QTest::newRow("no tree") << "Gen"
                             << "x.pdf" << 2 << "нет файла \"Tree.dat\"";
    QTest::newRow("unwritable output") << ""
                                       << "missing/folder/x.pdf" << 2 << "записать файл";
}

void TestPdfCatalog::toolExitCodes()
{
    QFETCH(QString, workspace);
    QFETCH(QString, output);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString root = m_dir.filePath(workspace);
    // The tool is called as "pdf <workspace> [<output>]".
    QStringList arguments{QStringLiteral("pdf"), root};
    if (!output.isEmpty())
        arguments.append(m_dir.filePath(output));
    if (workspace == u"bare") {
        QDir(root).removeRecursively();
        QVERIFY(QDir(m_dir.path()).mkpath(workspace));
        writeTextLines(QDir(root).filePath(QStringLiteral("Tree.dat")), treeLines());
    }
    // With no output this is m_pdf itself for the shared workspace. QTest runs slots in the order
    // they are declared, and the slots that read m_pdf come earlier.
    const QString target = output.isEmpty() ? QDir(root).filePath(QStringLiteral("Gen/Каталог.pdf"))
                                            : m_dir.filePath(output);
    // Removed first so that a file found afterwards can only be the tool's.
    QFile::remove(target);
    int exitCode = -1;
    const QString said = run(QStringLiteral(IPCAT_CATALOG_TOOL), arguments, &exitCode);
    QCOMPARE(exitCode, code);
    QVERIFY2(said.contains(message), qPrintable(said));
    // A failed run must leave no file behind.
    QCOMPARE(QFileInfo(target).isFile(), code == 0);
    if (code == 0)
        QVERIFY(readBytes(target).startsWith("%PDF"));
}

void TestPdfCatalog::mainWindowWritesIntoGen()
{
    ProgramFixture program;
    makeWorkspace(program.baseDir());
    TForm1 *form = program.start();
    seenMessages().clear();
    // Queues the answer for the one message box expected; modalAnswersDone checks that it was used
    // up.
    answerMessageBox(QMessageBox::Ok);
    form->findChild<QAction *>(QStringLiteral("CatalogPdf1"))->trigger();
    QVERIFY(modalAnswersDone());
    const QString pdf = program.path(QStringLiteral("Gen/Каталог.pdf"));
    QVERIFY(readBytes(pdf).startsWith("%PDF"));
    QCOMPARE(seenMessages().size(), 1);
    const QString message = seenMessages().first();
    QVERIFY2(message.contains(QDir::toNativeSeparators(pdf)), qPrintable(message));
    for (const QString &problem : m_result.problems) {
        // m_result came from the workspace in m_dir; program.path(QString()) ends with a
        // separator, so chopped(1) gives the fixture's base folder, and the same reports can be
        // matched.
        const QString relative =
            QString(problem).replace(m_dir.path(), program.path(QString()).chopped(1));
        QVERIFY2(message.contains(relative), qPrintable(message + u'\n' + relative));
    }
}

// A NUL byte makes a text file unreadable; the catalogue is written all the
// same, and says which files it could not use.
void TestPdfCatalog::damagedFilesCostOnlyThemselves()
{
    QTemporaryDir dir;
    makeWorkspace(dir.path());
    const QString spec = dir.filePath(QStringLiteral("SP/") + Shaft + QStringLiteral("_SP.Dat"));
    const QString marks =
        dir.filePath(QStringLiteral("DATA/") + Casing + QStringLiteral("_Общий вид.Dat"));
    for (const QString &path : {spec, marks})
        writeFileAtomically(path, QByteArray("&1*2*3*4*5\r\n\0x", 14));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const PdfCatalogResult result = writePdfCatalog(dir.path(), pdf);
    QVERIFY(result.written);
    QVERIFY(readBytes(pdf).startsWith("%PDF"));
    const QString problems = result.problems.join(u'\n');
    // Both damaged files must be named by their full paths.
    for (const QString &path : {spec, marks})
        QVERIFY2(problems.contains(path), qPrintable(problems));
}

// The sample catalogue that the run command puts beside the program: every
// file of it reads, and only the assemblies drawn nowhere are reported.
void TestPdfCatalog::demoCatalogue()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("demo.pdf"));
    const PdfCatalogResult result =
        writePdfCatalog(QStringLiteral(IPCAT_DEMO_DATA "/workspace"), pdf);
    QVERIFY(result.written);
    for (const QString &problem : result.problems)
        QVERIFY2(problem.contains(QStringLiteral("Нет изображений")), qPrintable(problem));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    const QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *expected :
         {"Насос центробежный НЦ-50", "Рисунок 4", "Корпус спиральный", "Указатель обозначений"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

// QTEST_MAIN creates a full application object, which the main-window slots need for their
// widgets.
QTEST_MAIN(TestPdfCatalog)
#include "tst_pdfcatalog.moc"
