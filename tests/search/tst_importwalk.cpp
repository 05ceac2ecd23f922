// The import walk over a scripted archive, without any window: which
// components become nodes, in what order, and that it ends on loops and
// survives depth.
#include "catalog/nodetext.h"
#include "scriptedserver.h"
#include "search/import.h"

#include <QTest>

namespace {

// The tree as designations, "." per level.
QStringList outline(const CatalogTree &tree)
{
    QStringList lines;
    forEachPreOrder(tree, [&](const TreeNode &node, int depth) {
        lines.append(QString(depth, u'.') + NodeField(node.text, 2));
    });
    return lines;
}

// An archive from a script such as "A:B,c;B:c": each "X:..." gives the
// components of X in order. Capital letters are assemblies (kind 3), others
// parts (kind 4). The first object named is selected.
std::shared_ptr<ScriptedArchive> scriptedArchive(const QString &script)
{
    auto archive = std::make_shared<ScriptedArchive>();
    QMap<QString, int> ids;
    const auto idOf = [&](const QString &name) {
        if (!ids.contains(name))
            ids.insert(name,
                       archive->add(name, QStringLiteral("Изделие"), name.at(0).isUpper() ? 3 : 4));
        return ids.value(name);
    };
    for (const QString &entry : script.split(u';')) {
        const QStringList parts = entry.split(u':');
        const int id = idOf(parts.at(0));
        if (archive->selection.isEmpty())
            archive->selection = {id};
        QList<ScriptedItem> components;
        for (const QString &component : parts.value(1).split(u',', Qt::SkipEmptyParts))
            components.append({idOf(component), QStringLiteral("1"), QStringLiteral("1 шт")});
        archive->objects[id].components = components;
    }
    return archive;
}

struct Imported {
    CatalogTree tree;
    QStringList repeated;
    int ticks = 0;
    int before = 0;
    bool ancestorsLeft = false;
};

Imported importFrom(const std::shared_ptr<ScriptedArchive> &archive)
{
    ScriptedServerFactory factory(archive);
    const auto server = CoTS4App::Create();
    server->Connect();
    Imported result;
    ImportWalk walk{*server, [&] { ++result.ticks; }, {}, {}};
    importSelection(walk, result.tree, [&] {
        ++result.before;
        // Nothing is read before the caller has been told.
        QCOMPARE(archive->count(QStringLiteral("OpenObject")), 0);
    });
    result.repeated = walk.repeated;
    result.ancestorsLeft = !walk.ancestors.isEmpty();
    return result;
}

} // namespace

class TestImportWalk : public QObject
{
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void structures_data();
    void structures();
    void nothingToImport_data();
    void nothingToImport();
    void failureKeepsWhatWasRead();
    void deepChain();
};

void TestImportWalk::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("added");
    for (int kind = 0; kind <= 9; ++kind)
        QTest::addRow("kind %d", kind) << kind << (kind >= 3 && kind <= 8);
}

// Components of kinds 3 to 8 are entries; only an assembly's own composition
// is read, whatever the kind of an object that has one.
void TestImportWalk::kinds()
{
    QFETCH(int, kind);
    QFETCH(bool, added);
    auto archive = std::make_shared<ScriptedArchive>();
    const int part = archive->add(QStringLiteral("д"), QStringLiteral("Деталь"), 4);
    const int tested = archive->add(QStringLiteral("X"), QStringLiteral("Проверяемый"), kind,
                                    {{part, QStringLiteral("1"), QStringLiteral("1 шт")}});
    const int top = archive->add(QStringLiteral("A"), QStringLiteral("Сборка"), 3,
                                 {{tested, QStringLiteral("1"), QStringLiteral("1 шт")},
                                  {part, QStringLiteral("2"), QStringLiteral("1 шт")}});
    archive->selection = {top};
    const Imported result = importFrom(archive);
    QStringList expected{QStringLiteral("A")};
    if (added)
        expected.append(QStringLiteral(".X"));
    if (kind == 3)
        expected.append(QStringLiteral("..д"));
    expected.append(QStringLiteral(".д"));
    QCOMPARE(outline(result.tree), expected);
    QCOMPARE(archive->count(QStringLiteral("OpenComposition")), kind == 3 ? 2 : 1);
    QCOMPARE(result.ticks, kind == 3 ? 3 : 2);
}

void TestImportWalk::structures_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("repeated");
    QTest::newRow("depth first, in the archive's order")
        << "A:b,C,d,E;C:f,G,h;G:i;E:j"
        << QStringList{"A", ".b", ".C", "..f", "..G", "...i", "..h", ".d", ".E", "..j"}
        << QStringList();
    QTest::newRow("empty assembly") << "A:B,c;B:" << QStringList{"A", ".B", ".c"} << QStringList();
    // The same assembly in two places is no loop: both are whole.
    QTest::newRow("shared sub-assembly")
        << "A:B,C,D;B:D;C:D;D:e"
        << QStringList{"A", ".B", "..D", "...e", ".C", "..D", "...e", ".D", "..e"} << QStringList();
    QTest::newRow("assembly inside itself")
        << "A:b,A,c" << QStringList{"A", ".b", ".A", ".c"} << QStringList{"A"};
    QTest::newRow("loop of two") << "A:B;B:A,c" << QStringList{"A", ".B", "..A", "..c"}
                                 << QStringList{"A"};
    // A loop below the top: the walk ends at the first repeat, and the
    // assembly is named once however often it is met.
    QTest::newRow("loop further down")
        << "A:B,B;B:C;C:B,d"
        << QStringList{"A", ".B", "..C", "...B", "...d", ".B", "..C", "...B", "...d"}
        << QStringList{"B"};
    QTest::newRow("two loops") << "A:B,C;B:B;C:A" << QStringList{"A", ".B", "..B", ".C", "..A"}
                               << QStringList{"B", "A"};
}

void TestImportWalk::structures()
{
    QFETCH(QString, script);
    QFETCH(QStringList, tree);
    QFETCH(QStringList, repeated);
    auto archive = scriptedArchive(script);
    const Imported result = importFrom(archive);
    QCOMPARE(outline(result.tree), tree);
    QCOMPARE(result.repeated, repeated);
    QCOMPARE(result.before, 1);
    QVERIFY(!result.ancestorsLeft);
    // One component list open at a time, each closed again.
    QCOMPARE(archive->mostOpenCompositions, 1);
    QCOMPARE(archive->openCompositions, 0);
    QCOMPARE(archive->count(QStringLiteral("OpenObject")),
             archive->count(QStringLiteral("CloseObject")));
    QCOMPARE(archive->calls.last(), QStringLiteral("CloseArchive"));
}

void TestImportWalk::nothingToImport_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("selected");
    QTest::newRow("empty selection") << "A:b" << false;
    QTest::newRow("a part selected") << "b;A:b" << true;
}

void TestImportWalk::nothingToImport()
{
    QFETCH(QString, script);
    QFETCH(bool, selected);
    auto archive = scriptedArchive(script);
    if (!selected)
        archive->selection.clear();
    const Imported result = importFrom(archive);
    QVERIFY(result.tree.empty());
    QCOMPARE(result.before, selected ? 1 : 0);
    QCOMPARE(archive->count(QStringLiteral("OpenComposition")), 0);
    QCOMPARE(archive->calls.last(), QStringLiteral("CloseArchive"));
}

// A failing call stops the walk; what was read stays for the caller.
void TestImportWalk::failureKeepsWhatWasRead()
{
    auto archive = scriptedArchive(QStringLiteral("A:B,C;B:d;C:e"));
    archive->failOn(QStringLiteral("OpenComposition"), 3, QStringLiteral("Сбой архива."));
    ScriptedServerFactory factory(archive);
    const auto server = CoTS4App::Create();
    server->Connect();
    ImportWalk walk{*server, {}, {}, {}};
    CatalogTree tree;
    QCOMPARE(searchErrorOf([&] { importSelection(walk, tree, {}); }),
             QStringLiteral("Сбой архива."));
    QCOMPARE(outline(tree), QStringList({"A", ".B", "..d", ".C"}));
}

// Far deeper than the stack would take one call per level.
void TestImportWalk::deepChain()
{
    constexpr int depth = 100000;
    auto archive = std::make_shared<ScriptedArchive>();
    for (int level = 1; level <= depth; ++level)
        archive->add(QStringLiteral("С-%1").arg(level), QStringLiteral("Узел"), 3,
                     {{level + 1, QStringLiteral("1"), QStringLiteral("1 шт")}});
    archive->add(QStringLiteral("д"), QStringLiteral("Деталь"), 4);
    archive->selection = {1};
    Imported result = importFrom(archive);
    QCOMPARE(archive->mostOpenCompositions, 1);
    QCOMPARE(countNodes(result.tree), depth + 1);
    int levels = 0;
    const TreeNode *last = nullptr;
    forEachPreOrder(result.tree, [&](const TreeNode &node, int level) {
        levels = std::max(levels, level + 1);
        last = &node;
    });
    QCOMPARE(levels, depth + 1);
    QCOMPARE(last->text, QStringLiteral("1|д|Деталь|1|шт|"));
}

QTEST_MAIN(TestImportWalk)
#include "tst_importwalk.moc"
