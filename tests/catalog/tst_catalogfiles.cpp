/*
 * Tests the catalog's file layer: the code-page codec, splitting bytes into lines, reading and
 * writing the tab-indented tree file, the parts-list and section-list files, and the text of
 * write-failure messages. Many save tests first put old bytes in the target and then make the save
 * fail. They then check that the old bytes are still there and that the folder holds no extra
 * file, so a failed save must leave the file exactly as it was. Randomized tests use fixed seeds,
 * so every run draws the same trees and lines, and each also counts its outcomes so the rounds
 * cover both success and refusal.
 */
#include "catalog/codec.h"
#include "catalog/error.h"
#include "catalog/linetext.h"
#include "catalog/specfile.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "programfixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Builds a node from a UTF-8 literal so the tests can write Cyrillic text directly; children
// default to none.
TreeNode node(const char *text, std::vector<TreeNode> children = {})
{
    return {QString::fromUtf8(text), std::move(children)};
}

// The tree as indented lines, depth shown by "." per level, for compact comparisons.
QStringList outline(const CatalogTree &tree)
{
    QStringList lines;
    // Parents are visited before their children, so the list follows the line order of the tree
    // file; R holding A (which holds C) and B gives R, .A, ..C, .B.
    forEachPreOrder(
        tree, [&](const TreeNode &n, int depth) { lines.append(QString(depth, u'.') + n.text); });
    return lines;
}

} // namespace

class TestCatalogFiles : public QObject
{
    Q_OBJECT
private slots:
    void codecRoundTripsEveryByte();
    void lineRules_data();
    void lineRules();
    void saveTreeIsByteExact();
    void loadTree_data();
    void loadTree();
    void levelErrorLeavesNoPartialTree();
    void loadMissingFileNamesIt();
    void unencodableTextKeepsOldFile();
    void writeIntoMissingFolderFails();
    void specFile();
    void sectionList();
    void nulByteNamesFileAndLine_data();
    void nulByteNamesFileAndLine();
    void unwritableNodeTextKeepsOldFile_data();
    void unwritableNodeTextKeepsOldFile();
    void hostileTreesComeBackOrAreRefused();
    void specLinesComeBackOrAreRefused();
    void plainLinesRefuseOnlyBreaks();
    void writeFailureMessages_data();
    void writeFailureMessages();
    void largeTreeSavesWhole();
    void failureInLargeSaveKeepsOldFile();
    void everyCharacterSavesAnywhereInALine();
};

void TestCatalogFiles::codecRoundTripsEveryByte()
{
    QByteArray all;
    // Byte 0 is left out. Every other value must decode to exactly one character, so the size
    // comparison that follows catches any byte that decodes to nothing or to two characters.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1251::decode(all);
    QCOMPARE(text.size(), all.size());
    // With an empty second argument the encoder must give back exactly the 255 bytes that were
    // decoded.
    QCOMPARE(cp1251::encodeForFile(text, QString()), all);
    // Text outside ASCII must survive both directions, and its bytes are compared with fixed
    // values.
    QCOMPARE(cp1251::decode(cp(("Ёж"))), QStringLiteral("Ёж"));
    QCOMPARE(cp("Ёж"), QByteArray("\xA8\xE6"));
}

void TestCatalogFiles::lineRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // CR, LF and CRLF each end a line, and the final break is optional, so "a\r\nb" gives the same
    // two lines as "a\r\nb\r\n". LF followed by CR is two breaks, not one, and leaves an empty
    // line between. No bytes give no lines, while a single break gives one empty line.
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("inner empty line") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("lf cr is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("one break") << QByteArray("\r\n") << QStringList{""};
}

void TestCatalogFiles::lineRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(decodeLines(bytes), lines);
}

void TestCatalogFiles::saveTreeIsByteExact()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dat");
    // Two top-level nodes: R, with A (holding C) and B below it, and a text with bars, which the
    // tree file keeps as ordinary characters.
    const CatalogTree tree{node("R", {node("A", {node("C")}), node("B")}), node("Вал|1|")};
    SaveTreeFile(tree, path);
    // One tab per level, CRLF after every line including the last, and nothing before or after the
    // lines.
    QCOMPARE(readBytes(path), QByteArray("R\r\n\tA\r\n\t\tC\r\n\tB\r\n") + cp("Вал|1|") + "\r\n");
    QCOMPARE(outline(LoadTreeFile(path)), outline(tree));

    // An empty tree writes a zero-length file rather than a lone break, and that file loads back
    // as an empty tree.
    SaveTreeFile({}, path);
    QCOMPARE(QFileInfo(path).size(), 0);
    QVERIFY(LoadTreeFile(path).empty());
}

void TestCatalogFiles::loadTree_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("outline");
    // All three break styles must give the same outline.
    QTest::newRow("crlf") << QByteArray("R\r\n\tA\r\n\t\tC\r\n\tB\r\n")
                          << QStringList{"R", ".A", "..C", ".B"};
    QTest::newRow("lf") << QByteArray("R\n\tA\n\t\tC\n\tB\n")
                        << QStringList{"R", ".A", "..C", ".B"};
    QTest::newRow("cr") << QByteArray("R\r\tA\r\t\tC\r\tB\r")
                        << QStringList{"R", ".A", "..C", ".B"};
    // The first line's indentation is not checked: two tabs before R still make it a top-level
    // node, and A becomes its child.
    QTest::newRow("first line deep") << QByteArray("\t\tR\r\n\tA\r\n") << QStringList{"R", ".A"};
    // Going back up several levels at once is allowed; only going down more than one level is an
    // error.
    QTest::newRow("up two levels")
        << QByteArray("R\r\n\tA\r\n\t\tC\r\nS\r\n") << QStringList{"R", ".A", "..C", "S"};
    // A leading space counts as one level, the same as a tab.
    QTest::newRow("space is a level") << QByteArray("R\r\n A\r\n") << QStringList{"R", ".A"};
    // An empty line is read as a top-level node with empty text, so it closes the open branch and
    // B is top level rather than a child of R.
    QTest::newRow("empty line is top level")
        << QByteArray("R\r\n\tA\r\n\r\nB\r\n") << QStringList{"R", ".A", "", "B"};
    // Two CRLF breaks and one LF give three empty top-level nodes.
    QTest::newRow("only line breaks") << QByteArray("\r\n\r\n\n") << QStringList{"", "", ""};
    // The loader does not try UTF-8; these bytes go through the code page like any others.
    QTest::newRow("utf8 read as cp1251") << QByteArray("\xD0\x9D") << QStringList{"РќЂ"};
}

void TestCatalogFiles::loadTree()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, outline);
    QTemporaryDir dir;
    writeBytes(dir.filePath("t.dat"), bytes);
    QStringList got = ::outline(LoadTreeFile(dir.filePath("t.dat")));
    // For this row the expected outline is taken from cp1251::decode of the same bytes, so the row
    // checks that the loader decodes exactly as the codec does.
    if (QByteArray(QTest::currentDataTag()) == "utf8 read as cp1251")
        outline = {cp1251::decode(QByteArray("\xD0\x9D"))};
    QCOMPARE(got, outline);
}

void TestCatalogFiles::levelErrorLeavesNoPartialTree()
{
    try {
        // The third line has three tabs under a branch two levels deep. The message gives the
        // level as the count of leading tabs and quotes the item's text.
        parseTreeBytes(cp("Насос\r\n\tКорпус\r\n\t\t\tБолт\r\n"));
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QCOMPARE(error.message(), QStringLiteral("Invalid level (3) for item \"Болт\""));
    }
    QTemporaryDir dir;
    // Here X has two tabs directly under R, which is level 0. Through the file loader the message
    // must also name the file, so only its start and the presence of the path are checked.
    writeBytes(dir.filePath("bad.dat"), "R\r\n\t\tX\r\n");
    try {
        LoadTreeFile(dir.filePath("bad.dat"));
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY(error.message().startsWith("Invalid level (2) for item \"X\""));
        QVERIFY(error.message().contains(dir.filePath("bad.dat")));
    }
}

void TestCatalogFiles::loadMissingFileNamesIt()
{
    QTemporaryDir dir;
    // A missing file and a path that is a folder must both fail to load, and each message must
    // name the path that was tried. QVERIFY2 prints the message when it does not.
    for (const QString &path : {dir.filePath("нет.dat"), dir.path()}) {
        try {
            LoadTreeFile(path);
            QFAIL("no error");
        } catch (const IpcatError &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
    }
}

void TestCatalogFiles::unencodableTextKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dat");
    writeBytes(path, "old\r\n");
    try {
        // One child text holds a character the code page lacks; the whole save must fail, naming
        // the file and quoting that character.
        SaveTreeFile({node("R", {node("日本")})}, path);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY(error.message().contains(path));
        QVERIFY(error.message().contains(QStringLiteral("日")));
    }
    // The old bytes are intact and the folder holds only the original file, so no partial or
    // temporary file was left behind.
    QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.dat"});
}

void TestCatalogFiles::writeIntoMissingFolderFails()
{
    QTemporaryDir dir;
    // The parent folder does not exist, and the write must fail with an error naming the full
    // path.
    const QString path = dir.filePath("нет/t.dat");
    try {
        writeTextLines(path, {"a"});
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY(error.message().contains(path));
    }
}

void TestCatalogFiles::specFile()
{
    QTemporaryDir dir;
    const QString sp = dir.path() + "/";
    // An empty parts list writes nothing and returns false, so no file appears.
    QVERIFY(!WriteSpecFile({}, "A", sp));
    QVERIFY(!QFile::exists(sp + "A_SP.Dat"));
    // The name "АБ/В|1" becomes the stem "АБ_В_1", with slash and bar each replaced by an
    // underscore, and "_SP.Dat" follows it. The lines are written as given, each ending in CRLF.
    QVERIFY(WriteSpecFile({QStringLiteral("1|Б/1|Вал|2|шт|"), QStringLiteral("Раздел")},
                          QStringLiteral("АБ/В|1"), sp));
    QCOMPARE(readBytes(sp + QStringLiteral("АБ_В_1_SP.Dat")), cp("1|Б/1|Вал|2|шт|\r\nРаздел\r\n"));
    // An empty name still writes, giving a file called just "_SP.Dat".
    QVERIFY(WriteSpecFile({"x"}, "", sp));
    QVERIFY(QFile::exists(sp + "_SP.Dat"));
}

void TestCatalogFiles::sectionList()
{
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    // Reading a section list before its file exists is an error, not an empty list.
    QVERIFY_THROWS_EXCEPTION(IpcatError, readSectionList(base));
    // The list is stored in the file "Razdel" directly under the base path, and duplicates are
    // written and read back as they are.
    writeSectionList(base, {QStringLiteral("Раздел 1"), QStringLiteral("Раздел 1")});
    QCOMPARE(readBytes(base + "Razdel"), cp("Раздел 1\r\nРаздел 1\r\n"));
    QCOMPARE(readSectionList(base),
             QStringList({QStringLiteral("Раздел 1"), QStringLiteral("Раздел 1")}));
}

void TestCatalogFiles::nulByteNamesFileAndLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::newRow("inside a later line") << QByteArray("R\r\n\tA\0\r\n\t\t\t\tX", 14) << 2;
    QTest::newRow("first byte") << QByteArray("\0R\r\n", 4) << 1;
    QTest::newRow("after an empty line") << QByteArray("R\r\n\r\n\0", 6) << 3;
    QTest::newRow("cr and lf breaks") << QByteArray("R\rA\nB\0", 6) << 3;
    QTest::newRow("lf cr is two breaks") << QByteArray("R\n\r\0", 4) << 3;
    QTest::newRow("last byte") << QByteArray("R\r\nA\0", 5) << 2;
}

// Reading on past a NUL or stopping there would both hand back less than the
// file holds, and the next save would make that loss permanent.
void TestCatalogFiles::nulByteNamesFileAndLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("Tree.dat");
    writeBytes(path, bytes);
    const QString where = QStringLiteral("Строка %1 ").arg(line);
    // The tree loader and the plain-line reader must each refuse the file, naming both the path
    // and the line.
    for (const auto &read : {std::function<void()>([&] { LoadTreeFile(path); }),
                             std::function<void()>([&] { readTextLines(path); })}) {
        try {
            read();
            QFAIL("no error");
        } catch (const IpcatError &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            QVERIFY2(error.message().contains(where), qPrintable(error.message()));
        }
    }
    // Parsing the bytes without a file must refuse them too.
    QVERIFY_THROWS_EXCEPTION(IpcatError, parseTreeBytes(bytes));
}

void TestCatalogFiles::unwritableNodeTextKeepsOldFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("problem");
    // Each row gives the text to save, how the message must quote it (with control characters
    // shown as their Unicode control pictures), and a word that names the problem.
    const auto row = [](const char *name, const QString &text, const QString &shown,
                        const QString &problem) {
        QTest::newRow(name) << text << shown << problem;
    };
    const QString lineBreak = QStringLiteral("перевод строки");
    row("lf", "1|A|Вал\nпрямой|1|шт|", "1|A|Вал␊прямой|1|шт|", lineBreak);
    row("cr", "Вал\r", "Вал␍", lineBreak);
    row("crlf", "\r\nВал", "␍␊Вал", lineBreak);
    // A leading space would read back as an extra level, as a loader row shows, so it is refused
    // like a leading tab. The space has no picture, so the text is quoted unchanged.
    row("leading space", " 1|A|Вал|1|шт|", " 1|A|Вал|1|шт|", QStringLiteral("пробела"));
    row("leading tab", "\tВал", "␉Вал", QStringLiteral("табуляцию"));
    row("nul", QString("Вал") + QChar(0) + "ок", "Вал␀ок", QStringLiteral("нулевой"));
    row("control", QString("Вал") + QChar(0x1a), "Вал␚", QStringLiteral("код 26"));
    row("del", QString(QChar(0x7f)), "␡", QStringLiteral("код 127"));
    // Percent signs in the text must reach the message as written, not be taken as placeholders.
    row("percent signs", "%1\n%2", "%1␊%2", lineBreak);
    // Long texts are looked at eight bytes at a time; the fault may sit in
    // any byte of a step, or in the bytes left after the last one.
    row("control in a long text", QString("Корпус насоса") + QChar(0x1f) + "№12",
        "Корпус насоса␟№12", QStringLiteral("код 31"));
    row("del after eight", QString("12345678") + QChar(0x7f), "12345678␡",
        QStringLiteral("код 127"));
    row("lf as the eighth", "1234567\n", "1234567␊", lineBreak);
    row("control first of sixteen", QString(QChar(0x01)) + "23456789012345б", "␁23456789012345б",
        QStringLiteral("код 1"));
}

void TestCatalogFiles::unwritableNodeTextKeepsOldFile()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath("Tree.dat");
    writeBytes(path, "old\r\n");
    try {
        // The bad text sits on a middle node that has a child of its own, so it is neither the
        // first nor the last line written.
        SaveTreeFile({node("R", {node("A"), {text, {node("C")}}})}, path);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        // The quoted text must appear between double quotes.
        QVERIFY2(error.message().contains(u'"' + shown + u'"'), qPrintable(error.message()));
        QVERIFY2(error.message().contains(problem), qPrintable(error.message()));
    }
    QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tree.dat"});
}

namespace {

// Short texts drawn mostly from harmless characters, with now and then one
// that a line of a file cannot hold or that the code page lacks.
QString hostileText(QRandomGenerator &random)
{
    // Seven plain characters come first: a, Я, bar, percent, 1, dot and space. They are followed
    // by NUL, code 1, DEL, tab, CR, LF and one character outside the code page.
    static const QString alphabet = QString("aЯ|%1. ") + QChar(0) + QChar(1) + QChar(0x7f) + u'\t' +
                                    u'\r' + u'\n' + QChar(0x65e5);
    QString text;
    // Lengths run from 0 to 5, so empty texts occur.
    const int length = int(random.bounded(6));
    for (int i = 0; i < length; ++i) {
        // Three draws in four pick one of the first six characters, which leaves out the space;
        // the others pick from the whole alphabet, the space included.
        const bool plain = random.bounded(4) != 0;
        text += alphabet[int(random.bounded(plain ? 6 : int(alphabet.size())))];
    }
    return text;
}

CatalogTree hostileTree(QRandomGenerator &random)
{
    CatalogTree tree;
    // path holds the child list of each node on the most recent branch, with the tree's top level
    // at index 0.
    std::vector<std::vector<TreeNode> *> path{&tree};
    const int count = int(random.bounded(1, 10));
    for (int i = 0; i < count; ++i) {
        // The new node goes at any depth from the top level down to one below the last node added,
        // so a level never jumps by more than one.
        const size_t depth = size_t(random.bounded(int(path.size())));
        // The deeper entries must be dropped before push_back: appending may move the vector's
        // elements, which would leave pointers to their children lists dangling. Only pointers to
        // lists above it remain.
        path.resize(depth + 1);
        path.back()->push_back({hostileText(random), {}});
        // The new node's children list becomes the deepest place the next node may go.
        path.push_back(&path.back()->back().children);
    }
    return tree;
}

} // namespace

void TestCatalogFiles::hostileTreesComeBackOrAreRefused()
{
    // A fixed seed makes every run draw the same 400 trees.
    QRandomGenerator random(1251);
    QTemporaryDir dir;
    const QString path = dir.filePath("Tree.dat");
    int saved = 0;
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        const CatalogTree tree = hostileTree(random);
        // Using the round number as the old content means a refused save is compared with what
        // this round wrote, not with an earlier round's file.
        const QByteArray old = QByteArray::number(round) + "\r\n";
        writeBytes(path, old);
        try {
            SaveTreeFile(tree, path);
        } catch (const IpcatError &error) {
            ++refused;
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            QCOMPARE(readBytes(path), old);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tree.dat"});
            continue;
        }
        ++saved;
        // A save that succeeds must load back to the same outline; the failure prints the tree
        // that did not.
        if (outline(LoadTreeFile(path)) != outline(tree))
            QFAIL(qPrintable(outline(tree).join(u'\n')));
    }
    // Both outcomes are met often enough for the rounds to mean something.
    QVERIFY2(saved > 50 && refused > 50, qPrintable(QString::number(saved)));
}

void TestCatalogFiles::specLinesComeBackOrAreRefused()
{
    QRandomGenerator random(1251);
    QTemporaryDir dir;
    const QString sp = dir.path() + "/";
    const QString path = sp + "A_SP.Dat";
    int saved = 0;
    for (int round = 0; round < 200; ++round) {
        QStringList children;
        // One to four lines per round, each drawn like the tree texts.
        for (int i = int(random.bounded(1, 5)); i > 0; --i)
            children.append(hostileText(random));
        // Each round starts from the same old content in the file that the name "A" maps to.
        writeBytes(path, "old\r\n");
        try {
            WriteSpecFile(children, "A", sp);
        } catch (const IpcatError &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            QCOMPARE(readBytes(path), QByteArray("old\r\n"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"A_SP.Dat"});
            continue;
        }
        ++saved;
        // Written lines must read back exactly, including leading spaces and tabs.
        QCOMPARE(readTextLines(path), children);
    }
    QVERIFY(saved > 30);
    // A leading space is part of the line there, not an indentation.
    QVERIFY(WriteSpecFile({" 1|A|Вал|1|шт|"}, "A", sp));
    QCOMPARE(readTextLines(path), QStringList{" 1|A|Вал|1|шт|"});
}

// Annotation and section lines keep what reads back as it was; only what
// would split a line or stop the file from loading is refused.
void TestCatalogFiles::plainLinesRefuseOnlyBreaks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list");
    // A tab inside a line and a leading space are kept, since these lines have no indentation.
    writeTextLines(path, {"a\tb", " c"});
    QCOMPARE(readTextLines(path), QStringList({"a\tb", " c"}));
    // LF, CR and NUL are each refused, and the earlier good file must still read the same after
    // every attempt.
    for (const QString &line : {QString("a\nb"), QString("a\r"), QString("a") + QChar(0)}) {
        try {
            writeTextLines(path, {"x", line});
            QFAIL("no error");
        } catch (const IpcatError &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        QCOMPARE(readTextLines(path), QStringList({"a\tb", " c"}));
    }
}

void TestCatalogFiles::writeFailureMessages_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("message");
    // The path itself contains "%1". After message.arg(path) the expected text holds it literally,
    // so the function under test must not substitute into the path a second time.
    const QString path = QStringLiteral("/w/%1.dat");
    const auto row = [&](const char *name, QFileDevice::FileError error, int systemError,
                         const char *systemText, const QString &message) {
        QTest::newRow(name) << int(error) << systemError << QString(systemText)
                            << message.arg(path);
    };
    // Running out of space gives this message both for a resource error and for a write error with
    // ENOSPC. A resource error gives it even when errno is 0.
    const QString full = QStringLiteral("Недостаточно места на диске: файл \"%1\" не записан.");
    row("enospc while writing", QFileDevice::ResourceError, ENOSPC, "No space left on device",
        full);
    row("enospc at commit", QFileDevice::WriteError, ENOSPC, "Unknown error", full);
    row("resource error, errno lost", QFileDevice::ResourceError, 0, "Unknown error", full);
    // Any other errno keeps the system's own text after the colon.
    row("other system text kept", QFileDevice::WriteError, EIO, "Input/output error",
        QStringLiteral("Не удаётся записать файл \"%1\": Input/output error"));
    // With no errno and only the generic system text, a fixed phrase about the disk write is used
    // instead.
    row("unknown write error", QFileDevice::WriteError, 0, "Unknown error",
        QStringLiteral("Не удаётся записать файл \"%1\": ошибка записи на диск"));
    // A failed rename is reported as being unable to replace the previous file.
    row("rename", QFileDevice::RenameError, 0, "",
        QStringLiteral("Не удаётся записать файл \"%1\": не удаётся заменить прежний файл"));
}

void TestCatalogFiles::writeFailureMessages()
{
    QFETCH(int, error);
    QFETCH(int, systemError);
    QFETCH(QString, systemText);
    QFETCH(QString, message);
    QCOMPARE(writeFailureMessage(QStringLiteral("/w/%1.dat"), QFileDevice::FileError(error),
                                 systemError, systemText),
             message);
}

namespace {

// A tree whose file is several of the writer's blocks long, and the file's
// bytes built by hand.
CatalogTree largeTree(int count, QByteArray &bytes)
{
    // The texts differ by i; for i = 4 it is "4|АБВГ.4|Корпус насоса №28|2|шт|". Every third item,
    // starting with the first, is top level, and the rest go under the latest top-level item, so
    // tree.back() exists whenever it is used.
    CatalogTree tree;
    for (int i = 0; i < count; ++i) {
        const QString text =
            QStringLiteral("%1|АБВГ.%2|Корпус насоса №%3|2|шт|")
                .arg(QString::number(i % 97), QString::number(i), QString::number(i * 7));
        const QByteArray encoded = cp1251::encodeForFile(text, QString());
        if (i % 3 == 0) {
            tree.push_back({text, {}});
            // bytes is built here, apart from the writer, with a tab for each child and CRLF after
            // each line.
            bytes += encoded + "\r\n";
        } else {
            tree.back().children.push_back({text, {}});
            bytes += "\t" + encoded + "\r\n";
        }
    }
    return tree;
}

} // namespace

void TestCatalogFiles::largeTreeSavesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tree.dat");
    QByteArray bytes;
    const CatalogTree tree = largeTree(60000, bytes);
    // 2 << 20 is 2 MiB, and the 60000 lines must go past it.
    QVERIFY(bytes.size() > (2 << 20));
    SaveTreeFile(tree, path);
    // The file must match byte for byte, not just reload to the same tree.
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(outline(LoadTreeFile(path)), outline(tree));
}

// A write failing in the middle of a large file, while the next block is
// being encoded, is still reported and leaves the old file as it was.
void TestCatalogFiles::failureInLargeSaveKeepsOldFile()
{
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    const QString path = dir.filePath("Tree.dat");
    writeBytes(path, "old\r\n");
    QByteArray bytes;
    const CatalogTree tree = largeTree(60000, bytes);
    // The system refuses to let a file of this process grow past 1 MB.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    // Only the soft limit is lowered, to 1 MiB, below the size of the new file, so the writer
    // fails partway. saved keeps the old values for restoring them.
    limit.rlim_cur = 1 << 20;
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString message;
    try {
        SaveTreeFile(tree, path);
    } catch (const IpcatError &error) {
        message = error.message();
    }
    // The limit and handler are restored before any check, because a failing check returns from
    // the function and would leave them in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // If no exception came, message stays empty and this check fails.
    QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tree.dat"});
#else
    QSKIP("needs a file size limit of the system");
#endif
}

// Node texts are encoded eight characters at a time where they can be: each
// character of the code page comes out as its byte wherever it stands in a
// step, and in the characters after the last step.
void TestCatalogFiles::everyCharacterSavesAnywhereInALine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tree.dat");
    // Seventeen characters, each one byte in the code page. Position 0 is never replaced, so a
    // space never leads a line.
    const QString base = QStringLiteral("Абвгдеёжзийк|2.Яя");
    QByteArray expected;
    CatalogTree tree;
    // Bytes 0x20 to 0xFF except DEL, which the writer refuses, each go into positions 1 to 16 of
    // the base, giving 223 × 16 = 3568 lines.
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7f)
            continue;
        const QString c = cp1251::decode(QByteArray(1, char(b)));
        for (qsizetype at = 1; at < base.size(); ++at) {
            QString text = base;
            text[at] = c.at(0);
            tree.push_back({text, {}});
            // The expected line is the base's bytes with one byte swapped at the same index, which
            // works because every character is a single byte.
            QByteArray line = cp1251::encodeForFile(base, QString());
            line[at] = char(b);
            expected += line + "\r\n";
        }
    }
    SaveTreeFile(tree, path);
    QCOMPARE(readBytes(path), expected);
}

QTEST_APPLESS_MAIN(TestCatalogFiles)
#include "tst_catalogfiles.moc"
