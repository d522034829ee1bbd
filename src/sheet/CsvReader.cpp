#include "sheet/CsvReader.h"

#include "sheet/SheetMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <csv.h>
#include <memory>

namespace {

constexpr qint64 kPiece = qint64(1) << 20;

// Whether the bytes read as UTF-8 throughout; anything else is taken as GBK, the encoding
// Chinese Windows saves text in. Read in pieces so that a large file is never held whole; the
// decoder keeps a character cut by the end of a piece for the next one.
bool isUtf8(QFile& f)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    f.seek(0);
    while (!f.atEnd()) {
        const QByteArray piece = f.read(kPiece);
        if (piece.isEmpty())
            break;
        const QString decoded = utf8.decode(piece); // the decoder works when its result is taken
        if (utf8.hasError())
            return false;
    }
    return true;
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
    const bool utf8 = isUtf8(f);
    parse.decoder = std::make_unique<QStringDecoder>(utf8 ? QStringConverter::Utf8 : QStringConverter::System);
    if (!utf8) {
        parse.decoder = std::make_unique<QStringDecoder>("GB18030");
        if (!parse.decoder->isValid())
            return Status::failure(SheetMessages::readerUnavailable());
    }
    f.seek(0);
    if (utf8 && f.peek(3) == QByteArray("\xEF\xBB\xBF", 3))
        f.seek(3);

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
        const QByteArray piece = f.read(kPiece);
        if (piece.isEmpty())
            break;
        if (csv_parse(&parser, piece.constData(), size_t(piece.size()), onField, onRecord, &parse)
            != size_t(piece.size()))
            result = Status::failure(csv_error(&parser) == CSV_ENOMEM ? SheetMessages::tooLarge()
                                                                       : SheetMessages::damaged());
        if (!parse.failure.isEmpty())
            result = Status::failure(parse.failure);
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
