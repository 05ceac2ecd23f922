#include "catalogpdf.h"

#include "publish/pdfcatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>

void exportCatalogPdf(QWidget *parent, const QString &workspace, const QString &genDir)
{
    const QString output = genDir + QStringLiteral("Каталог.pdf");
    QProgressDialog progress(QStringLiteral("Выгрузка каталога в PDF..."), QStringLiteral("Отмена"),
                             0, 1, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const PdfCatalogResult result = writePdfCatalog(workspace, output, [&](int done, int total) {
        progress.setMaximum(std::max(total, 1));
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    if (!result.written)
        return;
    QString text =
        QStringLiteral("Каталог записан в файл \"%1\".").arg(QDir::toNativeSeparators(output));
    if (!result.problems.isEmpty())
        text += QStringLiteral("\n\nНе хватает:\n") + result.problems.join(u'\n');
    QMessageBox message(result.problems.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                        QStringLiteral("Каталог в PDF"), text, QMessageBox::Ok, parent);
    message.exec();
}
