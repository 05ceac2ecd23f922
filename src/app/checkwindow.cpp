// The catalogue check's findings in a window of their own.
#include "checkwindow.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

CheckWindow::CheckWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCheck"));
    setWindowTitle(QStringLiteral("Проверка каталога"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // There are three columns and no rows until showFindings fills them. Besides its title, column
    // 0 carries each row's index into m_findings.
    Table1 = new QTableWidget(0, 3, this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setHorizontalHeaderLabels(
        {QStringLiteral("Вид"), QStringLiteral("Сборка"), QStringLiteral("Подробности")});
    // The table is read-only with single, whole-row selection, because it only shows findings and
    // a double click picks one of them.
    Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table1->setSelectionMode(QAbstractItemView::SingleSelection);
    Table1->verticalHeader()->hide();
    // One line of text per finding, so that a long list reads at a glance.
    Table1->verticalHeader()->setDefaultSectionSize(Table1->fontMetrics().height() + 6);
    Table1->horizontalHeader()->setStretchLastSection(true);
    Table1->setWordWrap(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Table1);
    // The column that was double-clicked is dropped; Table1DblClick goes by the row alone.
    connect(Table1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Table1DblClick(row); });
    resize(780, 480);
}

void CheckWindow::showFindings(const QList<CheckFinding> &findings)
{
    m_findings = findings;
    // Sorting stays off while the rows are filled: with it on, each setItem could re-sort the
    // table, and the rest of a finding's items would land in another row.
    Table1->setSortingEnabled(false);
    Table1->clearContents();
    // clearContents keeps the old row count, so the count is set here to the new list's size; an
    // empty list leaves no rows.
    Table1->setRowCount(int(findings.size()));
    for (int row = 0; row < int(findings.size()); ++row) {
        const CheckFinding &finding = findings[row];
        auto *kind = new QTableWidgetItem(findingTitle(finding.kind));
        // The row keeps its finding through any sorting of the table.
        kind->setData(Qt::UserRole, row);
        kind->setToolTip(findingCode(finding.kind));
        Table1->setItem(row, 0, kind);
        Table1->setItem(row, 1, new QTableWidgetItem(finding.stem));
        auto *detail = new QTableWidgetItem(finding.detail);
        detail->setToolTip(finding.detail);
        Table1->setItem(row, 2, detail);
    }
    // Shown first in the check's own order; a click on a header sorts.
    Table1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Table1->setSortingEnabled(true);
    Table1->resizeColumnToContents(0);
    Table1->resizeColumnToContents(1);
    Label1->setText(findings.isEmpty()
                        ? QStringLiteral("Замечаний нет: файлы SP, выноски и дерево согласованы.")
                        : QStringLiteral("Замечаний: %1. Двойной щелчок по строке открывает место.")
                              .arg(findings.size()));
}

const CheckFinding &CheckWindow::findingAt(int row) const
{
    // After a sort the row number and the list index differ. For example, if row 0 now shows the
    // fourth finding, its column-0 item holds 3, and m_findings[3] is returned.
    return m_findings[Table1->item(row, 0)->data(Qt::UserRole).toInt()];
}

void CheckWindow::Table1DblClick(int row)
{
    // This guards findingAt, which reads the column-0 item of the row, against a row out of range
    // or without that item.
    if (row < 0 || row >= Table1->rowCount() || !Table1->item(row, 0))
        return;
    emit goTo(findingAt(row));
}
