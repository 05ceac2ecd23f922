/*
 * Builds a consistent catalogue in memory and writes it into a fresh CatalogFixture workspace as a
 * tree, parts lists, pictures and annotation files. It then compares what checkCatalog reports,
 * turned into text by findingLine. Each seeded fault edits the in-memory catalogue before it is
 * written and must give exactly its listed lines, both alone and all together in a fixed order.
 * Further tests cover the finding fields, a damaged parts list, letter case in file names, a
 * missing tree, and the command-line tool's output and exit codes.
 */
#include "catalog/catalogcheck.h"
#include "catalog/error.h"
#include "catalogfixture.h"

#include <QMap>
#include <QProcess>
#include <QTest>
#include <functional>

namespace {

// A consistent catalogue: every assembly's parts list is its tree children,
// every position is called out, every view mark has its picture. Stems "А"
// and "А_Б" both claim "А_Б_..." by prefix, which the check must tell apart.
struct Catalogue {
    // Keys are designations, and each value holds the child rows as
    // "position|designation|name|quantity|unit|". A row whose designation has no key, such as
    // "Болт М8", is a leaf. The "А РЭ" row has no position and needs no call-out.
    QMap<QString, QStringList> children{
        {QStringLiteral("А"),
         {QStringLiteral("1|А.01|Узел|1|шт|"), QStringLiteral("2|Болт М8|Болт|4|шт|"),
          QStringLiteral("|А РЭ|Руководство|1|экз|"), QStringLiteral("3|А_Б|Кронштейн|1|шт|")}},
        {QStringLiteral("А.01"),
         {QStringLiteral("1|А.01.01|Деталь|1|шт|"), QStringLiteral("2|Болт М8|Болт|2|шт|")}},
        {QStringLiteral("А_Б"), {QStringLiteral("1|А_Б.01|Планка|1|шт|")}}};
    // The parts lists start as copies of the tree children, so every list matches its node. This
    // initializer depends on children being declared above it.
    QMap<QString, QStringList> parts = children;
    // Each stem and suffix pair becomes Pic/stem/stem_suffix.Jpg. The А_Б general view must stay
    // last, because the no-general-view fault removes the last pair.
    QList<QPair<QString, QString>> pictures{{QStringLiteral("А"), QStringLiteral("Общий вид")},
                                            {QStringLiteral("А"), QStringLiteral("Вид В")},
                                            {QStringLiteral("А.01"), QStringLiteral("Общий вид")},
                                            {QStringLiteral("А_Б"), QStringLiteral("Общий вид")}};
    // Each key is the stem_suffix of the picture the file marks up. Position 2 of А is called out
    // on two pictures without any finding. The plane mark points to the existing А_Вид В.Jpg.
    QMap<QString, QStringList> annotations{
        {QStringLiteral("А_Общий вид"),
         {callout(QStringLiteral("1")), callout(QStringLiteral("2")),
          QStringLiteral("!10*20*30*40*1*В@А_Вид В.Jpg"), callout(QStringLiteral("3"))}},
        {QStringLiteral("А_Вид В"), {callout(QStringLiteral("2"))}},
        {QStringLiteral("А.01_Общий вид"),
         {callout(QStringLiteral("1")), callout(QStringLiteral("2"))}},
        {QStringLiteral("А_Б_Общий вид"), {callout(QStringLiteral("1"))}}};

    // Writes the node indented by depth tabs, then recurses into the rows listed under its
    // designation, the second "|" field. For a leaf, QMap::value returns an empty list. For
    // "|А|Изделие А|1|шт|" at depth 1, the children of "А" follow at depth 2 and those of "А.01"
    // at depth 3.
    void addTreeLines(QStringList &lines, const QString &nodeText, int depth) const
    {
        lines.append(QString(depth, u'\t') + nodeText);
        const QString designation = nodeText.section(u'|', 1, 1);
        for (const QString &child : children.value(designation))
            addTreeLines(lines, child, depth + 1);
    }

    // The tree file starts with an unindented "Изделие" line. Every key of parts gets a file, even
    // a key with no tree node, which is how orphan-spec is seeded.
    void write(CatalogFixture &fixture) const
    {
        QStringList tree{QStringLiteral("Изделие")};
        addTreeLines(tree, QStringLiteral("|А|Изделие А|1|шт|"), 1);
        fixture.tree(tree);
        for (auto it = parts.cbegin(); it != parts.cend(); ++it)
            fixture.partsList(it.key(), it.value());
        for (const auto &[stem, suffix] : pictures)
            fixture.picture(stem, suffix);
        for (auto it = annotations.cbegin(); it != annotations.cend(); ++it)
            fixture.annotation(it.key(), it.value());
    }
};

using Fault = std::function<void(Catalogue &)>;

// One seeded fault of each kind and the findings it must give, no more.
struct SeededFault {
    const char *name;
    Fault seed;
    // The exact lines checkCatalog must give for this fault alone, in order.
    QStringList findings;
};

QList<SeededFault> seededFaults()
{
    // Adds the row to the tree and to the parts list together, so only the intended fault differs.
    const auto add = [](Catalogue &c, const QString &stem, const QString &line) {
        c.children[stem].append(line);
        c.parts[stem].append(line);
    };
    return {
        {"no-callout",
         [](Catalogue &c) { c.annotations[QStringLiteral("А.01_Общий вид")].removeLast(); },
         {QStringLiteral("no-callout\tА.01\t2")}},
        {"no-row",
         [](Catalogue &c) { c.annotations[QStringLiteral("А_Вид В")].append(callout("7")); },
         {QStringLiteral("no-row\tА\tА_Вид В.Jpg: 7")}},
        {"duplicate-position",
         [=](Catalogue &c) {
             add(c, QStringLiteral("А.01"), QStringLiteral("2|Шайба 8|Шайба|2|шт|"));
         },
         {QStringLiteral("duplicate-position\tА.01\t2")}},
        {"name-differs",
         [](Catalogue &c) {
             // Index 1 is the bolt row, and А keeps the name "Болт" for the same designation. The
             // finding lists this list's name first.
             c.children[QStringLiteral("А.01")][1] = QStringLiteral("2|Болт М8|Болт М8х20|2|шт|");
             c.parts[QStringLiteral("А.01")][1] = QStringLiteral("2|Болт М8|Болт М8х20|2|шт|");
         },
         {QStringLiteral("name-differs\tА.01\tБолт М8: Болт М8х20 | Болт")}},
        {"missing-view",
         [](Catalogue &c) {
             c.annotations[QStringLiteral("А_Общий вид")].append(
                 QStringLiteral("$10*20*30*40*1*Г@А_Г.Jpg"));
         },
         {QStringLiteral("missing-view\tА\tА_Общий вид.Jpg: А_Г.Jpg")}},
        {"orphan-annotation",
         [](Catalogue &c) {
             // One orphan file has a call-out and the other is empty; both are reported. "А_Б_Вид
             // Е" is counted under А_Б, not under А.
             c.annotations[QStringLiteral("А_Разрез Д")] = {callout("1")};
             c.annotations[QStringLiteral("А_Б_Вид Е")] = {};
         },
         {QStringLiteral("orphan-annotation\tА\tА_Разрез Д.Dat"),
          QStringLiteral("orphan-annotation\tА_Б\tА_Б_Вид Е.Dat")}},
        {"no-spec",
         [=](Catalogue &c) {
             // Е is called out, so А gets no call-out finding. It has tree children but no parts
             // list, and, unlike the orphan Д, no missing general view is reported for it.
             add(c, QStringLiteral("А"), QStringLiteral("4|Е|Опора|1|шт|"));
             c.annotations[QStringLiteral("А_Общий вид")].append(callout("4"));
             c.children[QStringLiteral("Е")] = {QStringLiteral("1|Е.01|Лапа|1|шт|")};
         },
         {QStringLiteral("no-spec\tЕ\tЕ_SP.Dat")}},
        {"stale-spec",
         [](Catalogue &c) {
             c.parts[QStringLiteral("А.01")][0] = QStringLiteral("1|А.01.01|Деталь|2|шт|");
         },
         {QStringLiteral("stale-spec\tА.01\tА.01_SP.Dat")}},
        {"orphan-spec",
         [](Catalogue &c) {
             // A parts list with no tree node also lacks a general view, hence two lines.
             c.parts[QStringLiteral("Д")] = {QStringLiteral("1|Д.01|Деталь|1|шт|")};
         },
         {QStringLiteral("orphan-spec\tД\tД_SP.Dat"),
          QStringLiteral("no-general-view\tД\tД_Общий вид.Jpg")}},
        {"no-general-view",
         [](Catalogue &c) {
             // Swaps the А_Б general view for another view and moves its annotation with it, so
             // only the general view is missing.
             c.pictures.removeLast();
             c.pictures.append({QStringLiteral("А_Б"), QStringLiteral("Вид Ж")});
             c.annotations[QStringLiteral("А_Б_Вид Ж")] =
                 c.annotations.take(QStringLiteral("А_Б_Общий вид"));
         },
         {QStringLiteral("no-general-view\tА_Б\tА_Б_Общий вид.Jpg")}},
        {"unreadable",
         [](Catalogue &c) { c.annotations[QStringLiteral("А_Вид В")].prepend("&x*1*2*3*9"); },
         {QStringLiteral(
             "unreadable\tА\tА_Вид В.Dat, строка 1: 'x' is not a valid integer value")}},
    };
}

QStringList lines(const QList<CheckFinding> &findings)
{
    QStringList result;
    for (const CheckFinding &finding : findings)
        result.append(findingLine(finding));
    return result;
}

// The fixture's temporary folder goes when it leaves scope, so the findings become text before
// returning.
QStringList check(const Catalogue &catalogue)
{
    CatalogFixture fixture;
    catalogue.write(fixture);
    return lines(checkCatalog(fixture.root()));
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestCatalogCheck : public QObject
{
    Q_OBJECT
private slots:
    void consistentCatalogueHasNoFindings();
    void eachSeededFaultIsFoundAlone_data();
    void eachSeededFaultIsFoundAlone();
    void allSeededFaultsTogether();
    void findingsTellWhereToGo();
    void damagedPartsListIsAFinding();
    void lettersCaseOfNamesIsIgnored();
    void noTreeIsAnError();
    void toolPrintsFindingsAndExitCodes();
};

void TestCatalogCheck::consistentCatalogueHasNoFindings()
{
    QCOMPARE(check(Catalogue()), QStringList());
}

void TestCatalogCheck::eachSeededFaultIsFoundAlone_data()
{
    QTest::addColumn<Fault>("seed");
    QTest::addColumn<QStringList>("findings");
    for (const SeededFault &fault : seededFaults())
        QTest::newRow(fault.name) << fault.seed << fault.findings;
}

void TestCatalogCheck::eachSeededFaultIsFoundAlone()
{
    QFETCH(Fault, seed);
    QFETCH(QStringList, findings);
    Catalogue catalogue;
    seed(catalogue);
    // The comparison is exact, so any extra finding caused by a fault fails its row.
    QCOMPARE(check(catalogue), findings);
}

void TestCatalogCheck::allSeededFaultsTogether()
{
    Catalogue catalogue;
    // All seeds edit one catalogue. name-differs still finds the bolt at index 1, because
    // duplicate-position appends its row to А.01 at the end.
    for (const SeededFault &fault : seededFaults())
        fault.seed(catalogue);
    // By stem, then in the order of the kinds.
    const QStringList expected{
        QStringLiteral("no-row\tА\tА_Вид В.Jpg: 7"),
        QStringLiteral("missing-view\tА\tА_Общий вид.Jpg: А_Г.Jpg"),
        QStringLiteral("orphan-annotation\tА\tА_Разрез Д.Dat"),
        QStringLiteral("unreadable\tА\tА_Вид В.Dat, строка 1: 'x' is not a valid integer value"),
        QStringLiteral("no-callout\tА.01\t2"),
        QStringLiteral("duplicate-position\tА.01\t2"),
        QStringLiteral("name-differs\tА.01\tБолт М8: Болт М8х20 | Болт"),
        QStringLiteral("stale-spec\tА.01\tА.01_SP.Dat"),
        QStringLiteral("orphan-annotation\tА_Б\tА_Б_Вид Е.Dat"),
        QStringLiteral("no-general-view\tА_Б\tА_Б_Общий вид.Jpg"),
        QStringLiteral("orphan-spec\tД\tД_SP.Dat"),
        QStringLiteral("no-general-view\tД\tД_Общий вид.Jpg"),
        QStringLiteral("no-spec\tЕ\tЕ_SP.Dat"),
    };
    QCOMPARE(check(catalogue), expected);
}

void TestCatalogCheck::findingsTellWhereToGo()
{
    Catalogue catalogue;
    catalogue.annotations[QStringLiteral("А_Вид В")].append(callout("7"));
    catalogue.annotations[QStringLiteral("А.01_Общий вид")].removeLast();
    CatalogFixture fixture;
    catalogue.write(fixture);
    // Findings carry the bare parts-list file name and the full picture path; a no-callout finding
    // has no picture.
    const QList<CheckFinding> findings = checkCatalog(fixture.root());
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings[0].kind, FindingKind::NoRow);
    QCOMPARE(findings[0].partsList, QStringLiteral("А_SP.Dat"));
    QCOMPARE(findings[0].picture,
             fixture.picturePath(QStringLiteral("А"), QStringLiteral("Вид В")));
    QCOMPARE(findings[1].kind, FindingKind::NoCallout);
    QCOMPARE(findings[1].partsList, QStringLiteral("А.01_SP.Dat"));
    QCOMPARE(findings[1].picture, QString());
}

void TestCatalogCheck::damagedPartsListIsAFinding()
{
    CatalogFixture fixture;
    Catalogue().write(fixture);
    // The explicit size keeps the NUL byte in the written file.
    writeBytes(fixture.partsListPath(QStringLiteral("А.01")), QByteArray("1|x|\0|1|", 8));
    // The damaged list gives one unreadable finding for А.01 and nothing else.
    const QStringList found = lines(checkCatalog(fixture.root()));
    QCOMPARE(found.size(), 1);
    QVERIFY2(found[0].startsWith(QStringLiteral("unreadable\tА.01\t")), qPrintable(found[0]));
    // One finding, one line, whatever the message holds.
    QVERIFY(!found[0].contains(u'\n'));
}

void TestCatalogCheck::lettersCaseOfNamesIsIgnored()
{
    // Files named by hand or copied from Windows keep their own letter case.
    CatalogFixture fixture;
    Catalogue().write(fixture);
    QVERIFY(QFile::rename(fixture.annotationPath(QStringLiteral("А.01_Общий вид")),
                          fixture.path(QStringLiteral("DATA/а.01_ОБЩИЙ ВИД.dat"))));
    QVERIFY(QFile::rename(fixture.picturePath(QStringLiteral("А.01"), QStringLiteral("Общий вид")),
                          fixture.path(QStringLiteral("Pic/А.01/А.01_общий вид.JPG"))));
    QCOMPARE(lines(checkCatalog(fixture.root())), QStringList());
}

void TestCatalogCheck::noTreeIsAnError()
{
    CatalogFixture fixture;
    Catalogue().write(fixture);
    // A missing tree is not a finding: checkCatalog throws, and the message names the file.
    QFile::remove(fixture.path(QStringLiteral("Tree.dat")));
    try {
        checkCatalog(fixture.root());
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Tree.dat")), qPrintable(error.message()));
    }
}

void TestCatalogCheck::toolPrintsFindingsAndExitCodes()
{
    // Starts the tool whose path the build supplies in IPCAT_CATALOG_TOOL and waits up to a minute
    // for it. It returns the exit code; a hung tool ends the whole run through qFatal.
    const auto run = [](const QString &workspace, QString *out, QString *err) {
        QProcess process;
        process.start(QStringLiteral(IPCAT_CATALOG_TOOL), {QStringLiteral("check"), workspace});
        if (!process.waitForFinished(60000))
            qFatal("the tool did not finish");
        *out = QString::fromUtf8(process.readAllStandardOutput());
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString out, err;
    CatalogFixture clean;
    Catalogue().write(clean);
    QCOMPARE(run(clean.root(), &out, &err), 0);
    QCOMPARE(out, QString());

    Catalogue faulty;
    faulty.annotations[QStringLiteral("А_Вид В")].append(callout("7"));
    faulty.parts[QStringLiteral("Д")] = {QStringLiteral("1|Д.01|Деталь|1|шт|")};
    CatalogFixture fixture;
    faulty.write(fixture);
    // Findings give exit code 1 and one line each, in findingLine form.
    QCOMPARE(run(fixture.root(), &out, &err), 1);
    QCOMPARE(out, QStringLiteral("no-row\tА\tА_Вид В.Jpg: 7\n"
                                 "orphan-spec\tД\tД_SP.Dat\n"
                                 "no-general-view\tД\tД_Общий вид.Jpg\n"));

    // Without the tree the same workspace gives exit code 2, nothing on standard output, and the
    // message on standard error.
    QFile::remove(fixture.path(QStringLiteral("Tree.dat")));
    QCOMPARE(run(fixture.root(), &out, &err), 2);
    QCOMPARE(out, QString());
    QVERIFY2(err.contains(QStringLiteral("Tree.dat")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestCatalogCheck)
#include "tst_catalogcheck.moc"
