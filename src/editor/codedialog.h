#pragma once
// A small dialog with one radio group and an OK button, the form of the
// arrow direction and view placement dialogs.

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class CodeDialog : public QDialog
{
    Q_OBJECT
public:
    CodeDialog(const QString &name, const QString &caption, const QStringList &items,
               const QString &okCaption, QSize client, int columns, QWidget *parent);

    // The selected item, -1 when none has been chosen yet.
    int itemIndex() const;
    void setItemIndex(int index);

    // The code (1 to 4) of the last choice confirmed with OK; 0 before the first.
    int code() const { return m_code; }
    // Shows the dialog and returns the code then in force.
    int askCode();

    QGroupBox *RadioGroup1;
    QList<QRadioButton *> items;
    QPushButton *Button1;

protected:
    // Keeps the OK button greyed while no item is selected, for a dialog
    // whose answer means nothing until the user has chosen.
    void requireChoice();

    // Takes the selected item's code; with none selected the last code stays.
    void keepChoice()
    {
        if (itemIndex() >= 0)
            m_code = itemIndex() + 1;
    }

private:
    QButtonGroup *m_group;
    int m_code = 0;
};
