#include "batch/Console.h"

#include <cstdio>

namespace {
void write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}
}

void Console::out(const QString& text)
{
    write(stdout, text);
}

void Console::err(const QString& text)
{
    write(stderr, text);
}

QString Console::tsvField(const QString& value)
{
    QString field;
    field.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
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
