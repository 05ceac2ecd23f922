/*
 * Implements the archive's automation calls over a local database (m_db) and enforces the order
 * the server expects. Connect must come first. OpenArchive must precede LoadSelection, and AddFile
 * must fall between BeginAddFiles and EndAddFiles. Objects open as a stack, and only one
 * composition may be open at a time. Any violation or missing object goes through refuse, which
 * throws SearchError naming the archive, the operation and the reason. The first composition loads
 * its whole subtree ahead, and objects seen in compositions are cached in m_read for later opens.
 * While files are added, the selected object is held in the database, with waiting and notices
 * when another user holds it.
 */
#include "localarchive.h"

#include "catalog/error.h"
#include "catalog/textfile.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

LocalArchive::WaitNotice &waitNotice()
{
    // One notice shared by every LocalArchive instance, set through setWaitNotice.
    static LocalArchive::WaitNotice notice;
    return notice;
}

} // namespace

LocalArchive::LocalArchive(const QString &path) : m_db(path) {}

LocalArchive::LocalArchive(const ArchiveLocation &location) : m_db(location) {}

LocalArchive::~LocalArchive()
{
    // The session's end would free the hold too; this only makes it prompt.
    try {
        // IpcatError from the release is swallowed so the destructor never throws it.
        releaseHeld();
    } catch (const IpcatError &) {
    }
}

void LocalArchive::setWaitNotice(WaitNotice notice)
{
    waitNotice() = std::move(notice);
}

ArchiveLocation LocalArchive::defaultLocation()
{
    const QString path = defaultPath();
    // Cuts the file name off the default path to leave its folder, e.g. "D:/w/" + fileName() gives
    // "D:/w/".
    return archiveLocationIn(path.left(path.size() - fileName().size()));
}

QString LocalArchive::defaultPath()
{
    // BaseDir is the workspace once the program has started (or once
    // ipcat-archive has chosen one); otherwise the tool lies beside the program.
    const QString folder =
        BaseDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') : BaseDir;
    return folder + fileName();
}

void LocalArchive::refuse(const char *operation, const QString &reason) const
{
    // Always throws, so callers may continue after it as if the check passed.
    throw SearchError(QStringLiteral("%1 \"%2\" отклонил вызов %3: %4")
                          .arg(m_db.title(), m_db.path(), QLatin1String(operation), reason));
}

void LocalArchive::requireConnected(const char *operation) const
{
    if (!m_connected)
        refuse(operation, QStringLiteral("сначала нужен вызов Connect."));
}

const ArchiveObject &LocalArchive::openObject(const char *operation) const
{
    requireConnected(operation);
    if (m_openObjects.isEmpty())
        refuse(operation, QStringLiteral("нет открытого объекта."));
    // The most recently opened object is the current one; opens may nest.
    return m_openObjects.last();
}

LocalArchive::Composition &LocalArchive::openComposition(const char *operation)
{
    requireConnected(operation);
    if (!m_composition)
        refuse(operation, QStringLiteral("состав не открыт."));
    return *m_composition;
}

ArchiveObject LocalArchive::existingObject(const char *operation, int id) const
{
    requireConnected(operation);
    // Objects already read from a composition are served from the cache without a database query.
    if (const auto read = m_read.constFind(id); read != m_read.cend())
        return *read;
    std::optional<ArchiveObject> object = m_db.object(id);
    if (!object)
        refuse(operation, QStringLiteral("нет объекта с кодом %1.").arg(id));
    return *object;
}

const ArchiveComponent *LocalArchive::currentPlace() const
{
    if (!m_composition || m_openObjects.isEmpty())
        return nullptr;
    const Composition &c = *m_composition;
    // Position and quantity belong to the composition item, so they are known only when the open
    // object is the one under the cursor; otherwise both getters return empty.
    if (c.cursor >= c.items.size() || c.items[c.cursor].place.id != m_openObjects.last().id)
        return nullptr;
    return &c.items[c.cursor].place;
}

int LocalArchive::Connect()
{
    // Always succeeds and returns 1; it only unlocks the other calls.
    m_connected = true;
    return 1;
}

void LocalArchive::SelectObject(int id)
{
    m_selectedObject = existingObject("SelectObject", id).id;
}

int LocalArchive::FindObject(const QString &text)
{
    requireConnected("FindObject");
    const QList<int> ids = m_db.objectsWithStem(text);
    if (ids.isEmpty())
        refuse("FindObject",
               QStringLiteral("нет объекта, обозначение которого даёт имя \"%1\".").arg(text));
    // Only an exact single match returns an id; none or several refuse, the latter listing each
    // candidate's designation.
    if (ids.size() > 1) {
        // Entering files under a guessed object would be worse than stopping.
        QStringList designations;
        for (int id : ids)
            designations.append(QLatin1Char('"') + m_db.object(id)->designation + QLatin1Char('"'));
        refuse("FindObject", QStringLiteral("имя \"%1\" дают несколько объектов: %2.")
                                 .arg(text, designations.join(QStringLiteral(", "))));
    }
    return ids.first();
}

void LocalArchive::BeginAddFiles()
{
    requireConnected("BeginAddFiles");
    // The hold is taken only if an object was already selected; AddFile takes it otherwise.
    if (m_selectedObject)
        holdSelected();
    m_addingFiles = true;
}

void LocalArchive::EndAddFiles()
{
    requireConnected("EndAddFiles");
    if (!m_addingFiles)
        refuse("EndAddFiles", QStringLiteral("не было вызова BeginAddFiles."));
    m_addingFiles = false;
    // Releasing here means a hold lasts exactly from the first file's entry to the end of the
    // batch.
    releaseHeld();
}

void LocalArchive::holdSelected()
{
    // Holding the same object again is a no-op, so AddFile can call this for every file.
    if (m_held == m_selectedObject)
        return;
    // Only one object is held at a time; a hold on a different object is given up first.
    releaseHeld();
    const int object = *m_selectedObject;
    QDeadlineTimer deadline(HoldWait);
    QString holder;
    for (int attempt = 0; !m_db.tryHold(object); ++attempt) {
        const QString name = m_db.holderOf(object);
        if (!name.isEmpty())
            holder = name;
        const std::optional<ArchiveObject> o = m_db.object(object);
        const QString designation = o ? o->designation : QString::number(object);
        const QString who = holder.isEmpty() ? QStringLiteral("другой пользователь") : holder;
        // The deadline is checked after a failed try, so at least one attempt is always made.
        if (deadline.hasExpired())
            throw ArchiveBusyError(
                QStringLiteral("Объект \"%1\" занят: в него заносит файлы %2. Ничего не занесено; "
                               "повторите позже.")
                    .arg(designation, who));
        // Attempts come 100 ms apart, so every 10th is about once a second. The remaining time is
        // rounded up, e.g. 2500 ms shows as 3 s.
        if (attempt % 10 == 0 && waitNotice())
            waitNotice()(QStringLiteral("Объект \"%1\" занят: в него заносит файлы %2. Ожидание, "
                                        "осталось %3 с…")
                             .arg(designation, who,
                                  QString::number((deadline.remainingTime() + 999) / 1000)));
        QThread::msleep(100);
    }
    m_held = object;
}

void LocalArchive::releaseHeld()
{
    if (!m_held)
        return;
    const int object = *m_held;
    // The hold is forgotten before the database call, so if that call throws, the destructor does
    // not try again.
    m_held.reset();
    m_db.releaseHold(object);
}

void LocalArchive::OpenObject(int id)
{
    // Refuses unknown ids and pushes a copy, so later database changes do not affect the open
    // object.
    m_openObjects.append(existingObject("OpenObject", id));
}

void LocalArchive::CloseObject()
{
    openObject("CloseObject");
    m_openObjects.removeLast();
}

QString LocalArchive::GetDesignation()
{
    return openObject("GetDesignation").designation;
}

QString LocalArchive::GetName()
{
    return openObject("GetName").name;
}

int LocalArchive::GetKind()
{
    return openObject("GetKind").kind;
}

QString LocalArchive::GetPosition()
{
    openObject("GetPosition");
    const ArchiveComponent *place = currentPlace();
    return place ? place->position : QString();
}

QString LocalArchive::GetQuantity()
{
    openObject("GetQuantity");
    const ArchiveComponent *place = currentPlace();
    if (!place || (place->quantity.isEmpty() && place->unit.isEmpty()))
        return QString();
    // Joined as quantity, space, unit, e.g. "2" and "pcs" give "2 pcs". Only when both are empty
    // is the result empty.
    return place->quantity + QLatin1Char(' ') + place->unit;
}

void LocalArchive::OpenArchive()
{
    requireConnected("OpenArchive");
    m_archiveOpen = true;
}

void LocalArchive::CloseArchive()
{
    requireConnected("CloseArchive");
    m_archiveOpen = false;
}

void LocalArchive::LoadSelection()
{
    requireConnected("LoadSelection");
    if (!m_archiveOpen)
        refuse("LoadSelection", QStringLiteral("архив не открыт вызовом OpenArchive."));
    m_selection.clear();
    // The selection holds at most one object, the database's current one; it is empty when there
    // is none.
    if (const std::optional<int> current = m_db.currentObject())
        m_selection.append(*current);
}

int LocalArchive::GetSelectionCount()
{
    requireConnected("GetSelectionCount");
    return int(m_selection.size());
}

int LocalArchive::GetSelectedId(int index)
{
    requireConnected("GetSelectedId");
    if (index < 0 || index >= m_selection.size())
        refuse("GetSelectedId", QStringLiteral("в выборке нет объекта с номером %1.").arg(index));
    return m_selection[index];
}

void LocalArchive::OpenComposition(int id)
{
    const ArchiveObject assembly = existingObject("OpenComposition", id);
    // Refuses a second composition until the first is closed.
    if (m_composition)
        refuse("OpenComposition", QStringLiteral("состав объекта с кодом %1 ещё не закрыт.")
                                      .arg(m_composition->assembly));
    // The first composition opened is the import's root: the whole subtree
    // comes in one query, and every later one from it.
    if (m_readAhead.isEmpty())
        m_readAhead = m_db.compositionsUnder(assembly.id);
    const auto ahead = m_readAhead.constFind(assembly.id);
    // Falls back to a direct query for an assembly outside the read-ahead subtree; the cursor
    // starts at the first item.
    m_composition = Composition{
        assembly.id, ahead != m_readAhead.cend() ? *ahead : m_db.composition(assembly.id), 0};
    for (const ArchiveItem &item : m_composition->items) {
        // Caches each item's object under its id, so the OpenObject that follows GetItemId needs
        // no query.
        if (item.object)
            m_read.insert(item.place.id, *item.object);
    }
}

void LocalArchive::CloseComposition()
{
    openComposition("CloseComposition");
    m_composition.reset();
}

int LocalArchive::GetItemCount()
{
    return int(openComposition("GetItemCount").items.size());
}

void LocalArchive::FirstItem()
{
    openComposition("FirstItem").cursor = 0;
}

void LocalArchive::NextItem()
{
    Composition &c = openComposition("NextItem");
    // The cursor stops at one past the last item; GetItemId then refuses instead of reading past
    // the end.
    if (c.cursor < c.items.size())
        ++c.cursor;
}

int LocalArchive::GetItemId()
{
    const Composition &c = openComposition("GetItemId");
    if (c.cursor >= c.items.size())
        refuse("GetItemId",
               QStringLiteral("курсор за концом состава объекта с кодом %1.").arg(c.assembly));
    return c.items[c.cursor].place.id;
}

void LocalArchive::AddFile(const QString &path)
{
    requireConnected("AddFile");
    if (!m_addingFiles)
        refuse("AddFile", QStringLiteral("не было вызова BeginAddFiles."));
    if (!m_selectedObject || !m_db.object(*m_selectedObject))
        refuse("AddFile", QStringLiteral("не выбран объект (SelectObject)."));
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        refuse("AddFile", QStringLiteral("файл \"%1\" не найден; он не занесён.").arg(path));
    QByteArray content;
    try {
        content = readFileBytes(path);
    } catch (const IpcatError &error) {
        // Read failures become SearchError so callers see the same error type as from the server.
        throw SearchError(error.message());
    }
    // Takes the hold here too, covering BeginAddFiles called before SelectObject; it is a no-op
    // when already held.
    holdSelected();
    // Only the file's name is stored with the content; the folder it came from is not kept.
    m_db.addFile(*m_selectedObject, info.fileName(), content);
}
