#include "treefile.h"

#include "codec.h"
#include "error.h"
#include "linetext.h"
#include "textfile.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

qsizetype countNodes(const CatalogTree &tree)
{
    qsizetype count = 0;
    forEachPreOrder(tree, [&](const TreeNode &, int) { ++count; });
    return count;
}

CatalogTree parseTreeBytes(const QByteArray &bytes)
{
    CatalogTree tree;
    // path[d] is the node of depth d on the way to the node added last;
    // adding a sibling only moves vectors below the path's own entries.
    std::vector<TreeNode *> path;
    forEachLine(bytes, [&](const char *begin, qsizetype length) {
        qsizetype level = 0;
        while (level < length && (begin[level] == '\t' || begin[level] == ' '))
            ++level;
        QString text = cp1251::decode(begin + level, length - level);
        if (path.empty()) {
            tree.push_back({std::move(text), {}});
            path.push_back(&tree.back());
            return;
        }
        const qsizetype last = qsizetype(path.size()) - 1;
        if (level > last + 1) {
            throw IpcatError(QStringLiteral("Invalid level (%1) for item \"%2\"")
                                 .arg(QString::number(level), text));
        }
        path.resize(size_t(level));
        std::vector<TreeNode> &siblings = level == 0 ? tree : path.back()->children;
        siblings.push_back({std::move(text), {}});
        path.push_back(&siblings.back());
    });
    return tree;
}

CatalogTree LoadTreeFile(const QString &path)
{
    const QByteArray bytes = readFileBytes(path);
    try {
        return parseTreeBytes(bytes);
    } catch (const IpcatError &error) {
        throw IpcatError(QStringLiteral("%1\nФайл: %2").arg(error.message(), path));
    }
}

namespace {

// Whether encoded bytes hold a control character (below 0x20, or DEL).
// Every character of the code page below 0x80 is its own byte, so the bytes
// tell what the text holds. Eight bytes are looked at in one step, as nearly
// every text has none: a byte below n shows as a borrow into its top bit.
bool holdsControlByte(const char *bytes, qsizetype size)
{
    constexpr quint64 ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    const auto any = [](quint64 w) {
        const quint64 del = w ^ (0x7f * ones);
        return (((w - 0x20 * ones) & ~w) | ((del - ones) & ~del)) & tops;
    };
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        if (any(word))
            return true;
    }
    quint64 word = 0x2020202020202020ull;
    std::memcpy(&word, bytes + i, size_t(size - i));
    return any(word) != 0;
}

// One character of encodeClean(): the common ones by rule, the rest through the codec.
inline bool encodeOne(char *out, QStringView text, qsizetype at)
{
    const unsigned c = text[at].unicode();
    if (c - 0x20u < 0x5fu) {
        out[at] = char(c);
        return true;
    }
    if (c - 0x410u < 0x40u) {
        out[at] = char(c - 0x350u);
        return true;
    }
    return cp1251::encodeInto(out + at, text.mid(at, 1)) && !holdsControlByte(out + at, 1);
}

// Encodes the text and says whether it went into the code page whole with
// nothing in it that a line of a file cannot hold. Printable ASCII and the
// basic Cyrillic letters, of which node texts are nearly all made, map by a
// subtraction, eight at a time; a step holding any other character goes
// through the codec, and its bytes are checked.
bool encodeClean(char *out, QStringView text)
{
    const char16_t *in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Unsigned "below" on 16-bit lanes: compared signed after flipping the top bit.
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i asciiFrom = _mm_set1_epi16(0x20), asciiSpan = _mm_set1_epi16(short(0x805f));
    const __m128i cyrillicFrom = _mm_set1_epi16(0x410),
                  cyrillicSpan = _mm_set1_epi16(short(0x8040));
    const __m128i cyrillicShift = _mm_set1_epi16(0x350);
    for (; i + 8 <= size; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i ascii =
            _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(chars, asciiFrom), flip), asciiSpan);
        const __m128i cyrillic =
            _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(chars, cyrillicFrom), flip), cyrillicSpan);
        if (_mm_movemask_epi8(_mm_or_si128(ascii, cyrillic)) != 0xffff) {
            for (qsizetype k = i; k < i + 8; ++k)
                if (!encodeOne(out, text, k))
                    return false;
            continue;
        }
        const __m128i bytes = _mm_sub_epi16(chars, _mm_and_si128(cyrillic, cyrillicShift));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(bytes, bytes));
    }
#endif
    for (; i < size; ++i)
        if (!encodeOne(out, text, i))
            return false;
    return true;
}

} // namespace

void writeTreeLine(AtomicFileWriter &out, const QString &path, const QString &text, int depth)
{
    const qsizetype size = text.size();
    char *p = out.reserve(depth + size + 2);
    std::memset(p, '\t', size_t(depth));
    if (size > 0 && text.front() != u' ' && encodeClean(p + depth, text)) {
        p[depth + size] = '\r';
        p[depth + size + 1] = '\n';
        out.advance(depth + size + 2);
        return;
    }
    const bool encoded = cp1251::encodeInto(p + depth, text);
    // The last guard before the disk: a text that would not read back as this
    // one node stops the save, and the writer's caller leaves the old file.
    // Its cause is looked for only when the quick look at the bytes finds one.
    if (!encoded || holdsControlByte(p + depth, size) || (size > 0 && text.front() == u' ')) {
        const QString problem = nodeTextProblem(text);
        if (!problem.isEmpty())
            throwUnwritableText(path, QStringLiteral("текст узла"), text, problem);
        if (!encoded)
            cp1251::throwUnencodable(text, path);
    }
    p[depth + size] = '\r';
    p[depth + size + 1] = '\n';
    out.advance(depth + size + 2);
}

namespace {

void writeTree(const CatalogTree &tree, const QString &path, AtomicFileWriter &out)
{
    forEachPreOrder(
        tree, [&](const TreeNode &node, int depth) { writeTreeLine(out, path, node.text, depth); });
}

} // namespace

void SaveTreeFile(const CatalogTree &tree, const QString &path)
{
    AtomicFileWriter out(path);
    writeTree(tree, path, out);
    out.commit();
}
