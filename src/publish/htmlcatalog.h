#pragma once
// The catalogue as a folder of HTML pages to read on a screen: the contents,
// a page per assembly whose call-outs and parts-list rows point at each other,
// and the index of designations; it opens from the file system with no network.
#include <QString>
#include <QStringList>
#include <functional>

struct HtmlCatalogResult {
    // False when the progress callback cancelled; the old folder is then untouched.
    bool written = false;
    // One line per thing the catalogue had to do without, also noted on its page.
    QStringList problems;
};

// Called before each step; returning false cancels.
using HtmlCatalogProgress = std::function<bool(int done, int total)>;

// Writes the catalogue of the workspace folder into `folder` (index.html at
// its top), built apart and put in place only when complete: a failure or a
// cancel leaves the old folder as it was. A folder that cannot be written is
// an error naming it.
HtmlCatalogResult writeHtmlCatalog(const QString &workspace, const QString &folder,
                                   const HtmlCatalogProgress &progress = {});
