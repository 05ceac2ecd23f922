#pragma once
// What a text must be to stand on one line of a tree or specification file and
// come back from it unchanged.

#include <QString>
#include <QStringView>

// A character that would break a line apart or end the reading of a file:
// CR, LF, NUL and every other C0 control character, and DEL.
bool isLineBreaking(QChar c);

// Why the text cannot be written into one line of a file, as a Russian phrase
// ("содержит перевод строки", ...), or an empty string when it can. Only the
// line itself is judged, not where it stands in the file.
QString lineTextProblem(QStringView text);

// The same for a node text of a tree file, where a leading space or TAB would
// be read back as indentation.
QString nodeTextProblem(QStringView text);

// The text as a message can show it: each control character as its visible
// symbol (a line break as "␊", ...), a long text cut short.
QString visibleText(QStringView text);

// The error for a text that the file at `path` cannot hold; `subject` says
// what the text is ("текст узла", "строка").
[[noreturn]] void throwUnwritableText(const QString &path, const QString &subject, QStringView text,
                                      const QString &problem);
