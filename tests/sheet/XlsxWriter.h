#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <zip.h>

// Writes small workbooks for tests, part by part, with libzip.
namespace XlsxWriter {

inline QByteArray sheet(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1\"/>"
           "<sheetData>"
        + rows + "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

inline bool addPart(zip_t* z, const char* name, const QByteArray& text)
{
    void* copy = std::malloc(size_t(text.size()));
    std::memcpy(copy, text.constData(), size_t(text.size()));
    zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(text.size()), 1);
    return s && zip_file_add(z, name, s, ZIP_FL_OVERWRITE) >= 0;
}

// A part written piece by piece as libzip asks for it, so that a part of hundreds of
// megabytes is never held whole: next() appends the following piece, false at the end.
struct GeneratedPart {
    std::function<bool(QByteArray& piece)> next;
    QByteArray pending;
    qsizetype taken = 0; // of pending
    bool done = false;
};

inline zip_int64_t generate(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto* part = static_cast<GeneratedPart*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_READ: {
        if (part->taken == part->pending.size()) {
            part->pending.clear();
            part->taken = 0;
            while (part->pending.isEmpty() && !part->done)
                part->done = !part->next(part->pending);
        }
        const qsizetype n = std::min<qsizetype>(qsizetype(length), part->pending.size() - part->taken);
        std::memcpy(data, part->pending.constData() + part->taken, size_t(n));
        part->taken += n;
        return n;
    }
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// A workbook around one sheet part; styles and shared strings when given (a generated part
// takes the place of the shared strings when one is given). Stored parts are not compressed:
// for large parts whose reading, not their inflating, is what a test is about.
enum class Parts { Compressed, Stored };
inline bool write(const QString& file, const QByteArray& sheetXml, const QByteArray& styles = {},
    const QByteArray& strings = {}, GeneratedPart* generatedStrings = nullptr, Parts parts = Parts::Compressed)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QByteArray rels = "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                      "Target=\"worksheets/sheet1.xml\"/>";
    if (!styles.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"x/styles\" Target=\"styles.xml\"/>";
    if (!strings.isEmpty() || generatedStrings)
        rels += "<Relationship Id=\"rId3\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    bool ok = z && addPart(z, "[Content_Types].xml", "<Types/>")
        && addPart(z, "xl/workbook.xml",
            "<workbook xmlns:r=\"r\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && addPart(z, "xl/_rels/workbook.xml.rels", rels) && addPart(z, "xl/worksheets/sheet1.xml", sheetXml);
    if (ok && !styles.isEmpty())
        ok = addPart(z, "xl/styles.xml", styles);
    if (ok && !strings.isEmpty())
        ok = addPart(z, "xl/sharedStrings.xml", strings);
    if (ok && generatedStrings) {
        zip_source_t* s = zip_source_function(z, generate, generatedStrings);
        ok = s && zip_file_add(z, "xl/sharedStrings.xml", s, ZIP_FL_OVERWRITE) >= 0;
    }
    for (zip_int64_t i = 0; ok && parts == Parts::Stored && i < zip_get_num_entries(z, 0); ++i)
        ok = zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0) == 0;
    if (!ok || zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

} // namespace XlsxWriter
