#pragma once
// TForm5: the dialog that adds a section.

#include <QDialog>
#include <optional>

class QComboBox;
class QPushButton;

class TForm5 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    // Shows the dialog; the section name to add, none when the box was left
    // empty or the dialog cancelled.
    std::optional<QString> askSection();

    // Whether the user changed the text of the section box by hand since a
    // name was last chosen from its list; kept from one opening to the next.
    bool sectionTyped() const { return m_sectionTyped; }

    QComboBox *ComboBox1;
    QPushButton *Button1;
    QPushButton *Button2;

public slots:
    void FormShow();
    void ComboBox1KeyPress();
    void ComboBox1Select();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_typingEnds = false;
    bool m_sectionTyped = false;
};

extern TForm5 *Form5;
