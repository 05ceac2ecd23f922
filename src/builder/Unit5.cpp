// TForm5: the dialog that adds a section.
#include "Unit5.h"

#include "catalog/specfile.h"
#include "platform/guard.h"
#include "platform/textentry.h"
#include "platform/workspace.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

TForm5 *Form5 = nullptr;

TForm5::TForm5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Добавить раздел"));
    setFixedSize(294, 77);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(8, 8, 260, 21);
    // A section name is a node text of the tree.
    restrictToCp1251(ComboBox1, EntryText::Node);
    // The keys go to the combo box, which hands them to its line edit by a
    // direct call; only the edit's own signal tells that the user typed
    // (or pasted, or deleted). Choosing from the list sets the text without it.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TForm5::ComboBox1KeyPress);
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        if (!m_typingEnds)
            ComboBox1Select();
    });
    ComboBox1->installEventFilter(this);

    Button1 = new QPushButton(QStringLiteral("Добавить"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(128, 42, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);

    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(209, 42, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
}

void TForm5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm5::keyPressEvent(QKeyEvent *event)
{
    // Escape is the cancel button's key; the close box keeps the typed text.
    if (event->key() == Qt::Key_Escape) {
        Button2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    // When typing ends (Enter, or the focus leaving the box) the combo box
    // picks the list item that matches the typed text and reports it as
    // activated. That is no choice from the list: the typed name must still
    // be added to the list file, so the box handles these events here with
    // its activation ignored.
    const bool endsTyping = event->type() == QEvent::FocusOut ||
                            (event->type() == QEvent::KeyPress &&
                             (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                              static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter));
    if (watched != ComboBox1 || !endsTyping || m_typingEnds)
        return QDialog::eventFilter(watched, event);
    const QScopedValueRollback ending(m_typingEnds, true);
    // An ignored key still goes on to the dialog (its default button), as
    // the application passes it to the parent when the event stays ignored.
    static_cast<QObject *>(ComboBox1)->event(event);
    return true;
}

std::optional<QString> TForm5::askSection()
{
    exec();
    const QString text = ComboBox1->currentText();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void TForm5::FormShow()
{
    ComboBox1->clear();
    ComboBox1->clearEditText();
    // Without a readable list the dialog still works; the first typed name
    // accepted creates the file.
    guarded(this, [&] { ComboBox1->addItems(readSectionList(BaseDir)); });
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
    // Each opening is for a name: the keys go to the box, not to the button
    // pressed last time.
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TForm5::ComboBox1KeyPress()
{
    m_sectionTyped = true;
}

void TForm5::ComboBox1Select()
{
    m_sectionTyped = false;
}

void TForm5::Button1Click()
{
    const bool written = guarded(this, [&] {
        if (!m_sectionTyped)
            return;
        ComboBox1->addItem(ComboBox1->currentText());
        QStringList sections;
        for (int i = 0; i < ComboBox1->count(); ++i)
            sections.append(ComboBox1->itemText(i));
        writeSectionList(BaseDir, sections);
    });
    if (written)
        accept();
}

void TForm5::Button2Click()
{
    ComboBox1->clear();
    ComboBox1->clearEditText();
    accept();
}
