#include "picturepatch.h"

#include "drawingsurface.h"

#include <cstring>

namespace {

bool sameRow(const QImage &a, const QImage &b, int y)
{
    return std::memcmp(a.constScanLine(y), b.constScanLine(y), a.bytesPerLine()) == 0;
}

} // namespace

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
    patch.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    patch.before = before.copy(patch.rect);
    patch.after = after.copy(patch.rect);
    return patch;
}

void applyPatch(const PicturePatch &patch, bool after, DrawingSurface &canvas)
{
    if (!patch.isEmpty())
        canvas.putPixels(patch.rect.topLeft(), after ? patch.after : patch.before);
}
