/*
 * Wraps the builder's small modal dialogs: a yes/no/cancel question turned into an Answer, a plain
 * message titled with the application's display name, a file chooser reopened fresh in a given
 * folder, and a name filter that matches its mask in any letter case. Each function blocks in exec
 * until the user answers.
 */
#include "builderdialogs.h"

#include "platform/textentry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

Answer askYesNoCancel(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // The answers read the same where Qt's own translations are missing.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    // With Escape and the close box both on Cancel, the default branch below turns every result
    // other than Yes or No into Answer::Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

QString chooseFile(QFileDialog *dialog, const QString &folder)
{
    dialog->setDirectory(folder);
    // Clears the name chosen last time so the dialog opens with no name filled in.
    dialog->selectFile(QString());
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string if the dialog was accepted with no file selected.
    return dialog->selectedFiles().value(0);
}

void setCaseBlindFilter(QFileDialog *dialog, const QString &mask)
{
    QString pattern;
    // Each letter becomes a bracket pair, upper case first: "*.txt" becomes "*.[Tt][Xx][Tt]".
    // Characters without case, such as '*' and '.', are kept as they are.
    for (const QChar c : mask) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        if (lower == upper)
            pattern += c;
        else
            pattern += u'[' + QString(upper) + lower + u']';
    }
    // The filter reads "mask (pattern)". This option hides the parenthesised pattern, so only the
    // mask is shown.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter(mask + QStringLiteral(" (") + pattern + u')');
}
