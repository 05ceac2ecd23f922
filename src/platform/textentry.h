#pragma once
// Text entry that refuses what the Windows-1251 files cannot hold: a
// character outside the code page, and one that would break a line apart
// (a pasted line break, NUL, TAB). Nothing typed is ever lost or turned into
// something else when it is written.

#include <QStyledItemDelegate>
#include <QValidator>

class QLineEdit;
class QComboBox;

// What the entered text becomes: one line of a file, or a node text of a
// tree file, where a leading space would be read back as indentation.
enum class EntryText { Line, Node };

class Cp1251Validator : public QValidator
{
public:
    explicit Cp1251Validator(QObject *parent = nullptr, EntryText kind = EntryText::Line)
        : QValidator(parent), m_kind(kind)
    {
    }
    State validate(QString &input, int &pos) const override;

private:
    EntryText m_kind;
};

void restrictToCp1251(QLineEdit *edit, EntryText kind = EntryText::Line);
void restrictToCp1251(QComboBox *combo, EntryText kind = EntryText::Line);

// An input box: caption, prompt and default; cancelling gives the default.
// Its entry refuses what a text of that kind cannot hold.
QString askText(QWidget *parent, const QString &caption, const QString &prompt,
                const QString &defaultText, EntryText kind = EntryText::Line);

// In-place editing of the items of a catalogue tree: what is typed there is
// a node text.
class Cp1251ItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
