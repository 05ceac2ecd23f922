// Imports a 20,000-object assembly of six levels from the local archive into
// a tree view, beside the bare time of reading the same structure with one
// SQL query in the same run; then the same import from a PostgreSQL server
// over loopback (one the benchmark starts itself), beside the SQLite one.
#include "../tests/support/pgserver.h"
#include "benchutil.h"
#include "builder/builderdocument.h"
#include "search/S4_TLB.h"
#include "search/archivedatabase.h"
#include "search/localarchive.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Assemblies branch four ways down six levels, each with 14 parts of its own.
ArchiveStructure makeStructure()
{
    // Levels 0 to 5 hold 1 + 4 + 16 + 64 + 256 + 1024 = 1365 assemblies with 14 parts each, 1365 +
    // 19110 = 20475 objects in all.
    ArchiveStructure structure;
    // Ids count up from 1 in creation order, so the top assembly gets 1, the object made current
    // below.
    int next = 1;
    // The designation is the prefix, a dot and the id: the first part made is "ДТ.2".
    const auto object = [&](const QString &prefix, int kind) {
        const int id = next++;
        structure.objects.append({id, QStringLiteral("%1.%2").arg(prefix).arg(id),
                                  QStringLiteral("Изделие №%1").arg(id), kind});
        return id;
    };
    // A std::function, not a plain lambda, so that it can call itself.
    std::function<int(int)> assembly = [&](int level) {
        const int id = object(QStringLiteral("СБ"), 3);
        ArchiveAssembly composition{id, {}};
        for (int i = 0; i < 14; ++i)
            composition.components.append(
                {object(QStringLiteral("ДТ"), 4), QString::number(i + 1), "2", "шт"});
        // Only levels 0 to 4 branch; assemblies of level 5 hold parts alone.
        if (level < 5) {
            for (int i = 0; i < 4; ++i)
                composition.components.append(
                    {assembly(level + 1), QString::number(20 + i), "1", "шт"});
        }
        // An assembly is appended after all its sub-assemblies, so the top one comes last.
        structure.assemblies.append(composition);
        return id;
    };
    assembly(0);
    return structure;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.sqlite");
    ArchiveDatabase::create(path);
    const ArchiveStructure structure = makeStructure();
    {
        // The database object goes out of scope before anything is timed.
        ArchiveDatabase db(path);
        db.replaceStructure(structure);
        db.setCurrentObject(1);
    }

    // The baseline opens its own connection named "bare", reads every component joined to its
    // object and builds one string per row; removing the name at the end lets the next run add it
    // again.
    const auto query = [&] {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(path);
        db.open();
        {
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            rows.exec(QStringLiteral(
                "SELECT c.assembly, c.line, c.position, c.quantity, c.unit,"
                " o.id, o.designation, o.name, o.kind FROM components c"
                " JOIN objects o ON o.id = c.component ORDER BY c.assembly, c.line"));
            QStringList texts;
            while (rows.next())
                texts.append(rows.value(6).toString() + rows.value(7).toString() +
                             rows.value(2).toString());
        }
        db.close();
        // The handle is dropped before removeDatabase(), which needs no QSqlDatabase still using
        // the connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    };

    setSearchServerFactory([&] { return std::make_unique<LocalArchive>(path); });
    QTreeWidget tree;
    QTreeWidget catalog;
    BuilderDocument document(&catalog, &tree);
    tree.show();
    int nodes = 0;
    // Each run times the query and then the import; nodes keeps the count of the last import.
    const Paired import = timePaired(5, query, [&] {
        document.importIntoSource(nullptr);
        // Pending events are handled inside the timing, so the import counts as finished only once
        // the tree has taken them.
        QCoreApplication::processEvents();
        nodes = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            ++nodes;
    });

    std::printf("import of %lld objects, six levels, into the tree view; min / median / max of 5 "
                "runs\n",
                static_cast<long long>(structure.objects.size()));
    printPaired("import", import, "one SQL query over the same structure", "< 1000 ms");
    // Fails unless the tree shows all 20475 objects.
    if (nodes != structure.objects.size())
        return 1;

    PgServer &server = PgServer::shared();
    // Without a server the reason is printed and the program ends with 0, so the SQLite figures
    // stand alone.
    if (!server.running()) {
        std::printf("PostgreSQL: not measured (%s)\n", qPrintable(server.failure()));
        return 0;
    }
    const ArchiveLocation pg = server.location(server.newDatabase());
    ArchiveDatabase::initialize(pg);
    {
        ArchiveDatabase db(pg);
        db.replaceStructure(structure);
        db.setCurrentObject(1);
    }
    setSearchServerFactory([&] { return std::make_unique<LocalArchive>(pg); });
    // Timed alone; its median is set against the SQLite import's median.
    const Spread pgImport = timeRuns(5, [&] {
        document.importIntoSource(nullptr);
        QCoreApplication::processEvents();
        nodes = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            ++nodes;
    });
    // The factory is emptied before pg and path go out of scope, since it captures them by
    // reference.
    setSearchServerFactory({});
    std::printf("the same import from PostgreSQL over loopback: %s ms; median ratio to SQLite "
                "%.2f (target < 2)\n",
                spreadText(pgImport).constData(), pgImport.median / import.subject.median);
    return nodes == structure.objects.size() ? 0 : 1;
}
