#include "base/IniFile.h"

#include "base/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSectionLine(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool isKeyLine(const QString& line, const QString& key, QString* value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

std::optional<QString> IniFile::read(const QString& file, const QString& section, const QString& key)
{
    bool inSection = false;
    for (const QString& line : readLines(file)) {
        QString name, value;
        if (isSectionLine(line, &name))
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && isKeyLine(line, key, &value))
            return value;
    }
    return std::nullopt;
}

Status IniFile::write(const QString& file, const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines(file);
    const QString entry = key + QLatin1Char('=') + value;
    int sectionAt = -1, insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        QString name, old;
        if (isSectionLine(lines[i], &name)) {
            if (sectionAt >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0)
                sectionAt = insertAt = i;
        } else if (sectionAt >= 0) {
            if (isKeyLine(lines[i], key, &old)) {
                lines[i] = entry;
                done = true;
            } else if (!lines[i].trimmed().isEmpty()) {
                insertAt = i;
            }
        }
    }
    if (!done) {
        if (sectionAt < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(insertAt + 1, entry);
        }
    }

    const QFileInfo info(file);
    if (!info.dir().exists())
        return Status::failure(QStringLiteral("folder missing: ") + info.absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(out.errorString());
    out.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    if (!out.commit())
        return Status::failure(out.errorString());
    return Status::success();
}

namespace {
const QString kSection = QStringLiteral("程序配置");
const QString kBgColour = QStringLiteral("bgcolor");
}

std::optional<quint32> Config::previewBackground()
{
    const auto text = IniFile::read(AppPaths::configFile(), kSection, kBgColour);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qlonglong number = text->toLongLong(&ok);
    if (!ok || number < 0 || number > 0xFFFFFF)
        return std::nullopt;
    return quint32(number);
}

Status Config::setPreviewBackground(quint32 colour)
{
    return IniFile::write(AppPaths::configFile(), kSection, kBgColour, QString::number(colour & 0xFFFFFF));
}
