#pragma once
// The program's own archive, on SQLite or PostgreSQL, standing in for the
// automation server wherever that is absent. It follows the server's protocol
// strictly, so a caller that skips a step fails here as it would against the
// real one.

#include "S4_TLB.h"
#include "archivedatabase.h"

#include <QHash>
#include <chrono>
#include <functional>
#include <optional>

// The object stayed held by another client for the whole wait: nothing was entered.
class ArchiveBusyError : public SearchError
{
public:
    using SearchError::SearchError;
};

class LocalArchive : public SearchServer
{
public:
    // Opens an existing archive file; see ArchiveDatabase for its failures.
    explicit LocalArchive(const QString &path);
    explicit LocalArchive(const ArchiveLocation &location);
    ~LocalArchive() override;

    // The archive's fixed place: "archive.sqlite" beside the executable.
    static QString defaultPath();
    static QString fileName() { return QStringLiteral("archive.sqlite"); }
    // What "archive.ini" beside the executable chooses; that file by default.
    static ArchiveLocation defaultLocation();

    // How long an entry waits for an object another client enters into,
    // and where it tells the user that it waits (a progress line).
    static constexpr std::chrono::seconds HoldWait{10};
    using WaitNotice = std::function<void(const QString &text)>;
    static void setWaitNotice(WaitNotice notice);

    ArchiveDatabase &database() { return m_db; }
    const ArchiveDatabase &database() const { return m_db; }

    int Connect() override;
    void SelectObject(int id) override;
    int FindObject(const QString &text) override;
    void BeginAddFiles() override;
    void EndAddFiles() override;
    void OpenObject(int id) override;
    void CloseObject() override;
    QString GetDesignation() override;
    QString GetName() override;
    void OpenArchive() override;
    void CloseArchive() override;
    void LoadSelection() override;
    int GetSelectionCount() override;
    int GetSelectedId(int index) override;
    void OpenComposition(int id) override;
    void CloseComposition() override;
    int GetItemId() override;
    QString GetQuantity() override;
    int GetItemCount() override;
    void FirstItem() override;
    void NextItem() override;
    QString GetPosition() override;
    int GetKind() override;
    void AddFile(const QString &path) override;

private:
    struct Composition {
        int assembly = 0;
        QList<ArchiveItem> items;
        qsizetype cursor = 0;
    };

    void requireConnected(const char *operation) const;
    [[noreturn]] void refuse(const char *operation, const QString &reason) const;
    const ArchiveObject &openObject(const char *operation) const;
    Composition &openComposition(const char *operation);
    // The place in the open composition that the open object stands for.
    const ArchiveComponent *currentPlace() const;
    ArchiveObject existingObject(const char *operation, int id) const;
    // Holds the selected object for the rest of the entry, waiting for a
    // colleague's entry into it to end; throws ArchiveBusyError after HoldWait.
    void holdSelected();
    void releaseHeld();

    ArchiveDatabase m_db;
    bool m_connected = false;
    bool m_archiveOpen = false;
    bool m_addingFiles = false;
    std::optional<int> m_selectedObject;
    QList<int> m_selection;
    QList<ArchiveObject> m_openObjects; // innermost last
    std::optional<Composition> m_composition;
    // Objects read with a composition, so opening each item costs no query.
    QHash<int, ArchiveObject> m_read;
    // Compositions read ahead with the first one opened, the whole subtree at once.
    QHash<int, QList<ArchiveItem>> m_readAhead;
    std::optional<int> m_held;
};
