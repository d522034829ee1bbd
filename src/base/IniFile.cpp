/*
 * Keeps settings in a profile file by rereading the whole file on each call. readText() splits the
 * file into lines that keep their own line breaks, with any byte order mark set aside, and read()
 * and write() walk those lines with isSectionLine() and isKeyLine(). write() edits the list in
 * memory, changing one line or inserting one or two, and saves it through QSaveFile, so every
 * other byte stays as it was. Config keeps its keys in one section and turns their text into a
 * colour number or a switch.
 */
#include "base/IniFile.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

// The file's text as lines, each with the line break it ends in, so that a write changes the
// one line it sets and leaves every other byte of the file as it was.
struct IniText {
    // The UTF-8 byte order mark, if the file began with one; it is written back in front of the
    // lines.
    QByteArray bom;
    QList<QByteArray> lines; // with their "\r\n" or "\n", the last one possibly without
    QByteArray lineBreak = "\r\n"; // for new lines: the file's own where it has one
};

// A refused or missing file reads as no lines, so read() finds nothing and write() starts from an
// empty file; why says which case it was.
IniText readText(const QString& file, RegularFile::Refusal* why = nullptr)
{
    IniText text;
    // Never waited on (a pipe) nor read without end (a device, a file grown huge): the settings
    // are then the defaults, and check() says why.
    QByteArray bytes = RegularFile::read(file, IniFile::MaxBytes, why);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text.bom = bytes.left(3);
        bytes.remove(0, 3);
    }
    // The bytes are cut after each '\n', so "a\r\nb" gives "a\r\n" and "b"; a file not ending in a
    // break keeps a last line without one.
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', from);
        const qsizetype to = nl < 0 ? bytes.size() : nl + 1;
        text.lines << bytes.mid(from, to - from);
        from = to;
    }
    // The first line that has a break decides; a file with none (empty, or one unended line) keeps
    // "\r\n".
    for (const QByteArray& line : text.lines) {
        if (line.endsWith('\n')) {
            text.lineBreak = line.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
            break;
        }
    }
    return text;
}

QString content(const QByteArray& line)
{
    QByteArray body = line;
    // Every trailing '\r' and '\n' goes, so a line read as "k=v\r\n" compares as "k=v".
    while (body.endsWith('\n') || body.endsWith('\r'))
        body.chop(1);
    return QString::fromUtf8(body);
}

bool isSectionLine(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    // Both the line and the name are trimmed, so " [ a ] " is section "a"; "[]" is a section with
    // an empty name.
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool isKeyLine(const QString& line, const QString& key, QString* value)
{
    // The split is at the first '=', so "k = a=b" gives key "k" and value "a=b". Callers test for
    // a section line first.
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
    // Every section of that name counts, not only the first; the first matching key from the top
    // wins.
    for (const QByteArray& bytes : readText(file).lines) {
        const QString line = content(bytes);
        QString name, value;
        if (isSectionLine(line, &name))
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && isKeyLine(line, key, &value))
            return value;
    }
    return std::nullopt;
}

Status IniFile::check(const QString& file)
{
    RegularFile::Refusal why = RegularFile::Refusal::None;
    (void)readText(file, &why);
    // A missing file is no fault, because the defaults then hold.
    if (why == RegularFile::Refusal::None || why == RegularFile::Refusal::Missing)
        return Status::success();
    return Status::failure(
        RegularFile::message(why, QStringLiteral("设置文件"), file, MaxBytes) + QStringLiteral("，已按默认设置运行。"));
}

Status IniFile::write(const QString& file, const QString& section, const QString& key, const QString& value)
{
    RegularFile::Refusal why = RegularFile::Refusal::None;
    IniText text = readText(file, &why);
    // What stands in the file's place is left alone: a setting is not worth replacing it.
    if (why != RegularFile::Refusal::None && why != RegularFile::Refusal::Missing)
        return Status::failure(RegularFile::message(why, QStringLiteral("设置文件"), file, MaxBytes));
    QList<QByteArray>& lines = text.lines;
    const QByteArray entry = (key + QLatin1Char('=') + value).toUtf8() + text.lineBreak;
    // sectionAt is the first section of the given name. insertAt is the last non-blank line in it,
    // or the header when there is none, so a new key goes before the blank lines that part the
    // section from the next one.
    int sectionAt = -1, insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString line = content(lines[i]);
        QString name, old;
        if (isSectionLine(line, &name)) {
            // Only the first section of the name is edited: the next section header ends the
            // search.
            if (sectionAt >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0)
                sectionAt = insertAt = i;
        } else if (sectionAt >= 0) {
            if (isKeyLine(line, key, &old)) {
                // The replaced line takes the file's line break, whatever break it ended in.
                lines[i] = entry;
                done = true;
            } else if (!line.trimmed().isEmpty()) {
                insertAt = i;
            }
        }
    }
    // A last line without its line break gets one before anything follows it.
    const auto ended = [&](int i) {
        if (!lines[i].endsWith('\n'))
            lines[i] += text.lineBreak;
    };
    if (!done) {
        if (sectionAt < 0) {
            if (!lines.isEmpty()) {
                // For example, the file "[a]\nx=1" gets "\n" after "x=1", then a blank line, then
                // "[section]" and the entry.
                ended(int(lines.size()) - 1);
                if (!content(lines.last()).trimmed().isEmpty())
                    lines << text.lineBreak;
            }
            lines << (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8() + text.lineBreak << entry;
        } else {
            // insertAt may be the file's last line, which may lack a break; it needs one before
            // the entry follows it.
            ended(insertAt);
            lines.insert(insertAt + 1, entry);
        }
    }

    const QFileInfo info(file);
    // The folder is checked before QSaveFile runs, so the message names the missing folder.
    if (!info.dir().exists())
        return Status::failure(QStringLiteral("folder missing: ") + info.absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(out.errorString());
    // QSaveFile puts the new text in the file's place only at commit().
    out.write(text.bom + lines.join());
    if (!out.commit())
        return Status::failure(out.errorString());
    return Status::success();
}

namespace {
const QString kSection = QStringLiteral("程序配置");
const QString kBgColour = QStringLiteral("bgcolor");
const QString kSnap = QStringLiteral("snap");
}

std::optional<quint32> Config::previewBackground()
{
    const auto text = IniFile::read(AppPaths::configFile(), kSection, kBgColour);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qlonglong number = text->toLongLong(&ok);
    // Anything that is not a whole number from 0 to 0xFFFFFF counts as no setting: "16777216",
    // "-1" and "red" all give nothing.
    if (!ok || number < 0 || number > 0xFFFFFF)
        return std::nullopt;
    return quint32(number);
}

Status Config::setPreviewBackground(quint32 colour)
{
    // Only the low 24 bits are stored: 0x12345678 is written as 3430008 (0x345678).
    return IniFile::write(AppPaths::configFile(), kSection, kBgColour, QString::number(colour & 0xFFFFFF));
}

bool Config::snapping()
{
    // Only the exact value "0" turns snapping off; a missing key or any other text, "false"
    // included, leaves it on.
    return IniFile::read(AppPaths::configFile(), kSection, kSnap).value_or(QStringLiteral("1")) != QStringLiteral("0");
}

Status Config::setSnapping(bool on)
{
    return IniFile::write(AppPaths::configFile(), kSection, kSnap, on ? QStringLiteral("1") : QStringLiteral("0"));
}
