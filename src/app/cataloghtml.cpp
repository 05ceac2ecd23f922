#include "cataloghtml.h"

#include "publish/htmlcatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>

void exportCatalogHtml(QWidget *parent, const QString &workspace, const QString &genDir)
{
    const QString folder = genDir + QStringLiteral("html");
    QProgressDialog progress(QStringLiteral("Выгрузка каталога в HTML..."),
                             QStringLiteral("Отмена"), 0, 1, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const HtmlCatalogResult result = writeHtmlCatalog(workspace, folder, [&](int done, int total) {
        progress.setMaximum(std::max(total, 1));
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    if (!result.written)
        return;
    QString text = QStringLiteral("Каталог записан в папку \"%1\"; начало — файл \"index.html\".")
                       .arg(QDir::toNativeSeparators(folder));
    if (!result.problems.isEmpty())
        text += QStringLiteral("\n\nНе хватает:\n") + result.problems.join(u'\n');
    QMessageBox message(result.problems.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                        QStringLiteral("Каталог в HTML"), text, QMessageBox::Ok, parent);
    message.exec();
}
