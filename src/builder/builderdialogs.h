#pragma once
// The small modal questions of the builder window.

#include "platform/textentry.h"

#include <QString>

class QFileDialog;
class QWidget;

enum class Answer { Yes, No, Cancel };

// A question with "Да", "Нет" and "Отмена"; its close box and Escape answer
// "Отмена".
Answer askYesNoCancel(QWidget *parent, const QString &text, const QString &caption);

void showMessage(QWidget *parent, const QString &text);

// Shows the mask, and lists the files it matches without regard to letter
// case, as the case-blind file systems the masks were made for would.
void setCaseBlindFilter(QFileDialog *dialog, const QString &mask);

// Shows a file dialog opened in `folder` with no name filled in; the chosen
// path, empty when the user cancelled.
QString chooseFile(QFileDialog *dialog, const QString &folder);
