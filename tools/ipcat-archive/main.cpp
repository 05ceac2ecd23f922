// ipcat-archive: creates the program's archive (a SQLite file or a
// PostgreSQL database), loads a product structure into it, chooses the
// user's current object, enters files, and lists and writes them out.

#include "catalog/error.h"
#include "catalog/strtoint.h"
#include "catalog/textfile.h"
#include "ipcatversion.h"
#include "platform/workspace.h"
#include "platform/workspacechoice.h"
#include "search/archivedatabase.h"
#include "search/localarchive.h"
#include "search/structurefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The usage text is printed for --help and after every usage error.
const char Usage[] =
    R"(Использование: ipcat-archive [--archive ФАЙЛ | --ini ФАЙЛ | --url АДРЕС] КОМАНДА
  create                      создать пустой архив SQLite
  init                        создать схему архива в пустой базе или обновить старую схему
  load СТРУКТУРА.json         заменить объекты и составы архива структурой изделия
  select ОБОЗНАЧЕНИЕ          сделать объект текущим (его берёт "Загрузить из Search")
  files ОБОЗНАЧЕНИЕ           перечислить файлы, занесённые в объект, каждое имя один раз:
                              номер последней версии, имя, размер, "версия N из N"
  extract НОМЕР ФАЙЛ          записать занесённый файл с этим номером в ФАЙЛ
  extract [--version N] ОБОЗНАЧЕНИЕ ИМЯ ФАЙЛ
                              записать файл ИМЯ объекта в ФАЙЛ: версию N или последнюю
  enter ОБОЗНАЧЕНИЕ ФАЙЛ...   занести файлы в объект, как "Занести": новая версия для
                              уже занесённого имени; код 0 - занесены все, 1 - не все,
                              3 - объект занят другим пользователем
  --workspace ПАПКА           архив рабочей папки (по умолчанию папка программы,
                              у установленной программы - папка пользователя)
Архив по умолчанию: как выбирает archive.ini в рабочей папке, без него archive.sqlite
там же. --ini ФАЙЛ: такой же файл настройки; --url postgresql://пользователь@сервер:порт/база.
)";

// Exit codes of `enter`.
constexpr int SomeNotEntered = 1;
// Code 2 is used for usage errors and a missing workspace, and code 1 for any other IpcatError, so
// 3 stays unique to a busy object.
constexpr int ObjectBusy = 3;

// main catches this, prints the message followed by Usage, and exits with code 2.
struct UsageError {
    QString message;
};

// Takes "--version N" out of the arguments. A version belongs to a file
// named by its object and name; an entry number already names one version.
std::optional<int> takeVersion(QStringList &args)
{
    // Only the first "--version" is taken. It may stand anywhere among the command's arguments.
    const qsizetype at = args.indexOf(QStringLiteral("--version"));
    if (at < 0)
        return std::nullopt;
    // value() gives an empty string when nothing follows the flag. The size check turns that case
    // into the usage error too.
    const std::optional<int> version = tryStrToInt(args.value(at + 1));
    if (at + 1 >= args.size() || !version || *version < 1)
        throw UsageError{QStringLiteral("после --version нужен номер версии, целое число от 1.")};
    // The flag and its number are both removed so the positional counts below hold: "--version 2 A
    // B F" leaves "A B F".
    args.remove(at, 2);
    return version;
}

// Enters each file on its own: one that cannot be read or entered is reported
// and the rest still go in.
int enter(const ArchiveLocation &location, QStringList args, QTextStream &err)
{
    // Unlike the other commands, the count here is open-ended: one designation and any number of
    // files.
    if (args.size() < 2)
        throw UsageError{QStringLiteral("команде enter нужны ОБОЗНАЧЕНИЕ и хотя бы один ФАЙЛ.")};
    // Waiting notices from the archive go to the error stream with the tool's prefix.
    LocalArchive::setWaitNotice(
        [&](const QString &text) { err << "ipcat-archive: " << text << Qt::endl; });
    LocalArchive archive(location);
    archive.Connect();
    // takeFirst removes the designation, so only file paths are left in args for the loop.
    const ArchiveObject object = archive.database().objectByDesignation(args.takeFirst());
    archive.SelectObject(object.id);
    archive.BeginAddFiles();
    int code = 0;
    for (const QString &file : args) {
        try {
            archive.AddFile(file);
        } catch (const ArchiveBusyError &) {
            // A busy object stops the whole command and reaches main, which exits with ObjectBusy.
            throw;
        } catch (const IpcatError &error) {
            // Any other archive error is reported for that file alone. The loop goes on, and the
            // exit code becomes 1.
            err << "ipcat-archive: "
                << QStringLiteral("не занесён \"%1\": %2").arg(file, error.message()) << Qt::endl;
            code = SomeNotEntered;
        }
    }
    archive.EndAddFiles();
    return code;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    std::optional<ArchiveLocation> chosen;
    // Location options are read only at the front of the arguments, and each needs a value after
    // it. A second one is rejected even if it is the same option.
    while (args.size() >= 2 &&
           (args[0] == QLatin1String("--archive") || args[0] == QLatin1String("--ini") ||
            args[0] == QLatin1String("--url"))) {
        if (chosen)
            throw UsageError{QStringLiteral("архив задают один раз: --archive, --ini или --url.")};
        if (args[0] == QLatin1String("--archive"))
            chosen = ArchiveLocation::sqlite(args[1]);
        else if (args[0] == QLatin1String("--ini"))
            chosen = readArchiveIni(args[1]);
        else
            chosen = parseArchiveUrl(args[1]);
        args.remove(0, 2);
    }
    // Without an option, the location comes from LocalArchive's default, which the workspace set
    // in main feeds.
    const ArchiveLocation location = chosen ? *chosen : LocalArchive::defaultLocation();
    const QString archive = location.path;
    if (args.isEmpty())
        throw UsageError{QStringLiteral("не указана команда.")};
    const QString command = args.takeFirst();
    // Every command except enter and extract takes an exact number of arguments, checked by this
    // helper.
    const auto expect = [&](qsizetype count) {
        if (args.size() != count)
            throw UsageError{QStringLiteral("команде %1 нужно аргументов: %2.")
                                 .arg(command, QString::number(count))};
    };

    if (command == QLatin1String("create")) {
        expect(0);
        // Only a SQLite file can be created here. A PostgreSQL database gets its schema from init.
        if (location.engine != ArchiveEngine::SQLite)
            throw UsageError{QStringLiteral("create создаёт файл SQLite; схему в базе PostgreSQL "
                                            "создаёт команда init.")};
        ArchiveDatabase::create(archive);
        out << QStringLiteral("Создан архив \"%1\".").arg(archive) << Qt::endl;
    } else if (command == QLatin1String("init")) {
        expect(0);
        // initialize returns the line to print about what it did.
        out << ArchiveDatabase::initialize(location) << Qt::endl;
    } else if (command == QLatin1String("enter")) {
        return enter(location, args, err);
    } else if (command == QLatin1String("load")) {
        expect(1);
        // The file is checked whole before the archive is touched.
        const ArchiveStructure structure = readStructureFile(args[0]);
        ArchiveDatabase db(location);
        db.replaceStructure(structure);
        out << QStringLiteral("Загружено объектов: %1, составов: %2.")
                   .arg(QString::number(structure.objects.size()),
                        QString::number(structure.assemblies.size()))
            << Qt::endl;
    } else if (command == QLatin1String("select")) {
        expect(1);
        ArchiveDatabase db(location);
        const ArchiveObject object = db.objectByDesignation(args[0]);
        db.setCurrentObject(object.id);
        out << QStringLiteral("Текущий объект: %1 %2.").arg(object.designation, object.name)
            << Qt::endl;
    } else if (command == QLatin1String("files")) {
        expect(1);
        const ArchiveDatabase db(location);
        const ArchiveObject object = db.objectByDesignation(args[0]);
        // The list holds each file name once with its latest version, as Usage describes.
        const QList<ArchiveFileEntry> files = db.files(object.id);
        if (files.isEmpty())
            out << QStringLiteral("В объект \"%1\" не занесено ни одного файла.")
                       .arg(object.designation)
                << Qt::endl;
        for (const ArchiveFileEntry &file : files)
            out << file.number << '\t' << file.name << '\t' << file.size << '\t'
                << QStringLiteral("версия %1 из %2")
                       .arg(QString::number(file.version), QString::number(file.versions))
                << Qt::endl;
    } else if (command == QLatin1String("extract")) {
        const std::optional<int> version = takeVersion(args);
        // Two arguments without --version are an entry number and an output file. With --version,
        // only the three-argument form is accepted.
        if (args.size() == 2 && !version) {
            const std::optional<int> number = tryStrToInt(args[0]);
            if (!number)
                throw UsageError{
                    QStringLiteral("номер файла \"%1\" не является числом.").arg(args[0])};
            const ArchiveDatabase db(location);
            writeFileAtomically(args[1], db.fileContent(*number));
        } else if (args.size() == 3) {
            const ArchiveDatabase db(location);
            const ArchiveFileEntry file =
                db.fileVersion(db.objectByDesignation(args[0]).id, args[1], version);
            writeFileAtomically(args[2], db.fileContent(file.number));
        } else {
            throw UsageError{QStringLiteral(
                "команде extract нужны НОМЕР и ФАЙЛ или [--version N] ОБОЗНАЧЕНИЕ, ИМЯ и ФАЙЛ.")};
        }
    } else {
        throw UsageError{QStringLiteral("неизвестная команда \"%1\".").arg(command)};
    }
    return 0;
}

} // namespace

// Qt's SQL drivers warn on the error output about what the tool then reports
// itself, in Russian and once; their English lines would only confuse.
void quietDrivers(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only critical and fatal messages are printed. Debug, info and warning messages from the
    // drivers are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << Qt::endl;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Setting IPCAT_ARCHIVE_DEBUG keeps Qt's own handler, so every driver message is shown.
    if (!qEnvironmentVariableIsSet("IPCAT_ARCHIVE_DEBUG"))
        qInstallMessageHandler(quietDrivers);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    // The program's own name is removed, so arguments hold only what the user typed.
    arguments.removeFirst();
    // "--version" counts here only as the first argument. Elsewhere it belongs to extract.
    if (arguments.value(0) == QLatin1String("--version")) {
        out << "ipcat-archive " << IPCAT_VERSION << Qt::endl;
        return 0;
    }
    // The archive lies in the workspace, as the program's does.
    QCoreApplication::setApplicationName(QStringLiteral("ipcat"));
    // "--workspace" is taken from anywhere in the arguments before the location options are read.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--workspace")); at >= 0) {
        const QString folder = arguments.value(at + 1);
        // The min keeps a trailing "--workspace" with no folder in range: for ["files",
        // "--workspace"], at is 1 and one element is removed.
        arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            err << "ipcat-archive: " << QStringLiteral("Рабочей папки \"%1\" нет.").arg(folder)
                << Qt::endl;
            return 2;
        }
        // BaseDir always ends in "/", because the workspace paths are built by appending to it.
        BaseDir = QDir(folder).absolutePath() + u'/';
    } else {
        const WorkspaceChoice choice =
            defaultWorkspace(QCoreApplication::applicationDirPath(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // An empty choice leaves BaseDir as it is.
        if (!choice.folder.isEmpty())
            BaseDir = choice.folder + u'/';
    }
    // --help is checked after --workspace is taken out, so "--workspace X --help" still shows
    // help.
    if (arguments.value(0) == QLatin1String("--help")) {
        out << QString::fromUtf8(Usage);
        return 0;
    }
    try {
        return run(arguments, out, err);
    } catch (const UsageError &error) {
        err << "ipcat-archive: " << error.message << Qt::endl << QString::fromUtf8(Usage);
        return 2;
    } catch (const ArchiveBusyError &error) {
        err << "ipcat-archive: " << error.message() << Qt::endl;
        return ObjectBusy;
    } catch (const IpcatError &error) {
        err << "ipcat-archive: " << error.message() << Qt::endl;
        return 1;
    }
}
