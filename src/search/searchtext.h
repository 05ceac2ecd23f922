#pragma once
// The archive speaks Unicode; the program holds only what Windows-1251 can,
// and only what a line of its files can carry.

#include <QString>

// The archive's text as the program keeps it: every character the code page
// lacks becomes "?" (a surrogate pair is one character, so one "?"), and so
// does every control character (CR, LF, NUL, TAB, the rest of C0, DEL), which
// would break the line of the file the text ends up in.
QString fromSearchText(const QString &text);

// A field of a node text: as fromSearchText, and "|", which separates the
// fields, becomes "/", so a node always has its five fields.
QString fromSearchField(const QString &text);

// The position field: as fromSearchField, without leading spaces, since a
// node text that starts with a space would be read back as indentation.
QString fromSearchPosition(const QString &text);
