/*
 * Writes console text as UTF-8, flushing after each write. The first failure on standard output is
 * kept in a file-local string so a command can check it once all output is done; failures on
 * stderr are not recorded. tsvField escapes values so that one output line stays one row.
 */
#include "batch/Console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
QString outError; // the first failure on standard output

bool write(std::FILE* stream, const QByteArray& bytes)
{
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) == std::size_t(bytes.size());
    // fflush is called first so it runs even after a short fwrite; success needs both a full write
    // and a clean flush.
    return std::fflush(stream) == 0 && written;
}

void writeOut(const QByteArray& bytes)
{
    // errno is cleared so a stale value is not reported. If the failing calls left it at 0, the
    // text for EIO is used.
    errno = 0;
    // Only the first failure is kept; later ones do not overwrite its message.
    if (!write(stdout, bytes) && outError.isEmpty())
        outError = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
}
}

void Console::out(const QString& text)
{
    writeOut(text.toUtf8());
}

void Console::outBytes(const QByteArray& bytes)
{
    writeOut(bytes);
}

void Console::err(const QString& text)
{
    write(stderr, text.toUtf8());
}

QString Console::outFailure()
{
    return outError;
}

QString Console::tsvField(const QString& value)
{
    QString field;
    // Escaping only ever lengthens the text, so the input size is a lower bound for the reserve.
    field.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        // Escaping the backslash itself keeps a literal backslash followed by t, which becomes
        // backslash, backslash, t, apart from a real tab, which becomes backslash, t.
        case '\\':
            field += QStringLiteral("\\\\");
            break;
        case '\t':
            field += QStringLiteral("\\t");
            break;
        case '\n':
            field += QStringLiteral("\\n");
            break;
        case '\r':
            field += QStringLiteral("\\r");
            break;
        default:
            field += c;
        }
    }
    return field;
}
