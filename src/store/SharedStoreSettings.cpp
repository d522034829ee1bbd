/*
 * Keeps the shared-store choice as five keys of one section of the program's configuration file,
 * and holds a typed password in a function-local static that lives for the run and never reaches
 * the file. read tolerates missing or malformed keys by leaving the struct's defaults in place.
 */
#include "store/SharedStoreSettings.h"

#include "base/AppPaths.h"
#include "base/IniFile.h"

#include <QList>
#include <utility>

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

QString value(const char* name)
{
    // A missing key reads as an empty string, so an unset mode counts as local and the unset
    // fields stay empty.
    return IniFile::read(AppPaths::configFile(), SharedStoreSettings::section(), key(name)).value_or(QString());
}

QString& password()
{
    // Created on first use and shared by every caller; it starts empty.
    static QString typed;
    return typed;
}

} // namespace

QString SharedStoreSettings::section()
{
    return QStringLiteral("共享模板库");
}

SharedStoreSettings SharedStoreSettings::read()
{
    SharedStoreSettings s;
    s.shared = value("mode") == QLatin1String("shared");
    s.location.host = value("host");
    bool ok = false;
    const int port = value("port").toInt(&ok);
    // Non-numeric or out-of-range text keeps the default 5432: "abc", "0" and "70000" are all
    // ignored.
    if (ok && port > 0 && port < 65536)
        s.location.port = port;
    s.location.database = value("database");
    s.location.user = value("user");
    return s;
}

Status SharedStoreSettings::write() const
{
    const QString file = AppPaths::configFile();
    const QList<std::pair<const char*, QString>> keys {
        { "mode", shared ? QStringLiteral("shared") : QStringLiteral("local") },
        { "host", location.host },
        { "port", QString::number(location.port) },
        { "database", location.database },
        { "user", location.user },
    };
    // Keys are written one by one, and the first failure stops the loop, so the keys before it may
    // already be written.
    for (const auto& [name, text] : keys)
        if (Status st = IniFile::write(file, section(), key(name), text); !st)
            return st;
    return Status::success();
}

QString SharedStoreSettings::sessionPassword()
{
    return password();
}

void SharedStoreSettings::setSessionPassword(const QString& typed)
{
    password() = typed;
}
