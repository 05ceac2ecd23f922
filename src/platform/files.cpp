/*
 * Wraps Qt file calls to find a file by name regardless of letter case, list a folder by prefix
 * and ending or by wildcard mask, take a path's name part, copy without replacing and create
 * folders. The functions share no state. Both listings sort without regard to case and then break
 * ties by exact comparison, so the order is fixed.
 */
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

QString findFileNoCase(const QString &folder, const QString &name)
{
    // The folder is joined to the name as it is, so it must end with a separator; an exact hit
    // returns the name as given, without listing the folder.
    if (QFileInfo::exists(folder + name))
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

QStringList filesWithPrefix(const QString &folder, const QString &prefix, const QString &ending)
{
    QStringList names;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // The length check keeps prefix and ending from overlapping: with prefix "ab" and ending "bc",
    // "abc" has 3 characters, fewer than 4, and is left out.
    for (const QString &name : entries) {
        if (name.size() >= prefix.size() + ending.size() &&
            name.startsWith(prefix, Qt::CaseInsensitive) &&
            name.endsWith(ending, Qt::CaseInsensitive))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        // Ties break on exact code points, so "A.jpg" (65) comes before "a.jpg" (97).
        return blind != 0 ? blind < 0 : a < b;
    });
    return names;
}

bool matchesMask(const QString &name, const QString &mask)
{
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

QStringList listFiles(const QString &folder, const QString &mask)
{
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    // Unlike filesWithPrefix, hidden and system files are not listed here.
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    for (const QString &entry : entries) {
        if (pattern.match(entry).hasMatch())
            names.append(entry);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
    return names;
}

QString fileNamePart(const QString &path)
{
    qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
#ifdef _WIN32
    cut = std::max(cut, path.lastIndexOf(u':'));
#endif
    // With no separator, cut is -1 and the whole path comes back; "C:\a\b.txt" gives "b.txt".
    return path.mid(cut + 1);
}

CopyResult copyFileNoOverwrite(const QString &source, const QString &target)
{
    // exists() follows links, so a dangling link reads as absent; isSymLink() makes it count as an
    // existing target too.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return CopyResult::TargetExists;
    return QFile::copy(source, target) ? CopyResult::Copied : CopyResult::Failed;
}

bool makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    // The second check confirms that a folder, not a file, now stands at the path.
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}
