#pragma once
// TForm6: the dialog for an entry typed by hand.

#include <QDialog>
#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm6 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);

    // Shows the dialog with position, designation, name and quantity filled
    // in; the entry's node text, none when no position was given. The unit
    // box keeps what it showed last.
    std::optional<QString> askEntry(const std::array<QString, 4> &fields = {});

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QComboBox *ComboBox1;
    QPushButton *Button1;

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TForm6 *Form6;
