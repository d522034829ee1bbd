/*
 * Reads an .xls workbook's BIFF records through libgsf, loaded at run time, to give the cell
 * values a spreadsheet shows for formula results and formatted numbers. A Container opens the OLE
 * file and a named stream, and Records reads one record header and body at a time from that
 * stream. read first walks the globals up to their EOF, gathering the date system, the FORMAT
 * codes, each XF's format id and the first worksheet's offset. It then seeks to that worksheet's
 * BOF, walks its cells and passes each to the sink with a 1-based row. ole and isEncrypted open
 * the same container to judge a file before FreeXL reads it.
 */
#include "sheet/XlsCellRecords.h"

#include "sheet/CellFormat.h"
#include "sheet/SheetMessages.h"

#include <QFile>
#include <QHash>
#include <QLibrary>
#include <algorithm>
#include <cstring>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <vector>

namespace {

// libgsf, and the libraries it brings (GIO, libxml2 and more), are loaded the first time an .xls
// workbook needs them: linked, they cost every start of the program, of mojian-batch and of each
// workbook's reader a few milliseconds, and most workbooks are .xlsx.
struct Gsf {
    // Each pointer takes its type from the libgsf or GLib declaration it resolves, so calls
    // through it are checked against those prototypes; all stay null until resolved.
    decltype(&gsf_init) init = nullptr;
    decltype(&gsf_input_stdio_new) inputStdioNew = nullptr;
    decltype(&gsf_infile_msole_new) infileMsoleNew = nullptr;
    decltype(&gsf_infile_child_by_name) childByName = nullptr;
    decltype(&gsf_input_read) read = nullptr;
    decltype(&gsf_input_seek) seek = nullptr;
    decltype(&gsf_input_size) size = nullptr;
    decltype(&gsf_input_tell) tell = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    // True only when every pointer above resolved and gsf_init ran; callers test it before calling
    // any pointer.
    bool loaded = false;
};

// Casts the raw symbol to the pointer type of function; false when the library lacks the name,
// which stops the && chain in gsf() at the first miss.
template <class F> bool resolve(QLibrary& library, F& function, const char* name)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

// Loaded once per process and never unloaded (GLib's types cannot be); not loaded, when the
// library is missing or incomplete.
const Gsf& gsf()
{
    // A function-local static runs the lambda once, and C++ makes that initialisation thread-safe,
    // so concurrent first callers share one load attempt.
    static const Gsf loaded = [] {
        Gsf g;
        // The second argument is QLibrary's version number, so on Unix the file looked for is
        // libgsf-1 with the suffix .so.114.
        QLibrary library(QStringLiteral("gsf-1"), 114);
        // A failed load returns g with loaded false, which every caller treats as libgsf being
        // absent.
        if (!library.load())
            return g;
        // GLib's functions are found through libgsf, which depends on their libraries.
        g.loaded = resolve(library, g.init, "gsf_init") && resolve(library, g.inputStdioNew, "gsf_input_stdio_new")
            && resolve(library, g.infileMsoleNew, "gsf_infile_msole_new")
            && resolve(library, g.childByName, "gsf_infile_child_by_name") && resolve(library, g.read, "gsf_input_read")
            && resolve(library, g.seek, "gsf_input_seek") && resolve(library, g.size, "gsf_input_size")
            && resolve(library, g.tell, "gsf_input_tell") && resolve(library, g.unref, "g_object_unref")
            && resolve(library, g.errorFree, "g_error_free");
        // gsf_init runs once, only after all symbols resolved and before any input is created.
        if (g.loaded)
            g.init();
        return g;
    }();
    return loaded;
}

// BIFF record type codes, as they appear in the first two bytes of each record header.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kFormula = 0x0006,
    kString = 0x0207,
    kContinue = 0x003C,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kBoundSheet = 0x0085,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kNumber = 0x0203,
    kBoolErr = 0x0205,
    kRk = 0x027E,
    kMulRk = 0x00BD
};

// Little-endian reads with no bounds check: callers must first make sure that data holds at + 2
// bytes (u16) or at + 4 bytes (u32). For example, the bytes 0x34 0x12 give 0x1234.
quint16 u16(const QByteArray& d, int at)
{
    return quint16(quint8(d[at]) | quint8(d[at + 1]) << 8);
}
quint32 u32(const QByteArray& d, int at)
{
    return quint32(u16(d, at)) | quint32(u16(d, at + 2)) << 16;
}

// Holds one GObject reference and drops it through the loaded g_object_unref on scope exit; p is
// only ever set after gsf() loaded.
template <class T> struct Owned {
    T* p = nullptr;
    ~Owned()
    {
        if (p)
            gsf().unref(p);
    }
};

class Records {
public:
    explicit Records(GsfInput* in)
        : m_in(in)
    {
    }
    // A record is a 4-byte header, with the type and the body length both little-endian, followed
    // by the body, which is read into data after it is resized. False at the end of the stream or
    // on a short read; a zero-length body skips the second read.
    bool next(quint16& type, QByteArray& data)
    {
        guint8 head[4];
        if (!gsf().read(m_in, 4, head))
            return false;
        type = quint16(head[0] | head[1] << 8);
        const int length = head[2] | head[3] << 8;
        data.resize(length);
        return length == 0 || gsf().read(m_in, length, reinterpret_cast<guint8*>(data.data()));
    }
    // gsf_input_seek returns FALSE on success, so the comparison turns it into true on success.
    bool seek(quint32 at) { return gsf().seek(m_in, gsf_off_t(at), G_SEEK_SET) == FALSE; }

private:
    GsfInput* m_in;
};

// Characters of an XLUnicodeString starting at "at" (after its length field), 8- or 16-bit.
QString characters(const QByteArray& d, int at, int count, bool wide)
{
    // Clamps the count to what the buffer holds: with 10 bytes left after at and wide set, a count
    // of 8 needs 16 bytes and becomes 10 / 2 = 5 characters.
    const int bytes = wide ? count * 2 : count;
    if (at < 0 || at + bytes > d.size())
        count = wide ? (d.size() - at) / 2 : d.size() - at;
    if (count <= 0)
        return QString();
    // 8-bit characters are UTF-16 units whose high byte is zero, so Latin-1 decoding gives them
    // exactly.
    if (!wide)
        return QString::fromLatin1(d.constData() + at, count);
    QString s(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        s[i] = QChar(u16(d, at + 2 * i));
    return s;
}

// A string field: character count, option flags, optional run and extension sizes, characters.
QString unicodeString(const QByteArray& d, int at)
{
    // Needs the 2-byte count and the 1-byte flags; with fewer bytes the result is an empty string.
    if (at + 3 > d.size())
        return QString();
    const int count = u16(d, at);
    const quint8 flags = quint8(d[at + 2]);
    // Flag 0x08 adds a 2-byte run count and flag 0x04 a 4-byte extension size before the
    // characters, while flag 0x01 marks 16-bit characters; flags 0x09, for example, start the
    // characters at at + 5.
    int pos = at + 3 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    return characters(d, pos, count, flags & 0x01);
}

// The packed number of RK records: a 30-bit integer or the top of a double, maybe divided by 100.
double rkValue(quint32 rk)
{
    double value = 0;
    // Bit 0x02 marks a signed 30-bit integer, taken by an arithmetic shift of the whole word;
    // otherwise the top 30 bits are the high bits of a double whose low 32 bits are zero. Bit 0x01
    // then divides by 100: rk 0x193 gives 0x193 >> 2 = 100, then 1.0.
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

// Any code not listed, known or not, is shown as #N/A.
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

} // namespace

namespace {

// The container and its workbook stream ("Workbook", or "Book" for BIFF5 and older).
struct Container {
    // Members are destroyed in reverse order, so the stream is released before the OLE infile, and
    // the OLE infile before the stdio input.
    Owned<GsfInput> input;
    Owned<GsfInfile> ole;
    Owned<GsfInput> stream;
    // Call only once gsf().loaded is known.
    bool open(const QString& file, const char* streamName)
    {
        const Gsf& g = gsf();
        GError* error = nullptr;
        // A GError is freed at once, because only the returned pointer decides success. A null
        // input.p is what read later takes to mean notFound rather than damaged.
        input.p = g.inputStdioNew(QFile::encodeName(file).constData(), &error);
        if (error)
            g.errorFree(error), error = nullptr;
        if (!input.p)
            return false;
        ole.p = g.infileMsoleNew(input.p, &error);
        if (error)
            g.errorFree(error);
        if (!ole.p)
            return false;
        // A missing stream still returns true, with stream.p null, and each caller decides what
        // that means.
        stream.p = g.childByName(ole.p, streamName);
        return true;
    }
};

} // namespace

// Tries "Workbook" and then "Book", reopening the container for each name. Any failed open means
// libgsf refused the directory.
XlsCellRecords::Ole XlsCellRecords::ole(const QString& file)
{
    if (!gsf().loaded)
        return Ole::Sound;
    for (const char* name : { "Workbook", "Book" }) {
        Container opened;
        if (!opened.open(file, name))
            return Ole::Inconsistent;
        if (opened.stream.p)
            return Ole::Sound;
    }
    return Ole::NoWorkbook;
}

// Any type whose low byte is 0x09 counts as the opening BOF. Records are then scanned only until
// EOF or the first BOUNDSHEET. The first stream found decides, so "Book" is only tried when
// "Workbook" is absent.
bool XlsCellRecords::isEncrypted(const QString& file)
{
    if (!gsf().loaded)
        return false;
    for (const char* name : { "Workbook", "Book" }) {
        Container container;
        if (!container.open(file, name))
            return false;
        if (!container.stream.p)
            continue;
        Records records(container.stream.p);
        quint16 type = 0;
        QByteArray data;
        if (!records.next(type, data) || (type & 0x00FF) != 0x09)
            return false;
        while (records.next(type, data) && type != kEof && type != kBoundSheet)
            if (type == kFilePass)
                return true;
        return false;
    }
    return false;
}

Status XlsCellRecords::read(const QString& file, CellSink& sink)
{
    // Without it the formula results and number formats would be missing: no half a sheet.
    if (!gsf().loaded)
        return Status::failure(SheetMessages::readerUnavailable());
    Container container;
    if (!container.open(file, "Workbook"))
        return Status::failure(container.input.p ? SheetMessages::damaged() : SheetMessages::notFound(file));
    GsfInput* const stream = container.stream.p;
    if (!stream)
        return Status::success(); // BIFF5 and older: nothing more to add

    Records records(stream);
    quint16 type = 0;
    QByteArray data;
    // The globals must open with a BOF whose first field is 0x0600 (BIFF8); anything else is left
    // as FreeXL read it, and the read still succeeds.
    if (!records.next(type, data) || type != kBof || data.size() < 2 || u16(data, 0) != 0x0600)
        return Status::success();

    bool date1904 = false;
    QHash<int, QString> codes;
    std::vector<int> xfFormats;
    // Set from the first BOUNDSHEET whose type byte is zero, using its first 4 bytes as the stream
    // offset of that sheet's BOF.
    qint64 sheetAt = -1;
    // A FILEPASS anywhere in the globals fails the whole read. XF records are stored in the order
    // they appear, so a cell's XF index is its position in xfFormats.
    while (records.next(type, data) && type != kEof) {
        if (type == kFilePass)
            return Status::failure(SheetMessages::passwordProtected());
        if (type == kDateMode && data.size() >= 2)
            date1904 = u16(data, 0) == 1;
        else if (type == kFormat && data.size() >= 5)
            codes.insert(u16(data, 0), unicodeString(data, 2));
        else if (type == kXf && data.size() >= 4)
            xfFormats.push_back(u16(data, 2));
        else if (type == kBoundSheet && data.size() >= 6 && sheetAt < 0 && quint8(data[5]) == 0)
            sheetAt = u32(data, 0);
    }
    // The record at the sheet offset must be a BOF; otherwise the offset is wrong and the file is
    // reported as damaged.
    if (sheetAt < 0 || !records.seek(quint32(sheetAt)) || !records.next(type, data) || type != kBof)
        return Status::failure(SheetMessages::damaged());

    std::vector<CellFormat> formats;
    formats.reserve(xfFormats.size());
    // An id without a FORMAT record gets an empty code from QHash::value.
    for (int id : xfFormats)
        formats.push_back(CellFormat::fromCode(id, codes.value(id)));

    // An XF index beyond those read falls back to the general format instead of failing.
    auto shown = [&](int xf, double number) {
        return size_t(xf) < formats.size() ? formats[size_t(xf)].format(number, date1904) : CellFormat::general(number);
    };
    // depth counts BOF/EOF nesting from the worksheet's own BOF. Only records at depth 1 are the
    // sheet's cells, and the walk ends when the sheet's EOF brings depth to 0. textRow is -1
    // except while a text formula result waits for its STRING record.
    int depth = 1, textRow = -1, textColumn = -1;
    // Record rows are 0-based and are shifted to the sink's 1-based rows; a refusal becomes a
    // failure carrying the sink's reason.
    auto deliver = [&](int row, int column, const QString& text) {
        return sink.cell(row + 1, column, text) ? Status::success() : Status::failure(sink.stopReason());
    };
    // At least 1, so the division below never divides by zero. Progress runs from 50 to 100 after
    // the FreeXL pass's 0 to 50, and is asked every 1024 records: at half the stream, tell * 50 /
    // size is 25, giving 75.
    const gsf_off_t size = std::max<gsf_off_t>(1, gsf().size(stream));
    for (int count = 0; depth > 0 && records.next(type, data); ++count) {
        if (count % 1024 == 0 && !sink.progress(int(50 + gsf().tell(stream) * 50 / size)))
            return Status::failure(sink.stopReason());
        if (type == kBof) {
            ++depth;
        } else if (type == kEof) {
            --depth;
        } else if (depth == 1 && type == kFormula && data.size() >= 14) {
            // FORMULA: row, column and XF index take the first six bytes and the 8-byte result
            // starts at offset 6. Bytes 12 and 13 both 0xFF mark a non-number result whose kind is
            // in byte 6.
            const int row = u16(data, 0), column = u16(data, 2), xf = u16(data, 4);
            // A newer FORMULA drops any earlier text result still waiting for its STRING.
            textRow = -1;
            if (quint8(data[12]) == 0xFF && quint8(data[13]) == 0xFF) {
                const quint8 kind = quint8(data[6]);
                QString text;
                if (kind == 0)
                    textRow = row, textColumn = column; // the text follows in a STRING record
                else if (kind == 1)
                    text = data[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                else if (kind == 2)
                    text = errorText(quint8(data[8]));
                if (Status s = deliver(row, column, text); !s)
                    return s;
            } else {
                double number = 0;
                std::memcpy(&number, data.constData() + 6, sizeof number); // little-endian IEEE
                if (Status s = deliver(row, column, shown(xf, number)); !s)
                    return s;
            }
        } else if (depth == 1 && type == kNumber && data.size() >= 14) {
            double number = 0;
            std::memcpy(&number, data.constData() + 6, sizeof number);
            if (Status s = deliver(u16(data, 0), u16(data, 2), shown(u16(data, 4), number)); !s)
                return s;
        } else if (depth == 1 && type == kBoolErr && data.size() >= 8) {
            // FreeXL hands a boolean over as the number 1 or 0; the spreadsheet shows TRUE/FALSE.
            const QString text = data[7] ? errorText(quint8(data[6]))
                : data[6]                ? QStringLiteral("TRUE")
                                         : QStringLiteral("FALSE");
            // Byte 6 holds the value and byte 7 says whether it is an error code; byte 6 = 0x07
            // with byte 7 set shows #DIV/0!.
            if (Status s = deliver(u16(data, 0), u16(data, 2), text); !s)
                return s;
        } else if (depth == 1 && type == kRk && data.size() >= 10) {
            // RK: the packed number follows the row, column and XF index, at offset 6.
            if (Status s = deliver(u16(data, 0), u16(data, 2), shown(u16(data, 4), rkValue(u32(data, 6)))); !s)
                return s;
        } else if (depth == 1 && type == kMulRk && data.size() >= 6) {
            // The cells run from column first on, 6 bytes each (XF, then RK) starting at offset 4,
            // and the last 2 bytes are left out by size - 2. A 22-byte record thus gives (22 - 2 -
            // 4) / 6 = 2 cells.
            const int row = u16(data, 0), first = u16(data, 2);
            for (int i = 0; 4 + 6 * i + 6 <= data.size() - 2; ++i) {
                const int at = 4 + 6 * i;
                if (Status s = deliver(row, first + i, shown(u16(data, at), rkValue(u32(data, at + 2)))); !s)
                    return s;
            }
        } else if (depth == 1 && type == kString && textRow >= 0 && data.size() >= 3) {
            // STRING: a 2-byte count, then a flags byte whose bit 0x01 marks 16-bit characters,
            // then the characters read from offset 3.
            const int count = u16(data, 0);
            QString text = characters(data, 3, count, data[2] & 0x01);
            // A long text goes on in CONTINUE records, each starting with its own width flag.
            while (text.size() < count && records.next(type, data) && type == kContinue && !data.isEmpty())
                text += characters(data, 1, count - int(text.size()), data[0] & 0x01);
            // The text goes to the cell of the formula that announced it, even when the CONTINUE
            // records end before count characters.
            if (Status s = deliver(textRow, textColumn, text); !s)
                return s;
            // Cleared, so that a second STRING is not paired with the same formula.
            textRow = -1;
        }
    }
    // Running out of records before the sheet's EOF also ends here with success.
    return Status::success();
}
