#include "archivelocation.h"

#include "S4_TLB.h"

#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QUrl>

ArchiveLocation ArchiveLocation::sqlite(const QString &path)
{
    ArchiveLocation location;
    location.path = path;
    return location;
}

QString ArchiveLocation::display() const
{
    if (engine == ArchiveEngine::SQLite)
        return path;
    return QStringLiteral("%1@%2:%3/%4").arg(user, host, QString::number(port), database);
}

QString archiveIniPath(const QString &folder)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QStringLiteral("archive.ini");
}

ArchiveLocation archiveLocationIn(const QString &folder)
{
    const QString ini = archiveIniPath(folder);
    if (QFileInfo::exists(ini))
        return readArchiveIni(ini);
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return ArchiveLocation::sqlite(path + QStringLiteral("archive.sqlite"));
}

ArchiveLocation readArchiveIni(const QString &iniPath)
{
    const auto wrong = [&](const QString &why) {
        return SearchError(QStringLiteral("Файл настройки архива \"%1\": %2").arg(iniPath, why));
    };
    if (!QFileInfo(iniPath).isFile())
        throw wrong(QStringLiteral("файл не найден."));
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw wrong(QStringLiteral("файл не прочитан: ошибка формата."));
    ini.beginGroup(QStringLiteral("archive"));
    // QSettings splits a value at its commas; a password may hold some.
    const auto textOf = [&](const char *key, const QString &fallback = QString()) {
        const QVariant value = ini.value(QLatin1String(key), fallback);
        return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                        : value.toString();
    };
    const QString driver = textOf("driver", QStringLiteral("sqlite")).trimmed().toLower();
    if (driver == QLatin1String("sqlite")) {
        QString path = textOf("path").trimmed();
        const QString folder = QFileInfo(iniPath).absolutePath() + QLatin1Char('/');
        if (path.isEmpty())
            path = folder + QStringLiteral("archive.sqlite");
        else if (QFileInfo(path).isRelative())
            path = folder + path;
        return ArchiveLocation::sqlite(path);
    }
    if (driver != QLatin1String("postgresql"))
        throw wrong(QStringLiteral("неизвестный драйвер \"%1\": допустимы sqlite и postgresql.")
                        .arg(driver));
    ArchiveLocation location;
    location.engine = ArchiveEngine::PostgreSQL;
    location.host = textOf("host").trimmed();
    location.database = textOf("database").trimmed();
    location.user = textOf("user").trimmed();
    location.password = textOf("password");
    const QString port = textOf("port", QStringLiteral("5432"));
    bool ok = false;
    location.port = port.trimmed().toInt(&ok);
    if (!ok || location.port < 1 || location.port > 65535)
        throw wrong(QStringLiteral("порт \"%1\" не является числом от 1 до 65535.").arg(port));
    for (const auto &[key, value] :
         {std::pair{"host", location.host}, std::pair{"database", location.database},
          std::pair{"user", location.user}}) {
        if (value.isEmpty())
            throw wrong(QStringLiteral("для driver=postgresql нужен параметр %1 в разделе "
                                       "[archive].")
                            .arg(QLatin1String(key)));
    }
    return location;
}

ArchiveLocation parseArchiveUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString database = url.path().mid(1);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") &&
         url.scheme() != QLatin1String("postgres")) ||
        url.host().isEmpty() || url.userName().isEmpty() || database.isEmpty() ||
        database.contains(QLatin1Char('/')))
        throw SearchError(QStringLiteral("Адрес архива \"%1\" не понят: нужен "
                                         "postgresql://пользователь@сервер:порт/база.")
                              .arg(url.isValid() ? url.toDisplayString(QUrl::RemovePassword)
                                                 : QStringLiteral("…")));
    ArchiveLocation location;
    location.engine = ArchiveEngine::PostgreSQL;
    location.host = url.host();
    location.port = url.port(5432);
    location.user = url.userName();
    location.password = url.password();
    location.database = database;
    return location;
}

QString archiveUserName(const ArchiveLocation &location)
{
    if (location.engine == ArchiveEngine::PostgreSQL)
        return location.user;
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? QStringLiteral("?") : user;
}

QString archiveClientName(const ArchiveLocation &location)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = archiveUserName(location);
    return user + QLatin1Char('@') + QSysInfo::machineHostName();
}
