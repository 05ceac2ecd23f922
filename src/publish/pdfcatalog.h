#pragma once
// The catalogue as a PDF: the workspace's tree, specification files,
// pictures and marks as on disk, laid out as a document to hand over.
#include <QString>
#include <QStringList>
#include <functional>

struct PdfCatalogResult {
    // False when the progress callback cancelled; the old file is then untouched.
    bool written = false;
    // One line per thing the catalogue had to do without, also noted on its page.
    QStringList problems;
};

// Called before each step; returning false cancels.
using PdfCatalogProgress = std::function<bool(int done, int total)>;

struct PdfCatalogOptions {
    // JPEG files go into the PDF as they are (no decoding, no loss); off, every
    // picture is decoded and compressed anew, as Qt's writer does.
    bool embedJpegAsIs = true;
};

// Writes the catalogue of the workspace folder `workspace` (holding "Tree.dat",
// "SP", "Pic", "DATA") to `outputPath`, replacing it atomically. No tree file
// or an output that cannot be written is an error naming the file.
PdfCatalogResult writePdfCatalog(const QString &workspace, const QString &outputPath,
                                 const PdfCatalogProgress &progress = {},
                                 const PdfCatalogOptions &options = {});
