/*
 * Turns the archive's Unicode text into what the program can hold. Each character that
 * Windows-1251 lacks becomes "?". So does each control character. Field and position texts are
 * further adjusted so a node text keeps its five fields and never reads as indentation.
 */
#include "searchtext.h"

#include "catalog/codec.h"
#include "catalog/linetext.h"

#include <algorithm>

namespace {

// Copies the text run by run up to each unencodable character and appends "?" in its place. A high
// surrogate followed by its low surrogate is skipped as one unit, so "a中b" becomes "a?b" and an
// emoji pair gives a single "?".
QString encodable(const QString &text)
{
    qsizetype at = cp1251::firstUnencodable(text);
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype done = 0;
    while (at >= 0) {
        result.append(QStringView(text).mid(done, at - done));
        result.append(QLatin1Char('?'));
        done = at + 1;
        if (text[at].isHighSurrogate() && done < text.size() && text[done].isLowSurrogate())
            ++done;
        // The search resumes on the remainder only, so its index is relative to done and is
        // shifted back by adding done.
        const qsizetype next = cp1251::firstUnencodable(QStringView(text).mid(done));
        at = next < 0 ? -1 : done + next;
    }
    result.append(QStringView(text).mid(done));
    return result;
}

} // namespace

QString fromSearchText(const QString &text)
{
    QString result = encodable(text);
    // The usual text has no control characters, so it is returned without a second pass.
    if (std::none_of(result.cbegin(), result.cend(), isLineBreaking))
        return result;
    for (QChar &c : result) {
        if (isLineBreaking(c))
            c = u'?';
    }
    return result;
}

QString fromSearchField(const QString &text)
{
    return fromSearchText(text).replace(u'|', u'/');
}

QString fromSearchPosition(const QString &text)
{
    QString field = fromSearchField(text);
    qsizetype spaces = 0;
    while (spaces < field.size() && field[spaces] == u' ')
        ++spaces;
    return field.remove(0, spaces);
}
