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
