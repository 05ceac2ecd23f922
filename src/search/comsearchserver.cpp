/*
 * Adapts the COM core's Server to the program's SearchServer interface. Every method wraps one
 * core call in call(), which converts s4com::Error into SearchError carrying only the server's or
 * system's description, and text() also converts the returned UTF-16 string to QString.
 * createComSearchServer prepares COM for the thread and attempts creation. It then lets
 * chooseArchive decide, from registration and the creation result, whether to use the server,
 * return null for the local archive, or fail.
 */
#ifdef _WIN32

#include "comsearchserver.h"

#include "archivechoice.h"
#include "comcore.h"

namespace {

// The core's failure as the program's error, with the server's description.
template <typename F> auto call(F f)
{
    // The return type follows the lambda, so this one wrapper serves both the void calls and the
    // ones returning an int or a string.
    try {
        return f();
    } catch (const s4com::Error &error) {
        // The HRESULT is dropped here; only the description reaches the program's error.
        throw SearchError(QString::fromStdWString(error.description()));
    }
}

// Runs f through call() first, so a failure is already a SearchError before any conversion
// happens.
template <typename F> QString text(F f)
{
    return QString::fromStdWString(call(f));
}

// wchar_t is UTF-16 on Windows, so texts cross unchanged in both directions.
class ComSearchServer : public SearchServer
{
public:
    // Takes ownership of a created server. Every method dereferences m without a check.
    explicit ComSearchServer(std::unique_ptr<s4com::Server> server) : m(std::move(server)) {}

    int Connect() override
    {
        return call([&] { return m->Connect(); });
    }
    void SelectObject(int id) override
    {
        call([&] { m->SelectObject(id); });
    }
    int FindObject(const QString &text) override
    {
        return call([&] { return m->FindObject(text.toStdWString()); });
    }
    void BeginAddFiles() override
    {
        call([&] { m->BeginAddFiles(); });
    }
    void EndAddFiles() override
    {
        call([&] { m->EndAddFiles(); });
    }
    void OpenObject(int id) override
    {
        call([&] { m->OpenObject(id); });
    }
    void CloseObject() override
    {
        call([&] { m->CloseObject(); });
    }
    QString GetDesignation() override
    {
        return text([&] { return m->GetDesignation(); });
    }
    QString GetName() override
    {
        return text([&] { return m->GetName(); });
    }
    void OpenArchive() override
    {
        call([&] { m->OpenArchive(); });
    }
    void CloseArchive() override
    {
        call([&] { m->CloseArchive(); });
    }
    void LoadSelection() override
    {
        call([&] { m->LoadSelection(); });
    }
    int GetSelectionCount() override
    {
        return call([&] { return m->GetSelectionCount(); });
    }
    int GetSelectedId(int index) override
    {
        return call([&] { return m->GetSelectedId(index); });
    }
    void OpenComposition(int id) override
    {
        call([&] { m->OpenComposition(id); });
    }
    void CloseComposition() override
    {
        call([&] { m->CloseComposition(); });
    }
    int GetItemId() override
    {
        return call([&] { return m->GetItemId(); });
    }
    QString GetQuantity() override
    {
        return text([&] { return m->GetQuantity(); });
    }
    int GetItemCount() override
    {
        return call([&] { return m->GetItemCount(); });
    }
    void FirstItem() override
    {
        call([&] { m->FirstItem(); });
    }
    void NextItem() override
    {
        call([&] { m->NextItem(); });
    }
    QString GetPosition() override
    {
        return text([&] { return m->GetPosition(); });
    }
    int GetKind() override
    {
        return call([&] { return m->GetKind(); });
    }
    void AddFile(const QString &path) override
    {
        call([&] { m->AddFile(path.toStdWString()); });
    }

private:
    std::unique_ptr<s4com::Server> m;
};

} // namespace

std::unique_ptr<SearchServer> createComSearchServer()
{
    // The server is called from the thread that created it; that thread joins
    // the apartment on first use and leaves it when it ends, so the program's
    // start needs to know nothing of the adapter.
    static thread_local s4com::Apartment apartment;
    // Creation is attempted even when nothing is registered, so chooseArchive always sees a real
    // code and message.
    s4com::Server::Creation creation = s4com::Server::create();
    // Gathers everything chooseArchive needs: whether the class is registered, the creation code
    // and system text, and the class id for error messages.
    const ServerAttempt attempt{s4com::Server::registered(), int32_t(creation.code),
                                QString::fromStdWString(creation.message),
                                QString::fromWCharArray(s4com::Server::classId())};
    const ArchiveChoice choice = chooseArchive(attempt);
    switch (choice.archive) {
    case ArchiveChoice::Archive::Server:
        // Ownership of the created object moves into the adapter here; in the other cases
        // creation.server is destroyed, releasing any object it holds.
        return std::make_unique<ComSearchServer>(std::move(creation.server));
    case ArchiveChoice::Archive::Local:
        return nullptr;
    case ArchiveChoice::Archive::None:
        break;
    }
    // Reached for None, and for any choice not matched above, with the reason chooseArchive
    // produced.
    throw SearchError(choice.error);
}

#endif
