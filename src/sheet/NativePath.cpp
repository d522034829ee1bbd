/*
 * Maps file-system byte names to QStrings and back without loss. decode copies each run of valid
 * UTF-8 through Qt and turns every other byte into one escape character; encode turns those
 * characters back into their bytes. locate uses encode first. Only for a path that holds U+FFFD
 * and does not exist does it rebuild the path folder by folder through findEntry.
 */
#include "sheet/NativePath.h"

#include <QStringList>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Byte b becomes the character U+DC00 + b.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at s (1 … 4), or 0 when the byte there starts none.
int sequenceLength(const unsigned char* s, const unsigned char* end)
{
    const unsigned char c = s[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    char32_t code = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 … 0xFF never start valid UTF-8, and a lone continuation byte
    // (0x80 … 0xBF) also falls to the else.
    if (c >= 0xC2 && c <= 0xDF)
        length = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, code = c & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the bytes is invalid, so its lead byte gets escaped.
    if (end - s < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (s[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not valid UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool exists(const QByteArray& path)
{
    struct stat st { };
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.constData(), &st) == 0;
}

// The entry of folder whose Qt reading equals name, when there is exactly one.
QByteArray findEntry(const QByteArray& folder, const QString& name)
{
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return QByteArray();
    QByteArray found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        // An entry matches on either reading: Qt's, which is where a U+FFFD name comes from, or
        // decode's, for a name built by decode.
        if (QString::fromUtf8(raw) == name || NativePath::decode(raw) == name) {
            found = raw;
            ++matches;
        }
    }
    ::closedir(dir);
    // No match, or more than one, gives an empty result, which locate treats as not found.
    return matches == 1 ? found : QByteArray();
}

} // namespace

QString NativePath::decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = s + bytes.size();
    const auto* run = s;
    while (s < end) {
        const int length = sequenceLength(s, end);
        if (length > 0) {
            s += length;
            continue;
        }
        // Valid bytes go to fromUtf8 a run at a time, and only the bad byte itself is escaped:
        // "a\xFFb" decodes to a, U+DCFF, b.
        out += QString::fromUtf8(reinterpret_cast<const char*>(run), s - run);
        out += QChar(char16_t(kEscapeBase + *s));
        run = ++s;
    }
    out += QString::fromUtf8(reinterpret_cast<const char*>(run), s - run);
    return out;
}

QByteArray NativePath::encode(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        // A low surrogate right after a high surrogate is half of a real character beyond U+FFFF,
        // so it is encoded as UTF-8, not as a byte.
        const bool escaped
            = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (i == 0 || !path.at(i - 1).isHighSurrogate());
        if (!escaped)
            continue;
        out += QStringView(path).mid(run, i - run).toUtf8();
        out += char(c - kEscapeBase);
        run = i + 1;
    }
    out += QStringView(path).mid(run).toUtf8();
    return out;
}

QByteArray NativePath::locate(const QString& path)
{
    const QByteArray direct = encode(path);
    if (!path.contains(QChar::ReplacementCharacter) || exists(direct))
        return direct;
    // Rebuild the path a component at a time, looking up the ones that do not exist as spelt.
    const QStringList parts = path.split(QLatin1Char('/'));
    QByteArray built = path.startsWith(QLatin1Char('/')) ? QByteArray("/") : QByteArray();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        // Empty parts from a leading, doubled or trailing slash are skipped. A slash is still
        // added after every part but the last, so "/a/" stays "/a/".
        if (part.isEmpty())
            continue;
        QByteArray next = encode(part);
        if (part.contains(QChar::ReplacementCharacter) && !exists(built + next)) {
            next = findEntry(built, part);
            // Any part that cannot be found ends the search, and the plain encoding is returned.
            if (next.isEmpty())
                return direct;
        }
        built += next;
        if (i + 1 < parts.size())
            built += '/';
    }
    return built;
}
