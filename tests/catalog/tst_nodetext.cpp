/*
 * Table-driven tests for the small text helpers. These cover splitting a node text into its
 * bar-separated fields and building one, and turning a text into a file-name stem. They also cover
 * deriving the four paths paired with a chosen file, parsing integers strictly, and telling
 * whether an integer is written in plain decimal form. Each row feeds one input and compares the
 * result; for integers the throwing parser is checked against the optional-returning one.
 */
#include "catalog/error.h"
#include "catalog/nodetext.h"
#include "catalog/pairnames.h"
#include "catalog/strtoint.h"

#include <QTest>

class TestNodeText : public QObject
{
    Q_OBJECT
private slots:
    void nodeField_data();
    void nodeField();
    void makeNodeTextReadsBack();
    void renfile_data();
    void renfile();
    void pairNames_data();
    void pairNames();
    void strToInt_data();
    void strToInt();
    void canonical_data();
    void canonical();
};

void TestNodeText::nodeField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    // Fields are numbered from 1, and a field counts only when a bar follows it, so "5|A.01"
    // yields just the first.
    QTest::newRow("entry") << QStringLiteral("5|A.01|Корпус|2|шт|")
                           << QStringList{"5", "A.01", "Корпус", "2", "шт"};
    // Text without bars, such as a section title, has five empty fields.
    QTest::newRow("section") << QStringLiteral("Раздел 1") << QStringList{"", "", "", "", ""};
    QTest::newRow("unterminated") << QStringLiteral("5|A.01") << QStringList{"5", "", "", "", ""};
    QTest::newRow("leading bar") << QStringLiteral("|A|B|C|D|")
                                 << QStringList{"", "A", "B", "C", "D"};
    // Splitting is by bar alone; the sixth piece lies past field 5 and is never read.
    QTest::newRow("bar inside a field")
        << QStringLiteral("1|A|Болт|M6|3|шт|") << QStringList{"1", "A", "Болт", "M6", "3"};
    // Without the final bar the unit field is empty.
    QTest::newRow("no unit bar") << QStringLiteral("1|A|B|2|шт")
                                 << QStringList{"1", "A", "B", "2", ""};
    QTest::newRow("empty") << QString() << QStringList{"", "", "", "", ""};
}

void TestNodeText::nodeField()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(NodeField(text, k), fields.at(k - 1));
}

void TestNodeText::makeNodeTextReadsBack()
{
    const QString text = MakeNodeText("12", "АБВГ.301", "Насос", "1.5", "кг");
    QCOMPARE(text, QStringLiteral("12|АБВГ.301|Насос|1.5|кг|"));
    QCOMPARE(NodeField(text, 5), QStringLiteral("кг"));
    // Five empty fields still give five bars, including the closing one.
    QCOMPARE(MakeNodeText("", "", "", "", ""), QStringLiteral("|||||"));
}

void TestNodeText::renfile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stem");
    // Slash, backslash and bar each become one underscore.
    QTest::newRow("all three") << "A/B\\C|D"
                               << "A_B_C_D";
    // Characters that Windows forbids in file names are replaced one for one, while space, dot and
    // Cyrillic stay.
    QTest::newRow("forbidden on windows") << "АБВ.001 :*?<>\""
                                          << "АБВ.001 ______";
    // CR and LF count as two characters, giving two underscores.
    QTest::newRow("line breaks and tab") << "A\r\nB\tC"
                                         << "A__B_C";
    QTest::newRow("nul") << QString("A") + QChar(0) + "B"
                         << "A_B";
    // Code 1, code 31, DEL and the C1 control U+0085 are replaced as well.
    QTest::newRow("other controls")
        << QString(QChar(1)) + QChar(0x1f) + QChar(0x7f) + QChar(0x85) << "____";
    // All other punctuation, including "%1", passes through unchanged.
    QTest::newRow("kept") << "АБВГ.301-02 (исп. 1), №5 & 'x' [y] {z} %1 +=;,#@!~`$^"
                          << "АБВГ.301-02 (исп. 1), №5 & 'x' [y] {z} %1 +=;,#@!~`$^";
    QTest::newRow("empty") << ""
                           << "";
    // Dots are kept even when they make up the whole stem.
    QTest::newRow("dots stay") << ".."
                               << "..";
}

void TestNodeText::renfile()
{
    QFETCH(QString, text);
    QFETCH(QString, stem);
    QCOMPARE(Renfile(text), stem);
}

void TestNodeText::pairNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("paths"); // catalogSave, sourceSave, catalogLoad, sourceLoad
    // A name ending in ".dat" is used as given for both catalog paths, and its source file adds
    // "x" to it.
    QTest::newRow("with .dat") << "/w/tree.dat"
                               << QStringList{"/w/tree.dat", "/w/tree.datx", "/w/tree.dat",
                                              "/w/tree.datx"};
    // Without the extension, ".dat" is added for saving, while loading uses the chosen name as
    // given.
    QTest::newRow("without") << "/w/tree"
                             << QStringList{"/w/tree.dat", "/w/tree.datx", "/w/tree", ".datx"};
    // Only the file name is searched for ".dat"; folders containing it are left alone.
    QTest::newRow("dat in a folder")
        << "/w/old.dat.bak/tree.dat"
        << QStringList{"/w/old.dat.bak/tree.dat", "/w/old.dat.bak/tree.datx",
                       "/w/old.dat.bak/tree.dat", "/w/old.dat.bak/tree.datx"};
    QTest::newRow("dat in a folder only")
        << "/w/old.dat.bak/tree"
        << QStringList{"/w/old.dat.bak/tree.dat", "/w/old.dat.bak/tree.datx", "/w/old.dat.bak/tree",
                       ".datx"};
    QTest::newRow("folder that starts with dat")
        << "/work.data/tree.dat"
        << QStringList{"/work.data/tree.dat", "/work.data/tree.datx", "/work.data/tree.dat",
                       "/work.data/tree.datx"};
    // Backslashes also separate folders, and the name is cut at its first ".dat", so "t.dat.1"
    // pairs with "t.datx".
    QTest::newRow("backslash folders") << "C:\\a.dat\\t.dat.1"
                                       << QStringList{"C:\\a.dat\\t.dat.1", "C:\\a.dat\\t.datx",
                                                      "C:\\a.dat\\t.dat.1", "C:\\a.dat\\t.datx"};
    QTest::newRow("first occurrence in the name")
        << "/w/t.dat.dat" << QStringList{"/w/t.dat.dat", "/w/t.datx", "/w/t.dat.dat", "/w/t.datx"};
    // The match is case-sensitive, so ".Dat" counts as no extension.
    QTest::newRow("capital .Dat") << "/w/T.Dat"
                                  << QStringList{"/w/T.Dat.dat", "/w/T.Dat.datx", "/w/T.Dat",
                                                 ".datx"};
    // A ".datx" name is used for all four paths.
    QTest::newRow("datx chosen") << "/w/t.datx"
                                 << QStringList{"/w/t.datx", "/w/t.datx", "/w/t.datx", "/w/t.datx"};
}

void TestNodeText::pairNames()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, paths);
    const PairPaths pair = PairNames(chosen);
    QCOMPARE(QStringList({pair.catalogSave, pair.sourceSave, pair.catalogLoad, pair.sourceLoad}),
             paths);
}

void TestNodeText::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << true << 12;
    // Leading spaces are skipped, but a trailing space or a tab makes the text fail.
    QTest::newRow("leading spaces") << "  12" << true << 12;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-7" << true << -7;
    QTest::newRow("zero padded") << "05" << true << 5;
    // Hex is written with "$" or "0x", and a sign may come before either.
    QTest::newRow("dollar hex") << "$A" << true << 10;
    QTest::newRow("0x hex") << "0x1F" << true << 31;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    // Both ends of the 32-bit int range parse; one past the maximum fails rather than wrapping.
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("over max") << "2147483648" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("letters") << "1a" << false << 0;
    QTest::newRow("bare dollar") << "$" << false << 0;
    QTest::newRow("bare 0x") << "0x" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("section text") << "Раздел" << false << 0;
    QTest::newRow("tab") << "\t1" << false << 0;
}

void TestNodeText::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<int> got = tryStrToInt(text);
    QCOMPARE(got.has_value(), ok);
    if (ok) {
        QCOMPARE(*got, value);
        QCOMPARE(StrToInt(text), value);
        return;
    }
    // Every text that tryStrToInt rejects must also make StrToInt throw, quoting the text in its
    // message.
    try {
        StrToInt(text);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestNodeText::canonical_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("canonical");
    // Only the plain decimal form counts; padding, a plus sign, hex, spaces and "-0" do not, even
    // where the value would be the same.
    QTest::newRow("plain") << "10" << true;
    QTest::newRow("negative") << "-3" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("padded") << "05" << false;
    QTest::newRow("plus") << "+5" << false;
    QTest::newRow("hex") << "$A" << false;
    QTest::newRow("spaced") << " 12" << false;
    QTest::newRow("minus zero") << "-0" << false;
}

void TestNodeText::canonical()
{
    QFETCH(QString, text);
    QFETCH(bool, canonical);
    QCOMPARE(isCanonicalInt(text), canonical);
}

QTEST_APPLESS_MAIN(TestNodeText)
#include "tst_nodetext.moc"
