/*
 * Builds one sample workspace in initTestCase(), writes its HTML catalogue into Gen/html, and most
 * slots inspect that single result held in m_dir, m_html and m_result. Slots that alter files,
 * write into other folders or cancel the work build their own workspace in a fresh temporary
 * folder. The mark-to-SVG step is checked alone through svgMarks() with single mark lines. The
 * same writer is also driven through the command-line tool started with QProcess, through the main
 * window's action, and on the demo data, and its problem list is compared with the PDF writer's.
 */
#include "app/Unit1.h"
#include "catalog/error.h"
#include "catalog/specfile.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "catalogfixture.h"
#include "modal.h"
#include "programfixture.h"
#include "publish/htmlcatalog.h"
#include "publish/pdfcatalog.h"
#include "publish/svgmarks.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Casing and Shaft get parts lists in makeWorkspace(), and Coupling does not.
const QString Casing = QStringLiteral("НЦ-50.10.000");
const QString Shaft = QStringLiteral("НЦ-50.20.000");
const QString Coupling = QStringLiteral("НЦ-50.30.000");
// Every character here means something to HTML.
const QString OddName = QStringLiteral("Прокладка <А&Б> \"x\"");

// Tabs give the nesting and '|' separates the fields. The first field is the position that the
// tests find as data-pos (1, 7 and 12 under Casing), and the document line leaves it empty.
QStringList treeLines()
{
    return {QStringLiteral("Насос НЦ-50"),
            QStringLiteral("\tОсновные узлы"),
            QStringLiteral("\t\t1|%1|Корпус в сборе|2|шт|").arg(Casing),
            QStringLiteral("\t\t\t1|НЦ-50.10.001|Корпус|1|шт|"),
            QStringLiteral("\t\t\t7|А.2|%1|3|шт|").arg(OddName),
            QStringLiteral("\t\t\t12|Болт М10-6g.10|Болт|4|шт|"),
            QStringLiteral("\t\t\t|НЦ-50.10.000 РЭ|Руководство|1|экз|"),
            QStringLiteral("\t\t2|%1|Вал в сборе|1|шт|").arg(Shaft),
            QStringLiteral("\t\t\t1|НЦ-50.20.001|Вал|1|шт|"),
            QStringLiteral("\t\t3|%1|Муфта|1|шт|").arg(Coupling),
            QStringLiteral("\t\t\t1|НЦ-50.30.001|Полумуфта|2|шт|")};
}

// QVERIFY only returns from this helper, so the calling slot goes on after a failed save.
void savePicture(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QVERIFY(image.save(path, "JPEG"));
}

// Pictures as the picture commands name them, one unreadable; call-outs and a
// plane mark naming the second view in other letter case; marks whose
// picture is gone; an assembly without a parts list.
void makeWorkspace(const QString &root)
{
    QDir dir(root);
    writeTreeWithPartsLists(root, treeLines(), {Casing, Shaft});
    QVERIFY(dir.mkpath(QStringLiteral("Pic/") + Casing));
    const QString pictures = dir.filePath(QStringLiteral("Pic/") + Casing + u'/');
    savePicture(pictures + Casing + QStringLiteral("_Общий вид.Jpg"), QSize(600, 400));
    savePicture(pictures + Casing + QStringLiteral("_Вид А.Jpg"), QSize(300, 200));
    // Named like a picture but holding text: the writer must report it as a problem and go on with
    // the rest.
    writeBytes(pictures + Casing + QStringLiteral("_Вид Б.Jpg"), "not a picture");
    writeTextLines(
        dir.filePath(QStringLiteral("DATA/") + Casing + QStringLiteral("_Общий вид.Dat")),
        {QStringLiteral("&100*100*300*200*12"), QStringLiteral("&120*300*400*300*7"),
         QStringLiteral("!350*50*550*150*2*А@") + Casing.toLower() + QStringLiteral("_вид а.jpg")});
    // Marks for Shaft, which has no pictures at all.
    writeTextLines(dir.filePath(QStringLiteral("DATA/") + Shaft + QStringLiteral("_Общий вид.Dat")),
                   {QStringLiteral("&10*10*50*50*1")});
}

QString text(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

// Starts the built tool, waits up to 120 s, and aborts the whole test binary if it hangs. Standard
// output and standard error are joined, so a message is found on either.
QString run(const QStringList &arguments, int *code)
{
    QProcess process;
    process.start(QStringLiteral(IPCAT_CATALOG_TOOL), arguments);
    if (!process.waitForFinished(120000))
        qFatal("ipcat-catalog did not finish");
    *code = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// What lies in `folder`, relative paths, sorted.
QStringList listing(const QString &folder)
{
    QStringList names;
    // Folders and hidden entries are listed too, so an empty folder or a leftover hidden one shows
    // up.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

} // namespace

class TestHtmlCatalog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        makeWorkspace(m_dir.path());
        m_html = m_dir.filePath(QStringLiteral("Gen/html"));
        // Written once. The read-only slots share this result, and missingThingsAsInThePdf()
        // removes its PDF so that Gen keeps only the html folder.
        m_result = writeHtmlCatalog(m_dir.path(), m_html);
    }
    void svgOfEachMark_data();
    void svgOfEachMark();
    void badMarkLinesAreReportedAndSkipped();
    void folderHoldsEveryPageAndPicture();
    void pagesNeedNothingOutsideTheFolder();
    void callOutsAndRowsShareTheirPosition();
    void viewMarksLinkToTheirFigure();
    void indexLinksToPositions();
    void missingThingsAsInThePdf();
    void oldFolderIsReplacedWhole();
    void otherFoldersAreNotReplaced_data();
    void otherFoldersAreNotReplaced();
    void unchangedPicturesAreTakenOver();
    void cancelLeavesTheOldFolder();
    void toolExitCodes_data();
    void toolExitCodes();
    void mainWindowWritesIntoGen();
    void demoCatalogue();

private:
    QString page(const QString &name) { return text(m_html + u'/' + name); }

    QTemporaryDir m_dir;
    QString m_html;
    HtmlCatalogResult m_result;
};

void TestHtmlCatalog::svgOfEachMark_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("svg");
    // Each row is one mark line and the exact SVG expected for it; an empty string means the line
    // yields no element.
    const auto row = [](const char *name, const char *line, const char *svg) {
        QTest::newRow(name) << QString::fromUtf8(line) << QString::fromUtf8(svg);
    };
    // The line ends at the label point (300, 200): a hit circle of radius 22 and a drawn circle of
    // radius 10 sit there.
    row("call-out", "&100*100*300*200*12",
        "<g class=\"callout\" data-pos=\"12\"><line x1=\"100\" y1=\"100\" x2=\"300\" y2=\"200\"/>"
        "<circle class=\"hit\" cx=\"300\" cy=\"200\" r=\"22\"/><circle cx=\"300\" cy=\"200\" "
        "r=\"10\"/><text x=\"300\" y=\"200\">12</text></g>");
    // The label keeps its leading space in the text, and <, " and & are escaped both in the
    // attribute and in the text.
    row("call-out label escaped", "&1*2*3*4* 5<\"&",
        "<g class=\"callout\" data-pos=\"5&lt;&quot;&amp;\"><line x1=\"1\" y1=\"2\" x2=\"3\" "
        "y2=\"4\"/><circle class=\"hit\" cx=\"3\" cy=\"4\" r=\"22\"/><circle cx=\"3\" cy=\"4\" "
        "r=\"10\"/><text x=\"3\" y=\"4\"> 5&lt;&quot;&amp;</text></g>");
    row("plane naming a figure", "!10*20*110*70*2*А@Вид А.Jpg",
        "<a class=\"plane\" href=\"a2.html#fig-3\"><rect x=\"10\" y=\"20\" width=\"100\" "
        "height=\"50\"/><text x=\"15\" y=\"22\">А</text></a>");
    // Corners given in reverse are ordered to x 10, y 20, width 100, height 50. Label place 0
    // draws no text, and a picture the resolver does not know gives <g> instead of a link.
    row("plane drawn backwards, no label place", "!110*70*10*20*0*Б@Нет.Jpg",
        "<g class=\"plane\"><rect x=\"10\" y=\"20\" width=\"100\" height=\"50\"/></g>");
    // Arrowheads 10 back and 5 to each side at x 110, a cut line from y - 15 to y2 + 15 (5..85),
    // and the labels at y - 25 and y2 + 5.
    row("section to the right", "$10*20*110*70*1*В@",
        "<g class=\"section\"><line x1=\"10\" y1=\"20\" x2=\"110\" y2=\"20\"/><line x1=\"100\" "
        "y1=\"15\" x2=\"110\" y2=\"20\"/><line x1=\"100\" y1=\"25\" x2=\"110\" y2=\"20\"/><line "
        "x1=\"10\" y1=\"70\" x2=\"110\" y2=\"70\"/><line x1=\"100\" y1=\"65\" x2=\"110\" "
        "y2=\"70\"/><line x1=\"100\" y1=\"75\" x2=\"110\" y2=\"70\"/><line x1=\"110\" y1=\"5\" "
        "x2=\"110\" y2=\"85\"/><text x=\"10\" y=\"-5\">В</text><text x=\"10\" "
        "y=\"75\">В</text></g>");
    // Arrow drawn up the middle x of 60 from y 20 to y 120, with its head at the top.
    row("arrow upwards naming a figure", "#10*20*110*120*3*Г@Вид А.Jpg",
        "<a class=\"arrow\" href=\"a2.html#fig-3\"><line x1=\"60\" y1=\"20\" x2=\"60\" "
        "y2=\"120\"/><line x1=\"55\" y1=\"30\" x2=\"60\" y2=\"20\"/><line x1=\"65\" y1=\"30\" "
        "x2=\"60\" y2=\"20\"/><text x=\"45\" y=\"59\">Г</text></a>");
    // The leader runs from (70, 80) to (120, 90) with the label at its end. It stays a <g>
    // although the picture it names is known.
    row("circle with its leader", "%50*60*25*70*80*120*90*Д@Вид А.Jpg",
        "<g class=\"circle\"><circle cx=\"50\" cy=\"60\" r=\"25\"/><line x1=\"70\" y1=\"80\" "
        "x2=\"120\" y2=\"90\"/><text x=\"120\" y=\"90\">Д</text></g>");
    row("not a mark", "Пояснение", "");
}

void TestHtmlCatalog::svgOfEachMark()
{
    QFETCH(QString, line);
    QFETCH(QString, svg);
    // Only "Вид А.Jpg" resolves to a link; every other name gives an empty string.
    const SvgMarks marks = svgMarks({line}, [](const QString &picture) {
        return picture == QStringLiteral("Вид А.Jpg") ? QStringLiteral("a2.html#fig-3") : QString();
    });
    QCOMPARE(marks.elements, svg);
    QVERIFY(marks.problems.isEmpty());
}

void TestHtmlCatalog::badMarkLinesAreReportedAndSkipped()
{
    // The first line has a non-number field and the last has too few fields. Each gives one
    // problem and no element, while the valid line between them still gives its call-out.
    const SvgMarks marks = svgMarks(
        {QStringLiteral("&1*x*3*4*5"), QStringLiteral("&1*2*3*4*6"), QStringLiteral("!1*2*3")});
    QCOMPARE(marks.problems, QStringList({QStringLiteral("'x' is not a valid integer value"),
                                          QStringLiteral("'' is not a valid integer value")}));
    QCOMPARE(marks.elements.count(QStringLiteral("<g ")), 1);
    QVERIFY(marks.elements.contains(QStringLiteral("data-pos=\"6\"")));
}

void TestHtmlCatalog::folderHoldsEveryPageAndPicture()
{
    QVERIFY(m_result.written);
    // Entries: the section, then the three assemblies; the section is in the
    // contents only.
    const QString general = Casing + QStringLiteral("_Общий вид.Jpg");
    const QString viewA = Casing + QStringLiteral("_Вид А.Jpg");
    // One page per assembly, a2 to a4; the section appears only in the contents. Only the two
    // readable pictures are copied, not the text file named like a picture.
    QCOMPARE(listing(m_html),
             QStringList({"a2.html", "a3.html", "a4.html", "catalog.css", "catalog.js",
                          "index.html", "pictures", "pictures/" + viewA, "pictures/" + general}));
    const QString pictures = m_dir.filePath(QStringLiteral("Pic/") + Casing + u'/');
    for (const QString &name : {general, viewA}) {
        QCOMPARE(readBytes(m_html + QStringLiteral("/pictures/") + name),
                 readBytes(pictures + name));
        // Copies keep their source's modification time, which unchangedPicturesAreTakenOver()
        // relies on.
        QCOMPARE(QFileInfo(m_html + QStringLiteral("/pictures/") + name).lastModified(),
                 QFileInfo(pictures + name).lastModified());
    }
    // Nothing of the building is left beside it.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("Gen")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("html")});
    const QString casing = page(QStringLiteral("a2.html"));
    // The viewBox is the picture's size, so mark coordinates stay in picture pixels.
    QVERIFY(casing.contains(QStringLiteral("<svg viewBox=\"0 0 600 400\"")));
    QVERIFY(casing.contains(QStringLiteral("<svg viewBox=\"0 0 300 200\"")));
    QVERIFY(casing.contains(QStringLiteral("Рисунок 2 — Вид А")));
    // a3 is Shaft, which has marks but no pictures.
    QVERIFY(page(QStringLiteral("a3.html"))
                .contains(QStringLiteral("<p class=\"note\">Примечание: Нет изображений сборки.")));
}

// Every address a page uses is a file of the folder: no network, no file
// outside it, so the folder can be copied anywhere and opened offline.
void TestHtmlCatalog::pagesNeedNothingOutsideTheFolder()
{
    // Captures every src and href value. Fragments are cut and percent-encoding decoded before the
    // target is checked.
    const QRegularExpression address(QStringLiteral("(?:src|href)=\"([^\"]*)\""));
    int checked = 0;
    for (const QString &name : QDir(m_html).entryList({QStringLiteral("*.html")})) {
        const QString html = page(name);
        QVERIFY2(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n"
                                                "<meta charset=\"utf-8\">")),
                 qPrintable(name));
        QCOMPARE(html.count(QStringLiteral("<input type=\"search\"")), 1);
        for (const QRegularExpressionMatch &m : address.globalMatch(html)) {
            const QString target =
                QUrl::fromPercentEncoding(m.captured(1).section(u'#', 0, 0).toUtf8());
            // A colon would mean a scheme or a drive, and a leading slash an absolute path.
            QVERIFY2(!target.contains(u':') && !target.startsWith(u'/'), qPrintable(target));
            // An empty target is a link within the same page.
            if (!target.isEmpty())
                QVERIFY2(QFileInfo(m_html + u'/' + target).isFile(), qPrintable(target));
            ++checked;
        }
    }
    // Proves that the pattern found addresses at all.
    QVERIFY(checked > 10);
}

void TestHtmlCatalog::callOutsAndRowsShareTheirPosition()
{
    const QString casing = page(QStringLiteral("a2.html"));
    for (const char *pos : {"1", "7", "12"})
        QVERIFY2(casing.contains(QStringLiteral("<tr data-pos=\"%1\" tabindex=\"0\">")
                                     .arg(QString::fromLatin1(pos))),
                 pos);
    // Each of the three rows carries its position, but only positions 12 and 7 have call-outs, one
    // per '&' line.
    QCOMPARE(casing.count(QStringLiteral("<g class=\"callout\"")), 2);
    QVERIFY(casing.contains(QStringLiteral("<g class=\"callout\" data-pos=\"7\">")));
    QVERIFY(casing.contains(QStringLiteral("<td class=\"n\">Прокладка &lt;А&amp;Б&gt; "
                                           "&quot;x&quot;</td>")));
    // The raw name never appears: it is escaped wherever it is written.
    QVERIFY(!casing.contains(OddName));
    QVERIFY(casing.contains(QStringLiteral("<title>НЦ-50.10.000 Корпус в сборе</title>")));
}

void TestHtmlCatalog::viewMarksLinkToTheirFigure()
{
    const QString casing = page(QStringLiteral("a2.html"));
    // The plane mark names "вид а.jpg" in lower case, yet links to the second figure of its own
    // page.
    QVERIFY(casing.contains(QStringLiteral("<a class=\"plane\" href=\"a2.html#fig-2\">")));
    QVERIFY(casing.contains(QStringLiteral("<figure id=\"fig-2\">")));
}

void TestHtmlCatalog::indexLinksToPositions()
{
    const QString index = page(QStringLiteral("index.html"));
    QVERIFY(index.contains(QStringLiteral("<li class=\"section\" style=\"--depth:1\">Основные "
                                          "узлы</li>")));
    QVERIFY(index.contains(QStringLiteral("<li style=\"--depth:2\"><a href=\"a4.html\">")));
    // The gasket row links to position 7 in figure 1 of a2.
    QVERIFY(index.contains(QStringLiteral(
        "<tr data-index=\"\"><td class=\"d\">А.2</td><td class=\"n\">Прокладка &lt;А&amp;Б&gt; "
        "&quot;x&quot;</td><td><a href=\"a2.html#pos=7\">Рис. 1, поз. 7</a></td><td>6</td></tr>")));
    // A document has no position: its place is the figure.
    QVERIFY(index.contains(QStringLiteral("<td class=\"d\">НЦ-50.10.000 РЭ</td><td "
                                          "class=\"n\">Руководство</td><td><a "
                                          "href=\"a2.html#fig-1\">Рис. 1</a></td>")));
}

// The same things are missing as for the PDF, said in the same words.
void TestHtmlCatalog::missingThingsAsInThePdf()
{
    const PdfCatalogResult pdf =
        writePdfCatalog(m_dir.path(), m_dir.filePath(QStringLiteral("Gen/Каталог.pdf")));
    // Both lists are sorted before comparing, so only their contents count and not the order in
    // which they were found.
    QStringList expected = pdf.problems, got = m_result.problems;
    expected.sort();
    got.sort();
    QCOMPARE(got, expected);
    QCOMPARE(got.size(), 4);
    // Removed so that Gen again holds only the html folder.
    QFile::remove(m_dir.filePath(QStringLiteral("Gen/Каталог.pdf")));
}

void TestHtmlCatalog::oldFolderIsReplacedWhole()
{
    QTemporaryDir dir;
    makeWorkspace(dir.path());
    const QString html = dir.filePath(QStringLiteral("out"));
    QVERIFY(writeHtmlCatalog(dir.path(), html).written);
    // A page the new catalogue does not have: it must be gone after writing again.
    writeBytes(html + QStringLiteral("/a99.html"), "stale page");
    QVERIFY(writeHtmlCatalog(dir.path(), html).written);
    QVERIFY(!QFileInfo::exists(html + QStringLiteral("/a99.html")));
    QVERIFY(QFileInfo(html + QStringLiteral("/index.html")).isFile());
    // No sibling named like the output remains from the replacing.
    QCOMPARE(QDir(dir.path())
                 .entryList({QStringLiteral("*out*")},
                            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("out")});
}

// A folder that is not a catalogue of ours is never replaced: named by
// mistake, it would be deleted with everything in it.
void TestHtmlCatalog::otherFoldersAreNotReplaced_data()
{
    QTest::addColumn<QString>("folder");
    // The empty name targets the workspace itself, and Tree.dat is a file, not a folder. Documents
    // holds an index.html but, unlike the folder in cancelLeavesTheOldFolder(), no catalog.js.
    QTest::newRow("the workspace") << "";
    QTest::newRow("its pictures") << "Pic";
    QTest::newRow("a folder of documents") << "Documents";
    QTest::newRow("a file") << "Tree.dat";
}

void TestHtmlCatalog::otherFoldersAreNotReplaced()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    makeWorkspace(dir.path());
    writeBytes(dir.filePath(QStringLiteral("Documents/index.html")), "my page");
    const QString target = dir.filePath(folder);
    const QStringList before = listing(dir.path());
    QVERIFY_THROWS_EXCEPTION(IpcatError, writeHtmlCatalog(dir.path(), target));
    // The throw happens before anything is touched: the listing is the same, name for name.
    QCOMPARE(listing(dir.path()), before);
}

// Writing again takes over the old catalogue's copy of a picture only while
// it and its source still have the same size and time; whatever changed on
// either side is copied anew.
void TestHtmlCatalog::unchangedPicturesAreTakenOver()
{
    QTemporaryDir dir;
    makeWorkspace(dir.path());
    const QString html = dir.filePath(QStringLiteral("out"));
    const QString source = dir.filePath(QStringLiteral("Pic/") + Casing + u'/' + Casing);
    const QString general = QStringLiteral("_Общий вид.Jpg"), viewA = QStringLiteral("_Вид А.Jpg");
    const QString copies = html + QStringLiteral("/pictures/") + Casing;
    QVERIFY(writeHtmlCatalog(dir.path(), html).written);
    const QDateTime time = QFileInfo(source + general).lastModified();

    // The same bytes but one, same size, written later: copied anew.
    QByteArray changed = readBytes(source + general);
    // XOR with 0x55 changes one byte near the end and keeps the size, so only the later time tells
    // this source apart.
    changed[changed.size() - 10] = char(changed[changed.size() - 10] ^ 0x55);
    writeBytes(source + general, changed);
    {
        QFile touched(source + general);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(time.addSecs(5), QFileDevice::FileModificationTime));
    }
    // The old copy edited where it lies: copied anew from its unchanged source.
    QByteArray edited = readBytes(copies + viewA);
    edited[edited.size() - 10] = char(edited[edited.size() - 10] ^ 0x55);
    writeBytes(copies + viewA, edited);

    QVERIFY(writeHtmlCatalog(dir.path(), html).written);
    for (const QString &name : {general, viewA})
        QCOMPARE(readBytes(copies + name), readBytes(source + name));

    // Unchanged on both sides: the old copy, whatever is in it, is the new one.
    QByteArray marked = readBytes(copies + viewA);
    marked[marked.size() - 10] = char(marked[marked.size() - 10] ^ 0x55);
    writeBytes(copies + viewA, marked);
    const QDateTime same = time.addSecs(-60);
    for (const QString &path : {copies + viewA, source + viewA}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(same, QFileDevice::FileModificationTime));
    }
    QVERIFY(writeHtmlCatalog(dir.path(), html).written);
    QCOMPARE(readBytes(copies + viewA), marked);
}

void TestHtmlCatalog::cancelLeavesTheOldFolder()
{
    QTemporaryDir dir;
    makeWorkspace(dir.path());
    const QString html = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(html));
    writeBytes(html + QStringLiteral("/index.html"), "old catalogue");
    writeBytes(html + QStringLiteral("/catalog.js"), "");
    const auto untouched = [&] {
        QCOMPARE(listing(html), QStringList({"catalog.js", "index.html"}));
        QCOMPARE(readBytes(html + QStringLiteral("/index.html")), QByteArray("old catalogue"));
        QCOMPARE(QDir(dir.path())
                     .entryList({QStringLiteral("*out*")},
                                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("out")});
    };
    int calls = 0;
    const HtmlCatalogResult cancelled =
        writeHtmlCatalog(dir.path(), html, [&](int done, int total) {
            ++calls;
            // Returns false when done reaches total - 1, so with 10 steps the work goes on through
            // step 8 and is cancelled at step 9, the last.
            return done < total - 1;
        });
    // A cancelled run writes nothing, keeps the old folder as it was, and leaves no temporary
    // sibling.
    QVERIFY(!cancelled.written);
    QVERIFY(calls > 1);
    untouched();
}

void TestHtmlCatalog::toolExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // "WS" in any argument is replaced by the real workspace path. Code 0 means written, with
    // problems still printed; code 2 means nothing was written.
    QTest::newRow("written") << QStringList{"html", "WS", "WS/tool-html"} << "WS/tool-html" << 0
                             << "Нет изображений сборки";
    // Without an output argument the tool writes into Gen/html of the workspace.
    QTest::newRow("default folder")
        << QStringList{"html", "WS"} << "WS/Gen/html" << 0 << "не читается";
    QTest::newRow("no tree") << QStringList{"html", "WS/Gen", "WS/x"} << "WS/x" << 2
                             << "нет файла \"Tree.dat\"";
    QTest::newRow("folder in a missing folder")
        << QStringList{"html", "WS", "WS/missing/x"} << "WS/missing/x" << 2
        << "Не удалось создать папку рядом с";
    // An unknown kind prints a usage line naming "ipcat-catalog html".
    QTest::newRow("unknown kind") << QStringList{"xml", "WS"} << "WS/Gen/xml" << 2
                                  << "ipcat-catalog html";
}

void TestHtmlCatalog::toolExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    makeWorkspace(dir.filePath(QStringLiteral("WS")));
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("WS"), dir.filePath(QStringLiteral("WS")));
    int exitCode = -1;
    const QString said = run(arguments, &exitCode);
    QCOMPARE(exitCode, code);
    QVERIFY2(said.contains(message), qPrintable(said));
    // index.html exists exactly when the tool reports success.
    QCOMPARE(QFileInfo(dir.filePath(folder) + QStringLiteral("/index.html")).isFile(), code == 0);
}

void TestHtmlCatalog::mainWindowWritesIntoGen()
{
    ProgramFixture program;
    makeWorkspace(program.baseDir());
    TForm1 *form = program.start();
    seenMessages().clear();
    answerMessageBox(QMessageBox::Ok);
    // The action is found by object name and answered with a single queued Ok.
    form->findChild<QAction *>(QStringLiteral("CatalogHtml1"))->trigger();
    QVERIFY(modalAnswersDone());
    const QString html = program.path(QStringLiteral("Gen/html"));
    QVERIFY(text(html + QStringLiteral("/index.html")).contains(QStringLiteral("Насос НЦ-50")));
    QCOMPARE(seenMessages().size(), 1);
    const QString message = seenMessages().first();
    // The message names the output folder in native separators.
    QVERIFY2(message.contains(QDir::toNativeSeparators(html)), qPrintable(message));
    for (const QString &problem : m_result.problems) {
        const QString relative =
            QString(problem).replace(m_dir.path(), program.path(QString()).chopped(1));
        QVERIFY2(message.contains(relative), qPrintable(message + u'\n' + relative));
    }
}

// The sample catalogue beside the program: every file of it reads, and only
// the assemblies drawn nowhere are reported.
void TestHtmlCatalog::demoCatalogue()
{
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("html"));
    const HtmlCatalogResult result =
        writeHtmlCatalog(QStringLiteral(IPCAT_DEMO_DATA "/workspace"), html);
    QVERIFY(result.written);
    for (const QString &problem : result.problems)
        QVERIFY2(problem.contains(QStringLiteral("Нет изображений")), qPrintable(problem));
    QVERIFY(text(html + QStringLiteral("/index.html"))
                .contains(QStringLiteral("Насос центробежный НЦ-50")));
    // Four copied pictures, plus the "." and ".." entries that QDir::count() includes by default.
    QCOMPARE(QDir(html + QStringLiteral("/pictures")).count(), 4u + 2u);
}

QTEST_MAIN(TestHtmlCatalog)
#include "tst_htmlcatalog.moc"
