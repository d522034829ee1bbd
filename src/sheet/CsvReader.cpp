#include "sheet/CsvReader.h"

#include "sheet/SheetMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <csv.h>
#include <memory>

namespace {

constexpr qint64 kPiece = qint64(1) << 20;
// A cell holds at most this many bytes: a spreadsheet's own cells hold 32,767 characters, and
// one cell of a hundred megabytes would take the import past its memory for nothing.
constexpr size_t kMaxCellBytes = size_t(1) << 20;

// How a text sheet is written. A byte-order mark says it (UTF-8, and the UTF-16 that a
// spreadsheet program writes as "Unicode 文本"); without one the file is UTF-8 when it reads as
// UTF-8 throughout, and GB18030 (GBK, as Chinese Windows saves text) only when the UTF-8
// reading fails early, at the first Chinese characters, as it does on GBK, and GB18030 then reads
// the whole file without a fault. A UTF-8 file with a stray byte late in it, or a file no
// candidate reads cleanly, is not guessed at: its names would come out garbled.
struct Encoding {
    const char* name = nullptr; // for QStringDecoder; null when no candidate reads the file
    qint64 skip = 0; // the byte-order mark
    bool transcode = false; // fed to the parser as UTF-8 made from it
};

// Decodes the file from `from` in pieces (never held whole; the decoder keeps a character cut
// by the end of a piece for the next one). Counts the non-ASCII characters read before the
// first fault, when asked.
bool readsCleanly(QFile& f, const char* encoding, qint64 from, qint64* beforeFault = nullptr)
{
    QStringDecoder decoder(encoding);
    if (!decoder.isValid())
        return false;
    f.seek(from);
    qint64 nonAscii = 0;
    while (!f.atEnd()) {
        const QByteArray piece = f.read(kPiece);
        if (piece.isEmpty())
            break;
        const QString decoded = decoder.decode(piece);
        if (decoder.hasError()) {
            if (beforeFault) {
                const qsizetype fault = decoded.indexOf(QChar::ReplacementCharacter);
                for (qsizetype i = 0; i < (fault < 0 ? decoded.size() : fault); ++i)
                    nonAscii += decoded[i].unicode() > 0x7f;
                *beforeFault = nonAscii;
            }
            return false;
        }
        for (const QChar c : decoded)
            nonAscii += c.unicode() > 0x7f;
    }
    // A character cut by the end of the file is a fault too.
    const QString rest = decoder.decode(QByteArrayView());
    if (beforeFault)
        *beforeFault = nonAscii;
    return !decoder.hasError() && !rest.contains(QChar::ReplacementCharacter);
}

// UTF-16 without a mark: in text of Latin letters, digits and separators every other byte is
// zero, on the same side throughout.
const char* unmarkedUtf16(const QByteArray& head)
{
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i + 1 < head.size(); i += 2) {
        even += head[i] == 0;
        odd += head[i + 1] == 0;
    }
    const qsizetype pairs = head.size() / 2;
    // A few CJK characters have a zero byte of their own (一 is U+4E00): the other side may
    // have some too.
    if (pairs >= 2 && odd * 4 >= pairs && even * 8 <= odd)
        return "UTF-16LE";
    if (pairs >= 2 && even * 4 >= pairs && odd * 8 <= even)
        return "UTF-16BE";
    return nullptr;
}

Encoding detect(QFile& f)
{
    // This many characters read as UTF-8 before a fault make the file UTF-8, damaged: GBK text
    // fails as UTF-8 at its first Chinese characters (a GBK pair passes as a UTF-8 character
    // about one time in seven, four in a row about one time in two thousand).
    constexpr qint64 kSettledUtf8 = 4;
    f.seek(0);
    const QByteArray head = f.peek(4096);
    const auto marked = [&](const char* name, qint64 skip, bool transcode) {
        return readsCleanly(f, name, skip) ? Encoding { name, skip, transcode } : Encoding { nullptr, skip, false };
    };
    if (head.startsWith("\xEF\xBB\xBF"))
        return marked("UTF-8", 3, false);
    if (head.startsWith("\xFF\xFE"))
        return marked("UTF-16LE", 2, true);
    if (head.startsWith("\xFE\xFF"))
        return marked("UTF-16BE", 2, true);
    if (const char* utf16 = unmarkedUtf16(head))
        return marked(utf16, 0, true);
    qint64 beforeFault = 0;
    if (readsCleanly(f, "UTF-8", 0, &beforeFault))
        return Encoding { "UTF-8", 0, false };
    if (beforeFault < kSettledUtf8 && readsCleanly(f, "GB18030", 0))
        return Encoding { "GB18030", 0, true };
    return Encoding {};
}

int noSpaces(unsigned char)
{
    return 0; // spaces around a value belong to it, as in a spreadsheet
}

struct Parse {
    CellSink* sink = nullptr;
    std::unique_ptr<QStringDecoder> decoder;
    int row = 1;
    int column = 0;
    bool afterCr = false;
    bool inRecord = false;
    QString failure;

    void field(const char* data, size_t size)
    {
        inRecord = true;
        afterCr = false;
        if (!failure.isEmpty())
            return;
        if (column >= WorkbookReader::kMaxColumns || row > WorkbookReader::kMaxRows) {
            failure = SheetMessages::beyondLimits();
            return;
        }
        if (size > kMaxCellBytes) {
            failure = SheetMessages::cellTooLarge();
            return;
        }
        if (size > 0) {
            const QString text = decoder->decode(QByteArrayView(data, qsizetype(size)));
            if (!sink->cell(row, column, text))
                failure = sink->stopReason();
        }
        ++column;
    }
    void record(int terminator)
    {
        // An empty line is a row of its own; the "\n" of a "\r\n" only ends the line before.
        if (!inRecord && terminator == '\n' && afterCr) {
            afterCr = false;
            return;
        }
        afterCr = terminator == '\r';
        inRecord = false;
        ++row;
        column = 0;
    }
};

void onField(void* data, size_t size, void* self)
{
    static_cast<Parse*>(self)->field(static_cast<const char*>(data), size);
}
void onRecord(int terminator, void* self)
{
    static_cast<Parse*>(self)->record(terminator);
}

} // namespace

bool CsvReader::isTextSheet(const QString& file, char* delimiter)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (delimiter)
        *delimiter = suffix == QLatin1String("txt") ? '\t' : ',';
    return suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
}

Status CsvReader::readFirstSheet(const QString& file, CellSink& sink)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Status::failure(SheetMessages::notFound(file));
    const qint64 size = std::max<qint64>(1, f.size());
    Parse parse;
    parse.sink = &sink;
    const Encoding encoding = detect(f);
    if (!encoding.name)
        return Status::failure(SheetMessages::unknownEncoding());
    if (!sink.encoding(QString::fromLatin1(encoding.name)))
        return Status::failure(sink.stopReason());
    // The parser reads UTF-8 (its delimiters and quotes are single bytes there); other encodings
    // are turned into UTF-8 piece by piece on the way in.
    parse.decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf8);
    std::unique_ptr<QStringDecoder> source;
    if (encoding.transcode)
        source = std::make_unique<QStringDecoder>(encoding.name);
    f.seek(encoding.skip);

    csv_parser parser;
    if (csv_init(&parser, CSV_REPALL_NL) != 0)
        return Status::failure(SheetMessages::readerUnavailable());
    csv_set_delim(&parser, static_cast<unsigned char>(m_delimiter));
    csv_set_space_func(&parser, noSpaces);
    Status result = Status::success();
    while (!f.atEnd() && result) {
        if (!sink.progress(int(f.pos() * 100 / size))) {
            result = Status::failure(sink.stopReason());
            break;
        }
        QByteArray piece = f.read(kPiece);
        if (piece.isEmpty())
            break;
        if (source)
            piece = QString(source->decode(piece)).toUtf8();
        if (csv_parse(&parser, piece.constData(), size_t(piece.size()), onField, onRecord, &parse)
            != size_t(piece.size()))
            result = Status::failure(csv_error(&parser) == CSV_ENOMEM ? SheetMessages::tooLarge()
                                                                       : SheetMessages::damaged());
        if (!parse.failure.isEmpty())
            result = Status::failure(parse.failure);
        // The parser gathers a cell whole before handing it on: its size is looked at after
        // each piece, so that no more than a piece past the limit is ever held.
        else if (result && parser.entry_pos > kMaxCellBytes)
            result = Status::failure(SheetMessages::cellTooLarge());
    }
    if (result) {
        csv_fini(&parser, onField, onRecord, &parse);
        if (!parse.failure.isEmpty())
            result = Status::failure(parse.failure);
        else if (f.error() != QFileDevice::NoError)
            result = Status::failure(SheetMessages::damaged());
    }
    csv_free(&parser);
    return result;
}
