#pragma once

#include "base/AppPaths.h"

#include <QDir>
#include <QTemporaryDir>

// A throw-away program folder with data/, ini/ and tmp/, whose path holds a blank and
// Chinese characters; AppPaths points at it while the object lives.
class TempProgramFolder {
public:
    TempProgramFolder()
    {
        m_path = m_dir.path() + QStringLiteral("/程序 目录");
        QDir().mkpath(m_path + QStringLiteral("/data"));
        QDir().mkpath(m_path + QStringLiteral("/ini"));
        QDir().mkpath(m_path + QStringLiteral("/tmp"));
        AppPaths::setProgramFolder(m_path);
    }
    ~TempProgramFolder() { AppPaths::setProgramFolder(QString()); }
    QString path() const { return m_path; }
    QString file(const QString& relative) const { return m_path + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
