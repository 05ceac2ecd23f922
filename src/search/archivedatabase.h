#pragma once
// The program's own archive on SQLite (one engineer) or PostgreSQL (a team),
// one versioned schema for both: objects, compositions, each user's current
// object and the files entered under objects. Every failure throws
// SearchError with a Russian text naming the archive file or server.

#include "archivelocation.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <optional>

struct ArchiveObject {
    int id = 0;
    QString designation;
    QString name;
    int kind = 0;
};

// One place in an assembly: the same object may stand in several assemblies,
// or twice in one, each time with its own position and quantity.
struct ArchiveComponent {
    int id = 0;
    QString position;
    QString quantity;
    QString unit;
};

// A component with the object it names, as a composition is read.
struct ArchiveItem {
    ArchiveComponent place;
    std::optional<ArchiveObject> object; // none when the id names nothing
};

struct ArchiveAssembly {
    int id = 0;
    QList<ArchiveComponent> components;
};

struct ArchiveStructure {
    QList<ArchiveObject> objects;
    QList<ArchiveAssembly> assemblies;
};

// Entering a file under a name the object already holds adds a version of
// it: the versions of a name count from 1 in the order they were entered.
struct ArchiveFileEntry {
    int number = 0; // unique in the archive
    int object = 0;
    QString name;
    qint64 size = 0;
    int version = 1;
    int versions = 1; // how many the name has under the object
};

class ArchiveDatabase
{
public:
    // Opens an existing archive. A file that looks read-only is opened for
    // reading, and the first change then fails with a clear message.
    explicit ArchiveDatabase(const QString &path);
    // Opens the archive the location names; an older schema is upgraded in
    // one transaction (or, read-only, read as it is), a newer one refused.
    explicit ArchiveDatabase(const ArchiveLocation &location);
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase &) = delete;
    ArchiveDatabase &operator=(const ArchiveDatabase &) = delete;

    // Creates a new, empty archive; an existing file is never touched.
    static void create(const QString &path);
    // Creates the schema in a database without it, or upgrades an older one;
    // says which in Russian.
    static QString initialize(const ArchiveLocation &location);

    // What messages name: the SQLite file, or user@host:port/database.
    const QString &path() const { return m_path; }
    const ArchiveLocation &location() const { return m_location; }
    // "Локальный архив" or "Архив на сервере", as a message begins.
    QString title() const;

    std::optional<ArchiveObject> object(int id) const;
    // The object whose designation is exactly `designation`; an error when none.
    ArchiveObject objectByDesignation(const QString &designation) const;
    // Ids of the objects whose designation's file-name stem is `stem`.
    QList<int> objectsWithStem(const QString &stem) const;
    // Components in the order they were loaded, read in one query.
    QList<ArchiveItem> composition(int assembly) const;
    // The compositions of `root` and of every assembly below it, read in one
    // query, so an import over a network costs one round trip, not one per assembly.
    QHash<int, QList<ArchiveItem>> compositionsUnder(int root) const;

    // The current object of this user (see archiveUserName); an archive
    // written before each user had one keeps its shared choice for users who
    // have made none.
    std::optional<int> currentObject() const;
    void setCurrentObject(int id);

    // Replaces every object and composition at once. Entered files stay under
    // their object ids; the current object stays when its id still exists.
    void replaceStructure(const ArchiveStructure &structure);
    int objectCount() const;

    // Enters the file and its next version number in one transaction;
    // returns the new entry's number.
    int addFile(int object, const QString &name, const QByteArray &content);

    // Holds the object for this connection's entry, so that two clients never
    // enter into one object at once: a session lock on PostgreSQL, freed at
    // once when the client dies; the SQLite file has one writer anyway. False
    // when another client holds it.
    bool tryHold(int object);
    void releaseHold(int object);
    // "user@host" of the client that holds the object; empty when none does.
    QString holderOf(int object) const;

    // The latest version of each name entered under the object, in the order
    // the names were first entered.
    QList<ArchiveFileEntry> files(int object) const;
    ArchiveFileEntry fileEntry(int number) const;
    // The version of the named file (the latest when none is given); an
    // error naming the object and the file when there is no such version.
    ArchiveFileEntry fileVersion(int object, const QString &name,
                                 std::optional<int> version = std::nullopt) const;
    QByteArray fileContent(int number) const;

private:
    // Owns the named Qt connection, so it goes however construction ends.
    struct Connection {
        Connection(const ArchiveLocation &location, bool readOnly);
        ~Connection();
        void release();
        QString name;
        QSqlDatabase db;
    };

    ArchiveDatabase(const ArchiveLocation &location, bool readOnly);
    bool isPostgres() const { return m_location.engine == ArchiveEngine::PostgreSQL; }
    int readSchemaVersion();
    void createSchema();
    void upgrade(int from);
    void requireCurrentSchema() const;
    QSqlQuery prepare(const QString &sql) const;
    // The statements an import runs once per object, prepared once.
    QSqlQuery &cached(std::optional<QSqlQuery> &slot, const QString &sql) const;
    void exec(QSqlQuery &query) const;
    void execute(const QString &sql);
    void transaction(const std::function<void()> &work);
    [[noreturn]] void fail(const class QSqlError &error) const;
    [[noreturn]] void noFile(int number) const;
    void checkIsArchive();

    ArchiveLocation m_location;
    QString m_path;
    Connection m_connection;
    int m_version = 0;
    // After the connection, so they go before it.
    mutable std::optional<QSqlQuery> m_objectQuery;
    mutable std::optional<QSqlQuery> m_compositionQuery;
};
