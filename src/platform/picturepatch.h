#pragma once
// What an edit changed in a picture's pixels: the smallest rectangle holding
// every changed pixel, with its content before and after, so the edit can be
// taken back and done again exactly without keeping a copy of the picture.

#include <QImage>
#include <QRect>

class DrawingSurface;

struct PicturePatch {
    QRect rect;
    QImage before;
    QImage after;

    bool isEmpty() const { return rect.isEmpty(); }
    qsizetype bytes() const { return before.sizeInBytes() + after.sizeInBytes(); }
};

// The change from `before` to `after`. Pictures of different sizes give an
// empty patch: the edit replaced the picture, and its pixels are not kept.
PicturePatch pictureChange(const QImage &before, const QImage &after);

// Puts the patch's pixels of before (undo) or after (redo) back into the picture.
void applyPatch(const PicturePatch &patch, bool after, DrawingSurface &canvas);
