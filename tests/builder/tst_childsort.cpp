// The order of sorted children, against the step-by-step reference.
#include "catalog/childsort.h"
#include "catalog/error.h"
#include "literalchildsort.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The name, quantity and unit are fixed, so only the position and designation vary; positionsIn
// reads them back as fields 1 and 2.
QString entry(const QString &position, const QString &designation)
{
    return MakeNodeText(position, designation, QStringLiteral("Деталь"), QStringLiteral("1"),
                        QStringLiteral("шт"));
}

QStringList entries(const QStringList &positions)
{
    QStringList texts;
    // Designations D0, D1, and so on record each child's original index, so an expected entry such
    // as "2/D1" shows where that child came from.
    for (int i = 0; i < positions.size(); ++i)
        texts.append(entry(positions[i], QStringLiteral("D%1").arg(i)));
    return texts;
}

// Turns an index order into "position/designation" strings, so a failed comparison reads as texts
// rather than bare indices.
QStringList positionsIn(const QStringList &texts, const std::vector<int> &order)
{
    QStringList positions;
    for (int index : order)
        positions.append(NodeField(texts[index], 1) + u'/' + NodeField(texts[index], 2));
    return positions;
}

// Children with few distinct positions, some written in other forms and
// some texts repeated, so that every branch of the passes is met.
QStringList randomChildren(QRandomGenerator &random, int count, int range)
{
    // Templates for non-canonical positions: a leading zero, a plus sign or a leading space.
    static const QStringList odd{QStringLiteral("0%1"), QStringLiteral("+%1"),
                                 QStringLiteral(" %1")};
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        // Once any text exists, about one child in four repeats an earlier text exactly, giving
        // equal texts at different indices.
        if (!texts.isEmpty() && random.bounded(4) == 0) {
            texts.append(texts[random.bounded(int(texts.size()))]);
            continue;
        }
        // Values fall in [0, range), but about one draw in eight is shifted down by range into
        // [-range, 0); with range 3, a draw of 1 becomes -2.
        const int value = int(random.bounded(range)) - (random.bounded(8) == 0 ? range : 0);
        QString position = QString::number(value);
        // Forms 0 to 2 apply an odd template and form 3 writes "$" plus lowercase hex (10 becomes
        // "$a"), only for non-negative values; forms 4 to 9 and every negative value stay plain
        // decimal.
        const int form = int(random.bounded(10));
        if (form < 3 && value >= 0)
            position = odd[form].arg(value);
        else if (form == 3 && value >= 0)
            position = QStringLiteral("$%1").arg(value, 0, 16);
        // With only three designations, children that share a position often share their whole
        // text too.
        texts.append(entry(position, QStringLiteral("D%1").arg(random.bounded(3))));
    }
    return texts;
}

} // namespace

class TestChildSort : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void failureMovesNothing_data();
    void failureMovesNothing();
    void matchesReferenceOnRandomChildren();
    void matchesReferenceWithRepeatedTexts_data();
    void matchesReferenceWithRepeatedTexts();
    void matchesReferenceOnFewTextsRepeated();
};

void TestChildSort::order_data()
{
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QStringList>("expected");
    const auto row = [](const char *name, QStringList positions, QStringList expected) {
        QTest::newRow(name) << positions << expected;
    };
    row("numbers, not text", {"10", "2", "1"}, {"1/D2", "2/D1", "10/D0"});
    row("non-canonical first", {"2", "02"}, {"02/D1", "2/D0"});
    // Every position not in plain decimal form comes before all plain ones, in input order,
    // whatever its digits: "$A" and " 12" both precede "3".
    row("odd forms keep their order", {"7", "$A", "+5", "05", "3", " 12", "0x1F"},
        {"$A/D1", "+5/D2", "05/D3", " 12/D5", "0x1F/D6", "3/D4", "7/D0"});
    row("equal numbers keep order", {"4", "1", "4", "1", "4"},
        {"1/D1", "1/D3", "4/D0", "4/D2", "4/D4"});
    row("negative numbers", {"0", "-3", "-10", "5"}, {"-10/D2", "-3/D1", "0/D0", "5/D3"});
    // The int extremes are accepted; one past the maximum is rejected in failureMovesNothing_data.
    row("extremes", {"2147483647", "-2147483648", "0"},
        {"-2147483648/D1", "0/D2", "2147483647/D0"});
    row("one child", {"9"}, {"9/D0"});
    row("no children", {}, {});
}

void TestChildSort::order()
{
    QFETCH(QStringList, positions);
    QFETCH(QStringList, expected);
    const QStringList texts = entries(positions);
    const std::vector<int> order = sortedChildOrder(texts);
    QCOMPARE(positionsIn(texts, order), expected);
    // Each row is also checked against literalChildOrder, so the hand-written expectation and the
    // reference must agree.
    QCOMPARE(order, literalChildOrder(texts));
}

void TestChildSort::failureMovesNothing_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    // Each row gives the message the IpcatError must carry. A section child has no position field,
    // so the empty text is named. A trailing space fails, although a leading one (" 12" in
    // order_data) is accepted.
    QTest::newRow("letter after digit")
        << QStringList{entry("1", "A"), entry(QStringLiteral("5а"), "B")}
        << QStringLiteral("'5а' is not a valid integer value");
    QTest::newRow("section child") << QStringList{entry("1", "A"), QStringLiteral("Раздел")}
                                   << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("out of range") << QStringList{entry("2147483648", "A")}
                                  << QStringLiteral("'2147483648' is not a valid integer value");
    QTest::newRow("trailing space")
        << QStringList{entry("12 ", "A")} << QStringLiteral("'12 ' is not a valid integer value");
    // When two positions are bad, only the first in input order is named.
    QTest::newRow("first failure is named") << QStringList{entry("x", "A"), entry("y", "B")}
                                            << QStringLiteral("'x' is not a valid integer value");
}

void TestChildSort::failureMovesNothing()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    // The texts are only read and an order is returned, so a throw leaves nothing changed;
    // reaching QFAIL means no error was raised.
    try {
        sortedChildOrder(texts);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestChildSort::matchesReferenceOnRandomChildren()
{
    // The fixed seed makes the 3000 rounds the same on every run, and a mismatch prints the texts
    // one per line so they can be replayed.
    QRandomGenerator random(1251);
    for (int round = 0; round < 3000; ++round) {
        // 1 to 23 children over 1 to 7 values keep positions colliding often.
        const int count = int(random.bounded(1, 24));
        const int range = int(random.bounded(1, 8));
        const QStringList texts = randomChildren(random, count, range);
        const std::vector<int> expected = literalChildOrder(texts);
        const std::vector<int> order = sortedChildOrder(texts);
        if (order != expected)
            QFAIL(qPrintable(texts.join(u'\n')));
    }
}

void TestChildSort::matchesReferenceWithRepeatedTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    const QString a = entry("1", "A");
    const QString b = entry("1", "B");
    const QString c = entry("2", "C");
    const QString odd = entry("01", "D");
    const auto repeat = [](const QStringList &unit, int times) {
        QStringList texts;
        for (int i = 0; i < times; ++i)
            texts += unit;
        return texts;
    };
    // Runs of one identical text, from 2 up to 64 children.
    for (int n : {2, 3, 7, 16, 33, 64})
        QTest::addRow("%d identical", n) << repeat({a}, n);
    QTest::newRow("identical behind others")
        << QStringList{c, odd} + repeat({a}, 21) + repeat({c}, 5);
    QTest::newRow("two texts, one number, alternating") << repeat({a, b}, 20);
    QTest::newRow("three texts, alternating") << repeat({a, b, c}, 17);
    QTest::newRow("three texts in blocks") << repeat({a}, 15) + repeat({b}, 12) + repeat({c}, 9);
    QTest::newRow("unit with a run") << repeat({a, a, b}, 13);
    QTest::newRow("odd form among them") << repeat({a, odd, b, a}, 9);
    QTest::newRow("almost periodic") << repeat({a, b}, 14) + QStringList{a};
}

void TestChildSort::matchesReferenceWithRepeatedTexts()
{
    QFETCH(QStringList, texts);
    QCOMPARE(sortedChildOrder(texts), literalChildOrder(texts));
}

// Few distinct texts, each repeated many times in random order, the case
// where the passes repeat themselves most.
void TestChildSort::matchesReferenceOnFewTextsRepeated()
{
    QRandomGenerator random(1251);
    const QStringList kinds{entry("1", "A"), entry("1", "B"), entry("2", "C"), entry("2", "D"),
                            entry("02", "E")};
    for (int round = 0; round < 400; ++round) {
        // Each round uses the first 1 to 5 kinds and 1 to 47 children drawn from them; the kinds
        // share positions with different designations and include the non-canonical "02".
        const int distinct = int(random.bounded(1, int(kinds.size()) + 1));
        const int count = int(random.bounded(1, 48));
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts.append(kinds[int(random.bounded(distinct))]);
        if (sortedChildOrder(texts) != literalChildOrder(texts))
            QFAIL(qPrintable(texts.join(u'\n')));
    }
}

QTEST_APPLESS_MAIN(TestChildSort)
#include "tst_childsort.moc"
