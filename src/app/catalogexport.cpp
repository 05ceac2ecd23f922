/*
 * Runs an export's work under a modal progress dialog, then reports the outcome in one message
 * box. The work gets a callback that resizes and advances the dialog and returns false once the
 * user cancels. An outcome not written ends with no message, and any problems turn the message
 * into a warning that lists them.
 */
#include "catalogexport.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>

void runCatalogExport(
    QWidget *parent, const QString &title, const QString &progressText, const QString &whereText,
    const std::function<CatalogExportOutcome(const CatalogExportProgress &)> &work)
{
    QProgressDialog progress(progressText, QStringLiteral("Отмена"), 0, 1, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const CatalogExportOutcome result = work([&](int done, int total) {
        progress.setMaximum(std::max(total, 1));
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    if (!result.written)
        return;
    QString text = whereText;
    if (!result.problems.isEmpty())
        text += QStringLiteral("\n\nНе хватает:\n") + result.problems.join(u'\n');
    QMessageBox message(result.problems.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                        title, text, QMessageBox::Ok, parent);
    message.exec();
}
