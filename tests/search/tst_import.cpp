/*
 * Checks the import of an assembly's structure from the archive into a tree. The selected object
 * and its components are read through a server object and become nodes whose text holds five
 * fields, each ending in '|'. Each test runs the builder's importIntoSource on a fresh
 * BuilderDocument. Most tests use a ScriptedArchive that records calls and can fail on demand. The
 * deep chain instead uses a LocalArchive over a temporary SQLite file installed with
 * setSearchServerFactory. ReadArtData and MakeNodeText are also tested directly on single objects.
 */
#include "builder/builderdocument.h"
#include "catalog/error.h"
#include "catalog/linetext.h"
#include "modal.h"
#include "scriptedserver.h"
#include "search/import.h"
#include "search/localarchive.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// "Загрузить из Search" into a tree as the builder does it for its source tree.
void importIntoTreeView(QTreeWidget *tree, QWidget *parent)
{
    // The catalog tree is only scratch; the import goes into tree.
    QTreeWidget catalog;
    BuilderDocument document(&catalog, tree);
    document.importIntoSource(parent);
}

// The tree as indented lines, "." per level.
QStringList outline(const QTreeWidget *tree)
{
    QStringList lines;
    // A std::function is needed so that the lambda can call itself for each child.
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item,
                                                                 int depth) {
        // One dot per level before the node text; for example, "..1|Д-1|Деталь|2|шт|" is a part
        // two levels down.
        lines.append(QString(depth, u'.') + item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// A pump: a body assembly listed twice, parts of several kinds, a document
// (kind 2), a kind-9 object with components that must not be read.
std::shared_ptr<ScriptedArchive> pumpArchive()
{
    auto a = std::make_shared<ScriptedArchive>();
    const int part = a->add("Д-1", "Деталь", 4);
    const int std5 = a->add("Болт М8", "Болт", 5);
    const int mat7 = a->add("Сталь", "Материал", 7);
    const int kit8 = a->add("К-1", "Комплект", 8);
    const int doc = a->add("СБ", "Чертёж", 2);
    const int empty = a->add("С-0", "Пустая сборка", 3);
    const int hidden = a->add("Н-9", "Прочее", 9, {{part, "1", "1 шт"}});
    // The body is listed at positions 1 and 7 of the pump, so its two components appear twice in
    // the tree; the bolt's empty position is written as 0.
    const int body = a->add("С-1", "Корпус", 3, {{part, "1", "2 шт"}, {std5, "", "4 шт"}});
    a->add("Н-1", "Насос", 3,
           {{body, "1", "1 шт"},
            {doc, "2", "1 шт"},
            {hidden, "3", "1 шт"},
            {mat7, "4", "1,5 кг"},
            {kit8, "5", "1 компл"},
            {empty, "6", "1 шт"},
            {body, "7", "1 шт"}});
    // Ids follow the order of add from 1, so 9 is the pump and 7 is the hidden kind-9 object.
    a->selection = {9};
    return a;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void init() { seenMessages().clear(); }
    void cleanup() { clearModalAnswers(); }
    void readArtData_data();
    void readArtData();
    void importsTheWholeStructure();
    void nothingSelectedLeavesTheTree();
    void notAnAssemblyAddsNothing();
    void failureKeepsWhatWasRead();
    void loopsEnd();
    void archiveTextsMakeFiveFields();
    void deepChainFromTheLocalArchive();
};

void TestImport::readArtData_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "5"
                           << "2 шт"
                           << "5|Д|Деталь|2|шт|";
    // An empty position is written as 0.
    QTest::newRow("empty position") << ""
                                    << "2 шт"
                                    << "0|Д|Деталь|2|шт|";
    // The quantity splits at its first space: the number before it, everything after it as the
    // unit.
    QTest::newRow("two spaces") << "1"
                                << "2 шт 3"
                                << "1|Д|Деталь|2|шт 3|";
    // Without a space, the whole text goes to the unit field and the number stays empty.
    QTest::newRow("no space") << "1"
                              << "5"
                              << "1|Д|Деталь||5|";
    QTest::newRow("empty quantity") << "1"
                                    << ""
                                    << "1|Д|Деталь|||";
    // The "³" comes out as "?" in the node text.
    QTest::newRow("foreign characters") << "1"
                                        << "2 m³"
                                        << "1|Д|Деталь|2|m?|";
}

void TestImport::readArtData()
{
    QFETCH(QString, position);
    QFETCH(QString, quantity);
    QFETCH(QString, text);
    auto archive = std::make_shared<ScriptedArchive>();
    const int id = archive->add("Д", "Деталь", 4);
    archive->objects[id].position = position;
    archive->objects[id].quantity = quantity;
    ScriptedServerFactory factory(archive);
    const auto server = CoTS4App::Create();
    server->Connect();
    const TArtData entry = ReadArtData(*server, id);
    QCOMPARE(
        MakeNodeText(entry.Position, entry.Designation, entry.Name, entry.Quantity, entry.UnitName),
        text);
    QCOMPARE(entry.Id, id);
    QCOMPARE(entry.Kind, 4);
    // mid(1) skips Connect: ReadArtData opens the object, reads five properties in this order,
    // then closes it.
    QCOMPARE(archive->calls.mid(1),
             QStringList({QStringLiteral("OpenObject(%1)").arg(id), "GetDesignation", "GetName",
                          "GetKind", "GetPosition", "GetQuantity", "CloseObject"}));
}

void TestImport::importsTheWholeStructure()
{
    auto archive = pumpArchive();
    ScriptedServerFactory factory(archive);
    QTreeWidget tree;
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"старый"}));
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"второй"}));
    importIntoTreeView(&tree, nullptr);
    // The first top-level node is removed and the imported root is added after the rest, so
    // "второй" now comes first. The root has position 0 and an empty quantity. The document and
    // the kind-9 object are left out, and the empty assembly becomes a leaf.
    QCOMPARE(outline(&tree), QStringList({
                                 "второй",
                                 "0|Н-1|Насос|||",
                                 ".1|С-1|Корпус|1|шт|",
                                 "..1|Д-1|Деталь|2|шт|",
                                 "..0|Болт М8|Болт|4|шт|",
                                 ".4|Сталь|Материал|1,5|кг|",
                                 ".5|К-1|Комплект|1|компл|",
                                 ".6|С-0|Пустая сборка|1|шт|",
                                 ".7|С-1|Корпус|1|шт|",
                                 "..1|Д-1|Деталь|2|шт|",
                                 "..0|Болт М8|Болт|4|шт|",
                             }));
    // The imported root is left collapsed.
    QVERIFY(!tree.topLevelItem(1)->isExpanded());
    // Only assemblies are opened, one component list at a time, and the
    // hidden kind-9 object is never opened as a composition.
    QCOMPARE(archive->mostOpenCompositions, 1);
    // Four compositions are opened: the pump, the body twice and the empty assembly, each of kind
    // 3.
    QCOMPARE(archive->count("OpenComposition"), 4);
    QVERIFY(!archive->calls.contains("OpenComposition(7)"));
    QCOMPARE(archive->calls.first(), QStringLiteral("Connect"));
    QCOMPARE(archive->calls.last(), QStringLiteral("CloseArchive"));
    QCOMPARE(archive->serversAlive, 0);

    // A second import replaces the first top-level node only.
    importIntoTreeView(&tree, nullptr);
    QCOMPARE(tree.topLevelItemCount(), 2);
    QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("0|Н-1|Насос|||"));
}

void TestImport::nothingSelectedLeavesTheTree()
{
    auto archive = pumpArchive();
    archive->selection.clear();
    ScriptedServerFactory factory(archive);
    QTreeWidget tree;
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"старый"}));
    importIntoTreeView(&tree, nullptr);
    QCOMPARE(outline(&tree), QStringList{"старый"});
    // With an empty selection, the server is only asked for the count before the archive is
    // closed, and the old node stays.
    QCOMPARE(archive->calls, QStringList({"Connect", "OpenArchive", "LoadSelection",
                                          "GetSelectionCount", "CloseArchive"}));
}

void TestImport::notAnAssemblyAddsNothing()
{
    auto archive = pumpArchive();
    archive->selection = {1};
    ScriptedServerFactory factory(archive);
    QTreeWidget tree;
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"старый"}));
    importIntoTreeView(&tree, nullptr);
    // Selecting a part (id 1, kind 4) still removes the first node but adds none, so the tree ends
    // empty.
    QCOMPARE(tree.topLevelItemCount(), 0);
}

void TestImport::failureKeepsWhatWasRead()
{
    auto archive = pumpArchive();
    // The pump's composition is opened first and the body's next, so the pump and body nodes read
    // before the failure stay in the tree.
    archive->failOn("OpenComposition", 2, QStringLiteral("Сбой архива."));
    ScriptedServerFactory factory(archive);
    QTreeWidget tree;
    try {
        importIntoTreeView(&tree, nullptr);
        QFAIL("no error");
    } catch (const SearchError &error) {
        QCOMPARE(error.message(), QStringLiteral("Сбой архива."));
    }
    QCOMPARE(outline(&tree).mid(0, 2), QStringList({"0|Н-1|Насос|||", ".1|С-1|Корпус|1|шт|"}));
    QCOMPARE(archive->serversAlive, 0);

    // When the server object cannot be created, the same error type comes out of the import.
    archive->failCreation(QStringLiteral("Класс не зарегистрирован, ClassID: {X}"));
    QVERIFY_THROWS_EXCEPTION(SearchError, importIntoTreeView(&tree, nullptr));
}

void TestImport::loopsEnd()
{
    auto archive = std::make_shared<ScriptedArchive>();
    const int a = archive->add("А", "Верхняя", 3);
    const int b = archive->add("Б", "Нижняя", 3, {{a, "1", "1 шт"}});
    // А holds Б and Б holds А, so the structure loops.
    archive->objects[a].components = {{b, "1", "1 шт"}};
    archive->selection = {a};
    ScriptedServerFactory factory(archive);
    QTreeWidget tree;
    try {
        importIntoTreeView(&tree, nullptr);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        // The error names the object met again, in quotes; the tree keeps the nodes read until А
        // appears a second time.
        QVERIFY2(error.message().contains(QStringLiteral("\"А\"")), qPrintable(error.message()));
    }
    QCOMPARE(outline(&tree),
             QStringList({"0|А|Верхняя|||", ".1|Б|Нижняя|1|шт|", "..1|А|Верхняя|1|шт|"}));
}

// Texts with the field separator, line breaks and a leading space in the
// position become nodes of five fields that a tree file line can carry.
void TestImport::archiveTextsMakeFiveFields()
{
    auto archive = std::make_shared<ScriptedArchive>();
    const int part = archive->add("P2|extra", "Болт\r\nМ8", 4);
    const int pin = archive->add("Ш-1", "Штифт|2", 6);
    archive->add("С|1", "Узел", 3, {{part, " 7", "2|3 шт"}, {pin, "\t1", "1 шт|м"}});
    archive->selection = {3};
    ScriptedServerFactory factory(archive);
    QTreeWidget tree;
    importIntoTreeView(&tree, nullptr);
    const QStringList nodes = outline(&tree);
    // '|' becomes '/', each line-break character and a leading tab become '?', and a leading space
    // is dropped: " 7" gives "7" and "\t1" gives "?1".
    QCOMPARE(nodes, QStringList({"0|С/1|Узел|||", ".7|P2/extra|Болт??М8|2/3|шт|",
                                 ".?1|Ш-1|Штифт/2|1|шт/м|"}));
    for (QString node : nodes) {
        // The depth dots are stripped before counting separators.
        node.remove(QRegularExpression(QStringLiteral("^\\.*")));
        QCOMPARE(node.count(u'|'), 5);
        QVERIFY2(nodeTextProblem(node).isEmpty(), qPrintable(node));
    }
    // NodeField counts from 1, so field 2 is the designation.
    QCOMPARE(NodeField(tree.topLevelItem(0)->child(0)->text(0), 2), QStringLiteral("P2/extra"));
}

// A chain of nested assemblies far deeper than the stack would take one
// call per level, read from the local archive as the program reads it.
void TestImport::deepChainFromTheLocalArchive()
{
    constexpr int depth = 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.sqlite"));
    ArchiveStructure chain;
    // Assemblies 1 to depth each hold the next one at position 1 with 1 шт, and the last one holds
    // the part, depth+1.
    for (int id = 1; id <= depth; ++id) {
        chain.objects.append({id, QStringLiteral("С-%1").arg(id), QStringLiteral("Узел"), 3});
        if (id < depth)
            chain.assemblies.append(
                {id, {{id + 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("шт")}}});
    }
    chain.objects.append({depth + 1, QStringLiteral("Д-1"), QStringLiteral("Деталь"), 4});
    chain.assemblies.append(
        {depth, {{depth + 1, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("шт")}}});
    // db goes out of scope at the end of the block before the import opens the same file.
    ArchiveDatabase::create(path);
    {
        ArchiveDatabase db(path);
        db.replaceStructure(chain);
        // Object 1 is the current object, and the import starts from it.
        db.setCurrentObject(1);
    }
    setSearchServerFactory([&] { return std::make_unique<LocalArchive>(path); });
    QTreeWidget tree;
    importIntoTreeView(&tree, nullptr);
    // The factory is reset so that the LocalArchive over this temporary file is not used after the
    // test.
    setSearchServerFactory({});

    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *item = tree.topLevelItem(0);
    QCOMPARE(item->text(0), QStringLiteral("0|С-1|Узел|||"));
    int levels = 1;
    while (item->childCount() == 1) {
        item = item->child(0);
        ++levels;
    }
    // depth+1 levels: the 100000 assemblies plus the part at the bottom.
    QCOMPARE(levels, depth + 1);
    QCOMPARE(item->childCount(), 0);
    QCOMPARE(item->text(0), QStringLiteral("2|Д-1|Деталь|3|шт|"));
    QCOMPARE(item->parent()->text(0), QStringLiteral("1|С-%1|Узел|1|шт|").arg(depth));
}

QTEST_MAIN(TestImport)
#include "tst_import.moc"
