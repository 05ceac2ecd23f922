/*
 * Finds a workspace's parts lists, pictures and annotation files by name, ignoring letter case.
 * WorkspaceFiles lists the "SP" and "DATA" folders once each, on first use, into maps from
 * case-folded name to stored name. Lookups by stem and the sorted listings both read these maps.
 * Pictures are listed per stem folder and kept per stem. Every list is kept for the object's life,
 * so files added or removed later are not seen through the same object.
 */
#include "workspacefiles.h"

#include "filenames.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>

namespace {

bool endsWithNoCase(const QString &name, QLatin1StringView ending)
{
    // The name must be longer than the ending, so a file named just "_SP.Dat" or ".Dat", which has
    // no stem, is not taken.
    return name.size() > ending.size() && name.endsWith(ending, Qt::CaseInsensitive);
}

// When two stored names fold alike, the one the directory iterator returns last is the one kept.
QHash<QString, QString> foldedNames(const QString &folder)
{
    QHash<QString, QString> names;
    for (const QString &name : plainFileNames(folder))
        names.insert(name.toCaseFolded(), name);
    return names;
}

QStringList storedNames(const QHash<QString, QString> &folder, QLatin1StringView ending)
{
    QStringList names;
    // The loop walks the map's values, so the listed names keep their letter case as stored on
    // disk.
    for (const QString &name : folder) {
        if (endsWithNoCase(name, ending))
            names.append(name);
    }
    sortNames(names);
    return names;
}

} // namespace

QStringList plainFileNames(const QString &folder)
{
    QStringList names;
    // The iterator, unlike QDir::entryList, builds no sorted list of file
    // infos: a catalogue-wide pass lists thousands of folders.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        // Names equal apart from case get a fixed order from the case-sensitive compare. For
        // example, "a.dat" and "A.dat" compare equal when case is ignored, then 'A' (0x41) sorts
        // before 'a' (0x61), so "A.dat" comes first.
        return blind != 0 ? blind < 0 : a < b;
    });
}

WorkspaceFiles::WorkspaceFiles(const QString &workspace)
    : m_workspace(QDir::fromNativeSeparators(workspace))
{
    // The trailing slash lets spDir(), picDir(), dataDir() and treePath() append their names
    // directly.
    if (!m_workspace.endsWith(u'/'))
        m_workspace += u'/';
}

const QHash<QString, QString> &WorkspaceFiles::spFolder()
{
    // A flag, not an empty map, marks the read, so an empty or missing folder is listed only once.
    if (!m_spRead) {
        m_sp = foldedNames(spDir());
        m_spRead = true;
    }
    return m_sp;
}

const QHash<QString, QString> &WorkspaceFiles::dataFolder()
{
    if (!m_dataRead) {
        m_data = foldedNames(dataDir());
        m_dataRead = true;
    }
    return m_data;
}

QStringList WorkspaceFiles::partsLists()
{
    return storedNames(spFolder(), QLatin1StringView("_SP.Dat"));
}

QString WorkspaceFiles::partsListOf(const QString &stem)
{
    // A stem with no parts list gives an empty string, the value QHash returns for a missing key.
    return spFolder().value((stem + QStringLiteral("_SP.Dat")).toCaseFolded());
}

QStringList WorkspaceFiles::pictures(const QString &stem)
{
    // A rejected stem is neither listed nor cached.
    if (!isFolderStem(stem))
        return {};
    // The cache key is the stem as given, not case-folded.
    const auto cached = m_pictures.constFind(stem);
    if (cached != m_pictures.cend())
        return *cached;
    const QString prefix = stem + u'_';
    QStringList names;
    for (const QString &name : plainFileNames(pictureFolder(picDir(), stem))) {
        // There must be room for the prefix and ".Jpg" without overlap. With stem "A", "A_.Jpg" (6
        // = 2 + 4) passes.
        if (name.size() >= prefix.size() + 4 && name.startsWith(prefix, Qt::CaseInsensitive) &&
            name.endsWith(QLatin1StringView(".Jpg"), Qt::CaseInsensitive))
            names.append(name);
    }
    sortNames(names);
    m_pictures.insert(stem, names);
    return names;
}

QStringList WorkspaceFiles::pictureFolders() const
{
    QStringList names;
    // This listing is not cached, so each call reads the folder again.
    QDirIterator it(picDir(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QString WorkspaceFiles::annotationOf(const QString &pictureName)
{
    return dataFolder().value(
        (annotationStem(pictureName) + QStringLiteral(".Dat")).toCaseFolded());
}

QStringList WorkspaceFiles::annotationFiles()
{
    return storedNames(dataFolder(), QLatin1StringView(".Dat"));
}

QSet<QString> WorkspaceFiles::claimedAnnotationStems()
{
    QSet<QString> claimed;
    for (const QString &folder : pictureFolders()) {
        // Each call to pictures() fills its per-stem cache, so later lookups of the same stems do
        // not list the folders again.
        for (const QString &picture : pictures(folder))
            claimed.insert(annotationStem(picture).toCaseFolded());
    }
    return claimed;
}
