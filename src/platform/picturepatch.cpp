#include "picturepatch.h"

#include "drawingsurface.h"

#include <cstring>

namespace {

// Small enough that a mark's strokes leave most tiles of a large picture
// alone, large enough that a picture of 6000 x 4000 has only some thousands.
constexpr int Tile = 64;

bool sameTile(const QImage &a, const QImage &b, int x, int y, int width, int height)
{
    for (int row = y; row < y + height; ++row)
        if (std::memcmp(a.constScanLine(row) + x * 4, b.constScanLine(row) + x * 4, width * 4) != 0)
            return false;
    return true;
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
        total += piece.pixels.sizeInBytes();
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
    for (int y = 0; y < before.height(); y += Tile) {
        const int height = std::min(Tile, before.height() - y);
        // Neighbouring changed tiles of a band go into one piece.
        int runStart = -1;
        for (int x = 0; x < before.width() + Tile; x += Tile) {
            const bool changed =
                x < before.width() &&
                !sameTile(before, after, x, y, std::min(Tile, before.width() - x), height);
            if (changed && runStart < 0)
                runStart = x;
            if (!changed && runStart >= 0) {
                const QRect rect(runStart, y, std::min(x, before.width()) - runStart, height);
                patch.pieces.append({rect, before.copy(rect)});
                runStart = -1;
            }
        }
    }
    return patch;
}

void swapPatch(PicturePatch &patch, bool undo, DrawingSurface &canvas)
{
    // Undone, the earliest piece has the last word: it holds what was there first.
    if (undo) {
        for (auto piece = patch.pieces.rbegin(); piece != patch.pieces.rend(); ++piece)
            canvas.swapPixels(piece->rect.topLeft(), piece->pixels);
    } else {
        for (PicturePatch::Piece &piece : patch.pieces)
            canvas.swapPixels(piece.rect.topLeft(), piece.pixels);
    }
}
