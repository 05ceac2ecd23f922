#include "textentry.h"

#include "catalog/codec.h"
#include "catalog/linetext.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>

QValidator::State Cp1251Validator::validate(QString &input, int &) const
{
    // Invalid, not Intermediate: the edit then refuses the key or the paste
    // as a whole, and a text set by the program is still shown as it is.
    const QString problem =
        m_kind == EntryText::Node ? nodeTextProblem(input) : lineTextProblem(input);
    return problem.isEmpty() && cp1251::canEncode(input) ? Acceptable : Invalid;
}

void restrictToCp1251(QLineEdit *edit, EntryText kind)
{
    edit->setValidator(new Cp1251Validator(edit, kind));
}

void restrictToCp1251(QComboBox *combo, EntryText kind)
{
    combo->setValidator(new Cp1251Validator(combo, kind));
}

QWidget *Cp1251ItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        restrictToCp1251(edit, EntryText::Node);
    return editor;
}

QString askText(QWidget *parent, const QString &caption, const QString &prompt,
                const QString &defaultText, EntryText kind)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    if (auto *edit = box.findChild<QLineEdit *>()) {
        restrictToCp1251(edit, kind);
        // Wide enough for the caption and a designation; the box sizes
        // itself to its contents.
        edit->setMinimumWidth(300);
    }
    return box.exec() == QDialog::Accepted ? box.textValue() : defaultText;
}
