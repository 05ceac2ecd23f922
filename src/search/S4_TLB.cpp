#include "S4_TLB.h"

#include "localarchive.h"

#include <QDir>

#ifdef _WIN32
#include "comsearchserver.h"
#endif

namespace {

std::unique_ptr<SearchServer> createDefaultServer()
{
#ifdef _WIN32
    // The real archive wins wherever its automation server is registered;
    // one that is registered but out of reach throws rather than stands aside.
    if (auto server = createComSearchServer())
        return server;
#endif
    // "archive.ini" beside the executable may choose the team's server; a
    // wrong one fails the command that needs the archive, not the start.
    return std::make_unique<LocalArchive>(LocalArchive::defaultLocation());
}

SearchServerFactory &factory()
{
    static SearchServerFactory current;
    return current;
}

} // namespace

void setSearchServerFactory(SearchServerFactory replacement)
{
    factory() = std::move(replacement);
}

std::unique_ptr<SearchServer> CoTS4App::Create()
{
    std::unique_ptr<SearchServer> server = factory() ? factory()() : createDefaultServer();
    // Callers use the object at once; a factory that gave none must not crash them.
    if (!server)
        throw SearchError(QStringLiteral("Сервер архива не создан."));
    return server;
}

QString archiveLocation(SearchServer &server)
{
    if (auto *local = dynamic_cast<LocalArchive *>(&server)) {
        const ArchiveDatabase &db = local->database();
        return db.location().engine == ArchiveEngine::SQLite ? QDir::toNativeSeparators(db.path())
                                                             : db.path();
    }
    return {};
}
