#include "picturepatch.h"

#include "drawingsurface.h"

#include <cstring>

namespace {

bool sameRow(const QImage &a, const QImage &b, int y)
{
    return std::memcmp(a.constScanLine(y), b.constScanLine(y), a.bytesPerLine()) == 0;
}

} // namespace

QRect PicturePatch::bounds() const
{
    QRect all;
    for (const Piece &piece : pieces)
        all = all.united(piece.rect);
    return all;
}

qsizetype PicturePatch::bytes() const
{
    qsizetype total = 0;
    for (const Piece &piece : pieces)
        total += piece.before.sizeInBytes() + piece.after.sizeInBytes();
    return total;
}

PicturePatch pictureChange(const QImage &before, const QImage &after)
{
    PicturePatch patch;
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return patch;
    // A copy the edit never wrote to shares its pixels with the original.
    if (before.constBits() == after.constBits())
        return patch;
    int top = 0, bottom = before.height() - 1;
    while (top <= bottom && sameRow(before, after, top))
        ++top;
    if (top > bottom)
        return patch;
    while (sameRow(before, after, bottom))
        --bottom;
    int left = before.width(), right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(after.constScanLine(y));
        for (int x = 0; x < left; ++x)
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        for (int x = before.width() - 1; x > right; --x)
            if (a[x] != b[x]) {
                right = x;
                break;
            }
    }
    const QRect rect(QPoint(left, top), QPoint(right, bottom));
    patch.pieces.append({rect, before.copy(rect), after.copy(rect)});
    return patch;
}

void applyPatch(const PicturePatch &patch, bool after, DrawingSurface &canvas)
{
    // Undone, the earliest piece has the last word: it holds what was there first.
    if (after) {
        for (const PicturePatch::Piece &piece : patch.pieces)
            canvas.putPixels(piece.rect.topLeft(), piece.after);
    } else {
        for (auto piece = patch.pieces.crbegin(); piece != patch.pieces.crend(); ++piece)
            canvas.putPixels(piece->rect.topLeft(), piece->before);
    }
}
