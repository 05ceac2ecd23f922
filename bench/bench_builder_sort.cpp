// Sorts 5,000 children by position through the builder window, beside the
// step-by-step reference order computed in the same run, which the result
// must equal; then 100,000 children of only three distinct texts, beside a
// plain stable sort of the same children by number.
#include "../tests/builder/literalchildsort.h"
#include "benchutil.h"
#include "builder/Unit4.h"
#include "builder/buildertreeview.h"
#include "builder/treeitems.h"
#include "catalog/childsort.h"

#include <QApplication>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Positions drawn at random with many repeats, a tenth written in other
// forms (05, +5, $5, " 5") and some texts repeated outright.
QStringList randomChildren(int count)
{
    QRandomGenerator random(1251);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && random.bounded(20) == 0) {
            texts.append(texts[random.bounded(i)]);
            continue;
        }
        const int value = int(random.bounded(count / 2)) + 1;
        QString position = QString::number(value);
        switch (random.bounded(40)) {
        case 0:
            position = QStringLiteral("0%1").arg(value);
            break;
        case 1:
            position = QStringLiteral("+%1").arg(value);
            break;
        case 2:
            position = QStringLiteral("$%1").arg(value, 0, 16);
            break;
        case 3:
            position = QStringLiteral(" %1").arg(value);
            break;
        default:
            break;
        }
        texts.append(MakeNodeText(position, QStringLiteral("АБВ.%1").arg(random.bounded(50)),
                                  QStringLiteral("Деталь"), QStringLiteral("1"),
                                  QStringLiteral("шт")));
    }
    return texts;
}

// `count` children of three texts: positions 1, 2 and 3 in random order, or
// two texts sharing position 1 and a third at 2, repeating in a fixed cycle.
QStringList threeTexts(int count, bool sharedNumber)
{
    const QStringList kinds{MakeNodeText("1", "АБВ.001", "Болт", "1", "шт"),
                            MakeNodeText(sharedNumber ? "1" : "2", "АБВ.002", "Гайка", "1", "шт"),
                            MakeNodeText(sharedNumber ? "2" : "3", "АБВ.003", "Шайба", "1", "шт")};
    QRandomGenerator random(1251);
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(kinds[sharedNumber ? i % 3 : int(random.bounded(3))]);
    return texts;
}

// Times the order of many repeated texts against a stable sort by number and
// checks a small list of the same kind against the reference; true when the
// orders agree.
bool repeatedTexts(bool sharedNumber, const char *what)
{
    const QStringList texts = threeTexts(100000, sharedNumber);
    const Paired sort = timePaired(
        5,
        [&] {
            std::vector<std::pair<int, int>> keyed;
            keyed.reserve(size_t(texts.size()));
            for (int i = 0; i < texts.size(); ++i)
                keyed.emplace_back(StrToInt(NodeField(texts[i], 1)), i);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        },
        [&] { sortedChildOrder(texts); });
    const QStringList sample = threeTexts(300, sharedNumber);
    const bool same = sortedChildOrder(sample) == literalChildOrder(sample);
    std::printf("100,000 children, three texts %s; 300-child sample same as reference: %s\n", what,
                same ? "yes" : "NO");
    printPaired("  sort", sort, "stable sort by number", "< 100 ms");
    return same;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const QStringList texts = randomChildren(count);

    TForm4 form;
    QTreeWidgetItem *parent = addNode(form.TreeView1, nullptr, QStringLiteral("Изделие"));
    const auto refill = [&] {
        qDeleteAll(parent->takeChildren());
        for (const QString &text : texts)
            addNode(form.TreeView1, parent, text);
        form.TreeView1->setCurrentItem(parent);
    };
    std::vector<int> order;
    const Spread pure = timeRuns(5, [&] { order = sortedChildOrder(texts); });
    std::vector<double> windowRuns;
    for (int run = 0; run < 5; ++run) {
        refill();
        QElapsedTimer timer;
        timer.start();
        form.N18Click();
        windowRuns.push_back(timer.nsecsElapsed() / 1e9);
    }
    const Spread window = spreadOf(windowRuns);
    std::vector<int> reference;
    const double literal = bestSeconds(1, [&] { reference = literalChildOrder(texts); });

    QStringList expected;
    for (int index : reference)
        expected.append(texts[index]);
    const bool same = order == reference && childTexts(parent) == expected;
    std::printf("%d children, %lld distinct texts\n", count,
                qsizetype(QSet<QString>(texts.begin(), texts.end()).size()));
    std::printf("min / median / max of 5 runs\n");
    std::printf("sort through the window: %s ms  (target < 50 ms; order alone %s ms)\n",
                spreadText(window, 1e3, 1).constData(), spreadText(pure, 1e3, 1).constData());
    std::printf("step-by-step reference, one run:  %6.1f ms  ratio of medians %.3f  same result: "
                "%s\n",
                literal * 1e3, window.median / literal, same ? "yes" : "NO");
    const bool repeatedSame = repeatedTexts(false, "(numbers 1, 2, 3, random order)") &&
                              repeatedTexts(true, "(two share a number, in a cycle)");
    return same && repeatedSame ? 0 : 1;
}
