// The plain rules behind the builder's commands, without a window: where a
// dragged node lands, and the specification files of a whole catalogue.
#include "catalog/codec.h"
#include "catalog/droprules.h"
#include "catalog/error.h"
#include "catalog/specgen.h"
#include "programfixture.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(MovePlace)

class TestBuilderRules : public QObject
{
    Q_OBJECT
private slots:
    void movePlaceTable_data();
    void movePlaceTable();
    void properAncestor();
    void allSpecFiles();
    void allSpecFilesStopAtTheFailingOne();
};

void TestBuilderRules::movePlaceTable_data()
{
    QTest::addColumn<bool>("sameNode");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("sameParent");
    QTest::addColumn<bool>("targetHasChildren");
    QTest::addColumn<MovePlace>("place");
    // On itself or inside its own subtree nothing moves, whatever else holds.
    for (const bool sameParent : {false, true}) {
        for (const bool children : {false, true}) {
            const QByteArray what = QByteArray(sameParent ? "sibling" : "other parent") +
                                    (children ? ", target with children" : ", leaf target");
            QTest::newRow("itself, " + what)
                << true << false << sameParent << children << MovePlace::Nowhere;
            QTest::newRow("own subtree, " + what)
                << false << true << sameParent << children << MovePlace::Nowhere;
        }
    }
    QTest::newRow("leaf sibling: goes under it")
        << false << false << true << false << MovePlace::LastChildOfTarget;
    QTest::newRow("sibling with children: before it")
        << false << false << true << true << MovePlace::BeforeTarget;
    QTest::newRow("leaf elsewhere: before it")
        << false << false << false << false << MovePlace::BeforeTarget;
    QTest::newRow("assembly elsewhere: before it")
        << false << false << false << true << MovePlace::BeforeTarget;
}

void TestBuilderRules::movePlaceTable()
{
    QFETCH(bool, sameNode);
    QFETCH(bool, inside);
    QFETCH(bool, sameParent);
    QFETCH(bool, targetHasChildren);
    QFETCH(MovePlace, place);
    QCOMPARE(movePlace(sameNode, inside, sameParent, targetHasChildren), place);
}

void TestBuilderRules::properAncestor()
{
    // R - A - A1 - A11, R - B
    struct Node {
        const Node *parent;
    };
    const Node r{nullptr}, a{&r}, a1{&a}, a11{&a1}, b{&r};
    const auto up = [](const Node *node) { return node->parent; };
    QVERIFY(isProperAncestor(&r, &a11, up));
    QVERIFY(isProperAncestor(&a, &a11, up));
    QVERIFY(isProperAncestor(&a1, &a11, up));
    QVERIFY(!isProperAncestor(&a11, &a11, up)); // not its own ancestor
    QVERIFY(!isProperAncestor(&a11, &a, up));   // nor its parent's
    QVERIFY(!isProperAncestor(&b, &a1, up));    // nor a sibling branch's
    QVERIFY(!isProperAncestor(&a, &b, up));
    QVERIFY(!isProperAncestor<Node>(&a, nullptr, up));
    QVERIFY(!isProperAncestor<Node>(nullptr, &a11, up));
}

namespace {

const CatalogTree catalogue{{"Насос",
                             {{"1|А.01|Корпус|1|шт|",
                               {{"1|Б.11|Втулка|2|шт|", {}},
                                {"2|Б.12|Кольцо|1|шт|", {{"1|Е.01|Резина|0.1|кг|", {}}}},
                                {"Прочие", {}}}},
                              {"2|В/02|Крышка|1|шт|", {{"4|Г.04|Винт|4|шт|", {}}}},
                              {"3|Д.05|Гайка|2|шт|", {}},
                              {"Раздел", {{"6|Ж.06|Шплинт|1|шт|", {}}}}}},
                            {"7|З.07|Вал|1|шт|", {{"1|И.01|Шпонка|1|шт|", {}}}}};

QByteArray lines(const char *text)
{
    return cp(text).replace("\n", "\r\n");
}

} // namespace

void TestBuilderRules::allSpecFiles()
{
    QTemporaryDir dir;
    const QString spDir = dir.path() + u'/';
    writeAllSpecFiles(catalogue, spDir);
    // Only assemblies with a designation get a file, at any depth and in
    // every top-level tree; "Раздел" has no designation, "Насос" no fields.
    QCOMPARE(QDir(spDir).entryList(QDir::Files, QDir::Name),
             QStringList({"А.01_SP.Dat", "Б.12_SP.Dat", "В_02_SP.Dat", "З.07_SP.Dat"}));
    QCOMPARE(readBytes(spDir + "А.01_SP.Dat"),
             lines("1|Б.11|Втулка|2|шт|\n2|Б.12|Кольцо|1|шт|\nПрочие\n"));
    QCOMPARE(readBytes(spDir + "Б.12_SP.Dat"), lines("1|Е.01|Резина|0.1|кг|\n"));
    QCOMPARE(readBytes(spDir + "З.07_SP.Dat"), lines("1|И.01|Шпонка|1|шт|\n"));
}

void TestBuilderRules::allSpecFilesStopAtTheFailingOne()
{
    QTemporaryDir dir;
    const QString spDir = dir.path() + u'/';
    // A folder where the second file should go makes its write fail.
    QVERIFY(QDir(spDir).mkdir("Б.12_SP.Dat"));
    QVERIFY_THROWS_EXCEPTION(IpcatError, writeAllSpecFiles(catalogue, spDir));
    QCOMPARE(QDir(spDir).entryList(QDir::Files, QDir::Name), QStringList({"А.01_SP.Dat"}));
}

QTEST_MAIN(TestBuilderRules)
#include "tst_builderrules.moc"
