// TForm6: the dialog for an entry typed by hand.
#include "Unit6.h"

#include "catalog/nodetext.h"
#include "platform/textentry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

TForm6 *Form6 = nullptr;

namespace {

// Wide enough to show "компл", the longest unit users write, in full beside
// the drop-down button: the design width fitted only two letters there. A
// line edit keeps 2 pixels free on either side of its text, and the cursor
// after the last letter takes one more.
int unitBoxWidth(const QComboBox *box)
{
    const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("компл")) + 2 * 2 + 1;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.rect = QRect(0, 0, 49, 21);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    const int around = option.rect.width() - field.width();
    return std::max(49, around + text);
}

} // namespace

TForm6::TForm6(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Добавление в ручную"));
    setFixedSize(605, 88);

    const auto addLabel = [&](const QString &name, const QString &caption, int left) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(name);
        label->move(left, 5);
        label->adjustSize();
        return label;
    };
    const auto addEdit = [&](const QString &name, int left, int width, EntryText kind) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(left, 24, width, 21);
        restrictToCp1251(edit, kind);
        return edit;
    };
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Позиция"), 8);
    // The position starts the node text.
    Edit1 = addEdit(QStringLiteral("Edit1"), 8, 49, EntryText::Node);
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Обозначение"), 72);
    Edit2 = addEdit(QStringLiteral("Edit2"), 63, 163, EntryText::Line);
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Наименование"), 232);
    Edit3 = addEdit(QStringLiteral("Edit3"), 232, 178, EntryText::Line);
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("Количество"), 416);
    Edit4 = addEdit(QStringLiteral("Edit4"), 416, 49, EntryText::Line);
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral("Ед. изм."), 504);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(
        {QStringLiteral("шт"), QStringLiteral("м"), QStringLiteral("кг"), QStringLiteral("л")});
    ComboBox1->setEditText(QStringLiteral("шт"));
    ComboBox1->setGeometry(504, 24, unitBoxWidth(ComboBox1), 21);
    restrictToCp1251(ComboBox1);
    // The unit box grows beyond its design width where the font needs it;
    // the dialog grows with it.
    setFixedWidth(std::max(width(), ComboBox1->geometry().right() + 1 + 8));

    Button1 = new QPushButton(QStringLiteral("ОК"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(520, 53, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each opening starts with the position, not at the button pressed last.
    Edit1->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> TForm6::askEntry(const std::array<QString, 4> &fields)
{
    const std::array<QLineEdit *, 4> edits{Edit1, Edit2, Edit3, Edit4};
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(fields[i]);
    exec();
    if (Edit1->text().isEmpty())
        return std::nullopt;
    return MakeNodeText(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                        ComboBox1->currentText());
}

void TForm6::Button1Click()
{
    accept();
}
