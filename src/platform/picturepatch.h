#pragma once
// What an edit changed in a picture's pixels: the areas it drew on, each with
// its content before and after, so the edit can be taken back and done again
// exactly without keeping a copy of the picture.

#include <QImage>
#include <QList>
#include <QRect>

class DrawingSurface;

struct PicturePatch {
    struct Piece {
        QRect rect;
        QImage before;
        QImage after;
    };
    // In the order they were drawn; a later piece may cover an earlier one.
    QList<Piece> pieces;

    bool isEmpty() const { return pieces.isEmpty(); }
    QRect bounds() const;
    qsizetype bytes() const;
};

// The change from `before` to `after` as one piece, the smallest rectangle
// holding every changed pixel. Pictures of different sizes give an empty
// patch: the edit replaced the picture, and its pixels are not kept.
PicturePatch pictureChange(const QImage &before, const QImage &after);

// Puts the patch's pixels of before (undo) or after (redo) back into the picture.
void applyPatch(const PicturePatch &patch, bool after, DrawingSurface &canvas);
