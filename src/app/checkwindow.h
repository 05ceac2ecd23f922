#pragma once
// The catalogue check's findings in a window of their own ("FormCheck"): a
// sortable table; a double click asks the main window to go to the place.

#include "catalog/catalogcheck.h"

#include <QDialog>

class QLabel;
class QTableWidget;

class CheckWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CheckWindow(QWidget *parent = nullptr);

    void showFindings(const QList<CheckFinding> &findings);
    const QList<CheckFinding> &findings() const { return m_findings; }
    // The finding shown in the table's row, whatever the sort order.
    const CheckFinding &findingAt(int row) const;

    QLabel *Label1;
    QTableWidget *Table1;

signals:
    void goTo(const CheckFinding &finding);

public slots:
    void Table1DblClick(int row);

private:
    QList<CheckFinding> m_findings;
};
