#pragma once
// What an edit changed in a picture's pixels: the areas it drew on, each with
// the pixels the picture does not show at the moment, so the edit can be
// taken back and done again exactly without keeping a copy of the picture.
// Taking back or doing again swaps those pixels with the picture's, so each
// area is kept once, not once before and once after.

#include <QImage>
#include <QList>
#include <QRect>

class DrawingSurface;

struct PicturePatch {
    struct Piece {
        QRect rect;
        QImage pixels;
    };
    // In the order they were drawn; a later piece may cover an earlier one.
    QList<Piece> pieces;

    bool isEmpty() const { return pieces.isEmpty(); }
    QRect bounds() const;
    qsizetype bytes() const;
};

// The change from `before` to `after` (the picture shown now) as the tiles
// of the picture whose pixels differ, holding their pixels of before.
// Pictures of different sizes give an empty patch: the edit replaced the
// picture, and its pixels are not kept.
PicturePatch pictureChange(const QImage &before, const QImage &after);

// Takes the patch's edit back (`undo`) or does it again, swapping the kept
// pixels with the picture's. Undo and redo must alternate, as an undo stack
// calls them.
void swapPatch(PicturePatch &patch, bool undo, DrawingSurface &canvas);
