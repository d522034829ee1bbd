/*
 * Feeds raw fuzzer bytes into the spreadsheet readers, the placeholder resolver, the picture
 * decoder and the QR encoder. Each function returns 0 unless it detects a broken result itself. A
 * reader that needs a path gets the bytes through a scratch file under /dev/shm named after the
 * process id: the file is written, read and then removed, in that order. Every cell goes to a
 * CountingSink, which touches each character so that a bad string is read inside the reader's own
 * call. byName maps a corpus folder name to one of these functions for the corpus replay test.
 */
#include "FuzzTargets.h"

#include "layout/Picture.h"
#include "layout/QrEncoder.h"
#include "sheet/ContentLink.h"
#include "sheet/XlsCellRecords.h"
#include "sheet/XlsReader.h"
#include "sheet/XlsxReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <cstring>
#include <unistd.h>

namespace {

// Counts what it is given and reads every text, so that a bad text is touched here.
class CountingSink : public CellSink {
public:
    // Folds row, column, length and every UTF-16 unit into checksum. It returns true for the first
    // 1,999,999 cells and false from the two-millionth on, so a reader that stops on false reads
    // at most two million cells.
    bool cell(int row, int column, const QString& text) override
    {
        checksum += size_t(row) + size_t(column) + size_t(text.size());
        for (QChar c : text)
            checksum += c.unicode();
        return ++cells < 2'000'000;
    }
    QString stopReason() const override { return QStringLiteral("enough"); }
    size_t cells = 0;
    size_t checksum = 0;
};

// The readers take a path: the input goes to a file of this process's own in memory.
QString scratchFile(const std::uint8_t* data, std::size_t size, const char* suffix)
{
    // The process id keeps parallel fuzzing processes from sharing one file, and Truncate drops a
    // longer input left by the previous run.
    const QString path = QStringLiteral("/dev/shm/mojian-fuzz-%1%2").arg(::getpid()).arg(QLatin1String(suffix));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// The input read as a workbook by Reader, every cell given to a counting sink.
template <class Reader>
int readWhole(const std::uint8_t* data, std::size_t size, const char* suffix)
{
    const QString file = scratchFile(data, size, suffix);
    CountingSink sink;
    Reader reader;
    (void)reader.readFirstSheet(file, sink);
    QFile::remove(file);
    return 0;
}

} // namespace

namespace FuzzTargets {

int xlsx(const std::uint8_t* data, std::size_t size)
{
    return readWhole<XlsxReader>(data, size, ".xlsx");
}

int xls(const std::uint8_t* data, std::size_t size)
{
    const QString file = scratchFile(data, size, ".xls");
    CountingSink sink;
    (void)XlsCellRecords::isEncrypted(file);
    (void)XlsCellRecords::read(file, sink);
    QFile::remove(file);
    return 0;
}

int xlsFreexl(const std::uint8_t* data, std::size_t size)
{
    return readWhole<XlsReader>(data, size, ".xls");
}

int contentLink(const std::uint8_t* data, std::size_t size)
{
    // The first line names the columns (tab-separated), the rest is the content.
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QStringList columns = newline < 0 ? QStringList() : input.left(newline).split(QLatin1Char('\t'));
    const QString content = newline < 0 ? input : input.mid(newline + 1);
    // Example: the input "姓名\t班级\n{姓名}" gives the columns 姓名 and 班级 and the content "{姓名}". A key
    // that columnFor maps to index 0 is answered with "姓名值", and an unknown key with nullopt.
    // Without a newline there are no columns and the whole input is content.
    const QString resolved = ContentLink::resolve(content, [&](const QString& key) -> std::optional<QString> {
        const int column = ContentLink::columnFor(key, columns);
        if (column < 0)
            return std::nullopt;
        return columns.value(column) + QStringLiteral("值");
    });
    (void)ContentLink::hasPlaceholders(resolved);
    // placeholderFor is tried for at most the first 64 columns, so a header line with many tabs
    // cannot make one input slow.
    for (int i = 0; i < columns.size() && i < 64; ++i)
        (void)ContentLink::placeholderFor(columns, i);
    return 0;
}

int picture(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = Picture::decode(&buffer);
    // Returns 1 only for a non-null image whose width is not positive; a null image, the usual
    // answer to junk bytes, gives 0.
    return image.isNull() ? 0 : (image.width() > 0 ? 0 : 1);
}

int qr(const std::uint8_t* data, std::size_t size)
{
    // Four bytes of settings, then the message.
    if (size < 4)
        return 0;
    QrEncoder encoder;
    // Each setting comes from one byte: the first gives -1 to 40, the second 0 to 4, the
    // appearance 0 to 11 and the size 16 to 1036 (16 + 255 × 4).
    encoder.configure(int(data[0]) % 42 - 1, int(data[1]) % 5 - 0);
    encoder.setAppearance(int(data[2]) % 12);
    encoder.setSize(16 + int(data[3]) * 4);
    encoder.setMessage(QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4)));
    const Result<QrSymbol> symbol = encoder.encode();
    // A symbol of 21 modules per side must carry 441 dark flags. Any other count traps, so the
    // fuzzer records the input.
    if (symbol && symbol->dark.size() != size_t(symbol->modules) * size_t(symbol->modules))
        __builtin_trap();
    return 0;
}

Entry byName(const char* name)
{
    static const struct {
        const char* name;
        Entry entry;
    } entries[]
        = { { "xlsx", xlsx }, { "xls", xls }, { "xls-freexl", xlsFreexl }, { "content-link", contentLink }, { "picture", picture }, { "qr", qr } };
    for (const auto& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.entry;
    // A linear strcmp over the six entries; an unknown folder name gives null, which the replay
    // test reports with the folder's name.
    return nullptr;
}

} // namespace FuzzTargets
