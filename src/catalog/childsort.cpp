#include "childsort.h"

#include "nodetext.h"
#include "strtoint.h"

#include <QHash>
#include <deque>
#include <map>

namespace {

// The children as a linked list, so that a pass costs the number of children
// carrying its text rather than the number of children.
class ChildList
{
public:
    explicit ChildList(int count) : m_prev(size_t(count)), m_next(size_t(count))
    {
        for (int i = 0; i < count; ++i) {
            m_prev[size_t(i)] = i - 1;
            m_next[size_t(i)] = i + 1 < count ? i + 1 : -1;
        }
        m_head = count > 0 ? 0 : -1;
        m_tail = count - 1;
    }

    int previous(int child) const { return m_prev[size_t(child)]; }
    int last() const { return m_tail; }

    // The last `count` children, in order.
    std::vector<int> lastChildren(int count) const
    {
        std::vector<int> result(static_cast<size_t>(count));
        int child = m_tail;
        for (int i = count - 1; i >= 0; --i) {
            result[size_t(i)] = child;
            child = m_prev[size_t(child)];
        }
        return result;
    }

    void moveToEnd(int child)
    {
        if (child == m_tail)
            return;
        const int before = m_prev[size_t(child)];
        const int after = m_next[size_t(child)];
        (before < 0 ? m_head : m_next[size_t(before)]) = after;
        m_prev[size_t(after)] = before;
        m_prev[size_t(child)] = m_tail;
        m_next[size_t(child)] = -1;
        m_next[size_t(m_tail)] = child;
        m_tail = child;
    }

    std::vector<int> order() const
    {
        std::vector<int> result;
        result.reserve(m_prev.size());
        for (int child = m_head; child >= 0; child = m_next[size_t(child)])
            result.push_back(child);
        return result;
    }

private:
    std::vector<int> m_prev;
    std::vector<int> m_next;
    int m_head;
    int m_tail;
};

// The order in which children queued at the end leave the queue when each
// step sends one back to the end and lets the next one through.
std::vector<int> skipOneTakeOne(std::deque<int> queue)
{
    std::vector<int> out;
    out.reserve(queue.size());
    while (!queue.empty()) {
        queue.push_back(queue.front());
        queue.pop_front();
        out.push_back(queue.front());
        queue.pop_front();
    }
    return out;
}

// One pass for one text: the scan moves each matching child it looks at to the
// end and then steps over the child that slid into its place. `members` holds
// the children with that text in list order and is kept so.
void movePass(ChildList &list, std::vector<int> &members)
{
    const size_t count = members.size();
    std::vector<int> stay;
    std::deque<int> moved;
    bool previousMoved = false;
    for (size_t i = 0; i < count; ++i) {
        const int child = members[i];
        const bool steppedOver = previousMoved && list.previous(child) == members[i - 1];
        if (steppedOver)
            stay.push_back(child);
        else
            moved.push_back(child);
        previousMoved = !steppedOver;
    }
    // After the last child at the start of the pass the scan runs on over the
    // moved ones; when that last child was itself moved, the step over it
    // lets the first moved child through at once.
    std::vector<int> tail;
    if (!moved.empty() && previousMoved && members.back() == list.last()) {
        tail.push_back(moved.front());
        moved.pop_front();
    }
    for (int child : skipOneTakeOne(std::move(moved)))
        tail.push_back(child);
    for (int child : tail)
        list.moveToEnd(child);
    members = std::move(stay);
    members.insert(members.end(), tail.begin(), tail.end());
}

struct Group {
    int occurrences = 0;      // children of this number, in any form
    int size = 0;             // children of this number in plain form
    std::vector<int> textIds; // their texts, in the children's order
};

// The shortest p with sequence[i] == sequence[i + p] throughout: the sequence
// is its first p elements repeated, the last repetition perhaps cut short.
size_t period(const std::vector<int> &sequence)
{
    // The border table of the Knuth-Morris-Pratt search.
    const size_t n = sequence.size();
    std::vector<size_t> border(n, 0);
    for (size_t i = 1; i < n; ++i) {
        size_t k = border[i - 1];
        while (k > 0 && sequence[i] != sequence[k])
            k = border[k - 1];
        if (sequence[i] == sequence[k])
            ++k;
        border[i] = k;
    }
    return n == 0 ? 0 : n - border[n - 1];
}

struct Run {
    int textId;
    qint64 times;
};

// A text's passes as the repeating unit orders them, consecutive ones merged.
std::vector<Run> runsOf(const std::vector<int> &textIds, size_t length)
{
    std::vector<Run> runs;
    for (size_t i = 0; i < length; ++i) {
        if (!runs.empty() && runs.back().textId == textIds[i])
            ++runs.back().times;
        else
            runs.push_back({textIds[i], 1});
    }
    return runs;
}

class ChildSorter
{
public:
    explicit ChildSorter(int count) : m_list(count), m_textOf(size_t(count)) {}

    void setText(int child, int textId)
    {
        m_textOf[size_t(child)] = textId;
        if (size_t(textId) >= m_members.size())
            m_members.resize(size_t(textId) + 1);
        m_members[size_t(textId)].push_back(child);
    }

    // A group's passes are its texts in the children's order, once for every
    // child of its number; that order is often a short unit repeated. A pass
    // depends only on which places hold which text, so once the group sits at
    // the end and the texts' places come back after some steps, each further
    // cycle of steps is the same shuffle of places and is applied at once.
    void runGroup(const Group &group)
    {
        const std::vector<int> &texts = group.textIds;
        const size_t unitLength = period(texts);
        const std::vector<Run> unit = runsOf(texts, unitLength);
        const qint64 units = qint64(texts.size() / unitLength);
        const std::vector<Run> rest = runsOf(texts, texts.size() % unitLength);
        m_inGroup.assign(m_members.size(), false);
        for (int id : texts)
            m_inGroup[size_t(id)] = true;
        const auto applyUnit = [&] { apply(unit); };
        if (rest.empty()) {
            repeat(applyUnit, units * group.occurrences, group.size);
            return;
        }
        const auto round = [&] {
            repeat(applyUnit, units, group.size);
            apply(rest);
        };
        repeat(round, group.occurrences, group.size);
    }

    std::vector<int> order() const { return m_list.order(); }

private:
    void apply(const std::vector<Run> &runs)
    {
        for (const Run &run : runs)
            runPasses(run.textId, run.times);
    }

    // Takes `times` steps of the group of `size` children.
    template <typename Step> void repeat(const Step &step, qint64 times, int size)
    {
        QHash<quint64, qint64> seen;
        while (times > 0) {
            step();
            --times;
            quint64 hash = 0;
            if (times == 0 || !placesHash(size, hash))
                continue;
            const auto found = seen.constFind(hash);
            if (found == seen.cend()) {
                seen.insert(hash, times);
                continue;
            }
            const qint64 cycle = *found - times;
            if (cycle > times)
                continue;
            const std::vector<int> before = m_list.lastChildren(size);
            for (qint64 i = 0; i < cycle; ++i)
                step();
            times -= cycle;
            const std::vector<int> after = m_list.lastChildren(size);
            if (!samePlaces(before, after)) {
                seen.clear(); // two patterns that only hashed alike
                continue;
            }
            repeatShuffle(before, after, times / cycle);
            for (qint64 i = times % cycle; i > 0; --i)
                step();
            return;
        }
    }

    // Passes of one text in a row. Once its children are the last ones, each
    // pass shuffles them by the same permutation.
    void runPasses(int textId, qint64 times)
    {
        std::vector<int> &members = m_members[size_t(textId)];
        while (times > 0) {
            if (times > 1 && lastInARow(members)) {
                const std::vector<int> before = members;
                movePass(m_list, members);
                const std::vector<int> after = members;
                repeatShuffle(before, after, times - 1);
                return;
            }
            movePass(m_list, members);
            --times;
        }
    }

    bool lastInARow(const std::vector<int> &members) const
    {
        if (members.empty() || members.back() != m_list.last())
            return false;
        for (size_t i = 1; i < members.size(); ++i) {
            if (m_list.previous(members[i]) != members[i - 1])
                return false;
        }
        return true;
    }

    // A hash of which text stands at each of the last `size` places, or false
    // when a child of another group stands there: then the group is not yet
    // all at the end.
    bool placesHash(int size, quint64 &hash) const
    {
        hash = 1469598103934665603ULL;
        int child = m_list.last();
        for (int i = 0; i < size; ++i, child = m_list.previous(child)) {
            if (child < 0)
                return false;
            const int text = m_textOf[size_t(child)];
            if (!m_inGroup[size_t(text)])
                return false;
            hash = (hash ^ quint64(text)) * 1099511628211ULL;
        }
        return true;
    }

    bool samePlaces(const std::vector<int> &a, const std::vector<int> &b) const
    {
        for (size_t i = 0; i < a.size(); ++i) {
            if (m_textOf[size_t(a[i])] != m_textOf[size_t(b[i])])
                return false;
        }
        return true;
    }

    // `before` and `after` are the last children, as one cycle left them;
    // lays them out as `times` more cycles would.
    void repeatShuffle(const std::vector<int> &before, const std::vector<int> &after, qint64 times)
    {
        const size_t size = before.size();
        QHash<int, int> placeBefore;
        placeBefore.reserve(qsizetype(size));
        for (size_t p = 0; p < size; ++p)
            placeBefore.insert(before[p], int(p));
        // after[p] == before[source[p]], so `times` more cycles give
        // after[source^times(p)] at place p.
        std::vector<int> source(size);
        for (size_t p = 0; p < size; ++p)
            source[p] = placeBefore.value(after[p]);
        std::vector<int> result(size);
        std::vector<bool> done(size);
        std::vector<int> cycle;
        for (size_t start = 0; start < size; ++start) {
            if (done[start])
                continue;
            cycle.clear();
            for (int p = int(start); !done[size_t(p)]; p = source[size_t(p)]) {
                done[size_t(p)] = true;
                cycle.push_back(p);
            }
            const size_t length = cycle.size();
            const size_t shift = size_t(times % qint64(length));
            for (size_t i = 0; i < length; ++i)
                result[size_t(cycle[i])] = after[size_t(cycle[(i + shift) % length])];
        }
        for (int child : result)
            m_members[size_t(m_textOf[size_t(child)])].clear();
        for (int child : result) {
            m_list.moveToEnd(child);
            m_members[size_t(m_textOf[size_t(child)])].push_back(child);
        }
    }

    ChildList m_list;
    std::vector<int> m_textOf;
    std::vector<std::vector<int>> m_members;
    std::vector<bool> m_inGroup;
};

} // namespace

std::vector<int> sortedChildOrder(const QStringList &texts)
{
    const int count = int(texts.size());
    std::map<int, Group> groups;
    ChildSorter sorter(count);
    QHash<QString, int> textIds;
    textIds.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString &text = texts[i];
        const QString position = NodeField(text, 1);
        const int value = StrToInt(position);
        Group &group = groups[value];
        ++group.occurrences;
        const auto found = textIds.constFind(text);
        const int id = found != textIds.cend() ? *found : int(textIds.size());
        if (found == textIds.cend())
            textIds.insert(text, id);
        sorter.setText(i, id);
        if (QString::number(value) == position) {
            ++group.size;
            group.textIds.push_back(id);
        }
    }
    for (const auto &[value, group] : groups) {
        if (group.size > 0)
            sorter.runGroup(group);
    }
    return sorter.order();
}
