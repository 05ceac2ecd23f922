#pragma once
// What the main window's catalogue commands share: the work behind a
// progress dialog that can cancel, then one message saying where the result
// is and what was missing.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct CatalogExportOutcome {
    bool written = false;
    QStringList problems;
};

using CatalogExportProgress = std::function<bool(int done, int total)>;

// `title` heads the closing message, `progressText` the dialog, `whereText`
// says where the result went. A cancel says nothing; a failure is an error.
void runCatalogExport(
    QWidget *parent, const QString &title, const QString &progressText, const QString &whereText,
    const std::function<CatalogExportOutcome(const CatalogExportProgress &)> &work);
