/*
 * Works out where the program's files lie: a writable data folder and a read-only installation
 * folder, both taken from the override when one is set and otherwise from the executable's folder,
 * which is examined once. Every fixed file path is a relative text joined onto one of them. User
 * paths are converted to and from a form relative to the data folder. prepareProgramFolder lays
 * out a separate data folder and copies the shipped files into it without overwriting any.
 */
#include "base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

// The override set by setProgramFolder; empty means none, and when set it stands for both folders.
QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSeparator(QString folder)
{
    folder = QDir::cleanPath(folder);
    // The size check keeps the root "/" from being chopped to an empty string.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The executable's folder is asked once: the answer needs a trial file, and paths are formed often.
const AppPaths::Folders& executableFolders()
{
    // Computed on the first call and kept; setProgramFolder does not change it but takes
    // precedence over it.
    static const AppPaths::Folders folders = AppPaths::foldersFor(QCoreApplication::applicationDirPath());
    return folders;
}

QString joined(const QString& folder, const QString& relative)
{
    QString rel = relative;
    // Either separator is accepted and a leading slash is added when missing: "\\data\\mb.mdb"
    // under "/opt/mj" gives "/opt/mj/data/mb.mdb"; the trailing backslash of "\\tmp\\" stays as a
    // trailing slash.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!rel.startsWith(QLatin1Char('/')))
        rel.prepend(QLatin1Char('/'));
    return folder + rel;
}

// Copies a shipped file unless the user already has one; the copy is the user's to change.
bool copyOnce(const QString& from, const QString& to, QString* error)
{
    // Nothing to do counts as success: an existing destination stays the user's, and a missing
    // shipped file is not an error.
    if (QFileInfo::exists(to) || !QFileInfo::exists(from))
        return true;
    if (!QFile::copy(from, to)) {
        if (error)
            *error = QStringLiteral("无法复制文件：") + QDir::toNativeSeparators(from) + QStringLiteral(" → ")
                + QDir::toNativeSeparators(to);
        return false;
    }
    // The installed file is read-only, and a copy keeps its mode.
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace

QString AppPaths::programFolder()
{
    const QString& folder = overrideFolder();
    return withoutTrailingSeparator(folder.isEmpty() ? executableFolders().data : folder);
}

QString AppPaths::installFolder()
{
    const QString& folder = overrideFolder();
    return withoutTrailingSeparator(folder.isEmpty() ? executableFolders().installation : folder);
}

void AppPaths::setProgramFolder(const QString& folder)
{
    // A relative folder is made absolute against the working directory at this moment; an empty
    // one removes the override.
    overrideFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

AppPaths::Folders AppPaths::foldersFor(const QString& executableFolder)
{
    const QString installation = withoutTrailingSeparator(executableFolder);
    // A writable executable folder serves for both kinds, the one-folder case that
    // prepareProgramFolder skips.
    return { installation, isWritableFolder(installation) ? installation : userDataFolder() };
}

QString AppPaths::toStored(const QString& path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return path;
    const QString folder = programFolder();
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // A slash is appended before comparing, so "/home/u/mj2/a.png" is not taken as inside
    // "/home/u/mj"; "/home/u/mj/bg/a.png" becomes "bg/a.png", and a path outside is returned as
    // given, not cleaned.
    if (!clean.startsWith(folder + QLatin1Char('/')))
        return path;
    return clean.mid(folder.size() + 1);
}

QString AppPaths::fromStored(const QString& stored)
{
    if (stored.isEmpty() || !QDir::isRelativePath(QDir::fromNativeSeparators(stored)))
        return stored;
    // Below the program folder, or, where the program is installed read-only, below the
    // installation (the backgrounds that come with it).
    const QString data = resolve(stored);
    if (QFileInfo::exists(data))
        return data;
    const QString installed = resolveInstalled(stored);
    // When neither file exists, the program-folder path is returned.
    return QFileInfo::exists(installed) ? installed : data;
}

QString AppPaths::userDataFolder()
{
    // AppDataLocation would follow the application's name, which differs between the window
    // program (墨笺) and the batch command (mojian-batch); both must share one folder.
    return withoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mojian"));
}

bool AppPaths::isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    // The bit tested is that of the class the effective user falls into: owner, else group, else
    // others.
    const QFileDevice::Permission bit = info.ownerId() == ::geteuid() ? QFileDevice::WriteOwner
        : info.groupId() == ::getegid()                               ? QFileDevice::WriteGroup
                                                                      : QFileDevice::WriteOther;
    if (!info.permissions().testFlag(bit))
        return false;
    QTemporaryFile trial(folder + QStringLiteral("/.mojian-trial-XXXXXX"));
    // The trial file is removed again when trial goes out of scope.
    return trial.open();
}

bool AppPaths::prepareProgramFolder(QString* error)
{
    return prepareProgramFolder({ installFolder(), programFolder() }, error);
}

bool AppPaths::prepareProgramFolder(const Folders& folders, QString* error)
{
    const QString& data = folders.data;
    const QString& installation = folders.installation;
    if (data == installation)
        return true;
    for (const char* sub : { "data", "ini", "tmp" }) {
        if (!QDir().mkpath(data + QLatin1Char('/') + QLatin1String(sub))) {
            if (error)
                *error = QStringLiteral("无法创建数据目录：") + QDir::toNativeSeparators(data);
            return false;
        }
    }
    const QString database = QStringLiteral("/data/mb.mdb");
    const QString list = QStringLiteral("/示例名单.xlsx");
    // The example list is only tried after the database copy succeeded, so error holds the first
    // failure.
    return copyOnce(joined(installation, database), joined(data, database), error)
        && copyOnce(joined(installation, list), joined(data, list), error);
}

QString AppPaths::resolve(const QString& relative) { return joined(programFolder(), relative); }
QString AppPaths::resolveInstalled(const QString& relative) { return joined(installFolder(), relative); }

// These relative texts use backslashes; joined turns them into slashes. Only helpFile is read from
// the installation.
QString AppPaths::database() { return resolve(QStringLiteral("\\data\\mb.mdb")); }
QString AppPaths::compactCopy() { return resolve(QStringLiteral("\\data\\tmp.mdb")); }
QString AppPaths::configFile() { return resolve(QStringLiteral("\\ini\\sys.ini")); }
QString AppPaths::tmpFolder() { return resolve(QStringLiteral("\\tmp\\")); }
QString AppPaths::qrScratch() { return tmpFolder() + QStringLiteral("tmp.bmp"); }
QString AppPaths::logFile() { return resolve(QStringLiteral("\\log.txt")); }
QString AppPaths::helpFile() { return resolveInstalled(QStringLiteral("\\help.txt")); }
QString AppPaths::exampleList() { return resolve(QStringLiteral("\\示例名单.xlsx")); }
