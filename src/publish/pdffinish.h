#pragma once
// The last step of a PDF catalogue: the draft that QPdfWriter drew gets the
// JPEG files' own bytes in place of stand-in pictures (no decoding, no loss,
// no growth) and the outline a reader jumps through.
#include "jpegheader.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;

struct PdfOutlineItem {
    QString title;
    // From 0.
    int page = 0;
    QList<PdfOutlineItem> children;
};

struct PdfEmbeddedJpeg {
    int key = 0;
    QString path;
    JpegHeader header;
};

// The size of the stand-in picture the draft holds for `key` (from 0): no two
// keys share one, which is how the finished file finds each again.
QSize standInSize(int key);

// Writes the draft at `draftPath` to `output` with every stand-in replaced by
// its JPEG file and the outline added. `keepGoing` is asked before each JPEG;
// false stops the work and the function returns false (the output is then
// incomplete). A file that cannot be read, or a draft that is not as drawn,
// is an error naming it.
bool finishPdf(const QString &draftPath, const QList<PdfEmbeddedJpeg> &jpegs,
               const QList<PdfOutlineItem> &outline, QIODevice &output,
               const std::function<bool()> &keepGoing = {});
