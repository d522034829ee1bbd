#include "base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
}

QString AppPaths::programFolder()
{
    QString folder = overrideFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir::cleanPath(folder);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void AppPaths::setProgramFolder(const QString& folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString AppPaths::resolve(const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!rel.startsWith(QLatin1Char('/')))
        rel.prepend(QLatin1Char('/'));
    return programFolder() + rel;
}

QString AppPaths::toStored(const QString& path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return path;
    const QString folder = programFolder();
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (!clean.startsWith(folder + QLatin1Char('/')))
        return path;
    return clean.mid(folder.size() + 1);
}

QString AppPaths::fromStored(const QString& stored)
{
    if (stored.isEmpty() || !QDir::isRelativePath(QDir::fromNativeSeparators(stored)))
        return stored;
    return resolve(stored);
}

QString AppPaths::database() { return resolve(QStringLiteral("\\data\\mb.mdb")); }
QString AppPaths::compactCopy() { return resolve(QStringLiteral("\\data\\tmp.mdb")); }
QString AppPaths::configFile() { return resolve(QStringLiteral("\\ini\\sys.ini")); }
QString AppPaths::tmpFolder() { return resolve(QStringLiteral("\\tmp\\")); }
QString AppPaths::qrScratch() { return tmpFolder() + QStringLiteral("tmp.bmp"); }
QString AppPaths::logFile() { return resolve(QStringLiteral("\\log.txt")); }
QString AppPaths::helpFile() { return resolve(QStringLiteral("\\help.txt")); }
