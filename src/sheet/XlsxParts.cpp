/*
 * Handlers that collect, from the small XML parts of a package, what reading the first sheet
 * needs: relationship lists, the first sheet's id and date system, each style's number format, and
 * the shared strings. Styles and SharedStrings charge the memory they keep to the CellSink passed
 * in as a budget. When the budget refuses, they set failure to its stop reason and do not store
 * the item. Styles only gathers raw ids and codes while parsing; finish() must run afterwards to
 * build cellFormats. storedText decodes the _xHHHH_ escapes of stored text.
 */
#include "sheet/XlsxParts.h"

#include "sheet/SheetMessages.h"
#include "sheet/WorkbookReader.h"

#include <cstdlib>

namespace XlsxParts {

namespace {
QString utf8(const char* s)
{
    // A missing attribute becomes an empty QString, so an absent Id, Type or Target reads as
    // empty.
    return s ? QString::fromUtf8(s) : QString();
}
}

void Relationships::start(std::string_view name, const char** attributes)
{
    if (name == "Relationship")
        list.push_back({ utf8(attribute(attributes, "Id")), utf8(attribute(attributes, "Type")),
            utf8(attribute(attributes, "Target")) });
}

QString Relationships::targetOfType(const QString& typeSuffix) const
{
    // The '/' keeps "styles" from matching the tail of a longer last word. The first match in
    // document order wins.
    for (const Relationship& r : list)
        if (r.type.endsWith(QLatin1Char('/') + typeSuffix))
            return r.target;
    return QString();
}

QString Relationships::targetOfId(const QString& id) const
{
    for (const Relationship& r : list)
        if (r.id == id)
            return r.target;
    return QString();
}

void Workbook::start(std::string_view name, const char** attributes)
{
    // Only the first sheet element counts. The "id" local name also matches a prefixed "r:id".
    if (name == "sheet" && firstSheetId.isEmpty()) {
        firstSheetId = utf8(attribute(attributes, "id"));
    } else if (name == "workbookPr") {
        const char* v = attribute(attributes, "date1904");
        // Only "1" or "true" selects the 1904 system; any other value, or none, leaves it false.
        date1904 = v && (std::string_view(v) == "1" || std::string_view(v) == "true");
    }
}

// What a style costs held in memory: the number format of each style, the code of each format.
bool Styles::spend(qint64 bytes)
{
    // Without a budget, every reservation succeeds.
    if (!m_budget || m_budget->reserve(bytes))
        return true;
    failure = m_budget->stopReason();
    return false;
}

void Styles::start(std::string_view name, const char** attributes)
{
    if (name == "numFmt") {
        if (const char* id = attribute(attributes, "numFmtId")) {
            const QString code = utf8(attribute(attributes, "formatCode"));
            // Each character is charged at two bytes, plus 64 for the entry: "0.00%" costs 74.
            if (spend(qint64(code.size()) * 2 + 64))
                m_codes.insert(std::atoi(id), code);
        }
    } else if (name == "cellXfs") {
        // xf elements outside cellXfs are ignored. The order of those inside it is the index that
        // cellFormats is looked up by.
        m_inCellXfs = true;
    } else if (name == "xf" && m_inCellXfs) {
        const char* id = attribute(attributes, "numFmtId");
        if (spend(qint64(sizeof(int) + sizeof(CellFormat))))
            m_xfFormatIds.push_back(id ? std::atoi(id) : 0);
    }
}

void Styles::end(std::string_view name)
{
    if (name == "cellXfs")
        m_inCellXfs = false;
}

void Styles::finish()
{
    // Many styles share one format: each distinct one is read once and shared.
    QHash<int, CellFormat> read;
    cellFormats.clear();
    cellFormats.reserve(m_xfFormatIds.size());
    for (int id : m_xfFormatIds) {
        auto known = read.constFind(id);
        // An id with no numFmt element gets an empty code from value(). For ids 0, 14, 14,
        // fromCode runs twice and the third entry copies the second.
        if (known == read.constEnd())
            known = read.insert(id, CellFormat::fromCode(id, m_codes.value(id)));
        cellFormats.push_back(*known);
    }
    // Only cellFormats is kept once the codes have been turned into formats.
    m_codes.clear();
}

void SharedStrings::start(std::string_view name, const char**)
{
    if (name == "si") {
        m_inItem = true;
        // Each si starts a new string, and the scratch buffer is reused across items.
        m_current.clear();
    } else if (name == "rPh") {
        // A counter rather than a flag, so t elements anywhere inside a phonetic run stay out of
        // the text.
        ++m_phonetic;
    } else if (name == "t" && m_inItem && m_phonetic == 0) {
        m_inText = true;
    }
}

bool SharedStrings::spend(qint64 bytes)
{
    if (!m_budget || m_budget->reserve(bytes))
        return true;
    failure = m_budget->stopReason();
    return false;
}

void SharedStrings::end(std::string_view name)
{
    if (name == "t") {
        m_inText = false;
    } else if (name == "rPh") {
        --m_phonetic;
    } else if (name == "si") {
        // A list slot, the string's header and its characters; the scratch text is counted
        // while it grows.
        if (!spend(qint64(sizeof(QString)) + 32 + qint64(m_current.size()) * 2))
            return;
        // Strings are appended in document order, one per completed si.
        strings.append(storedText(m_current));
        m_inItem = false;
    }
}

void SharedStrings::text(const char* s, int len)
{
    if (!m_inText)
        return;
    // Expat may split one text node over several calls; each piece is appended.
    m_current.append(s, size_t(len));
    const qint64 capacity = qint64(m_current.capacity());
    // Only capacity beyond what was already charged is spent: growth from 15 to 30 costs 15 more,
    // and capacity that does not grow costs nothing.
    if (capacity > m_scratchSpent && spend(capacity - m_scratchSpent))
        m_scratchSpent = capacity;
}

QString storedText(std::string_view utf8)
{
    // Without "_x" there can be no escape, so the text is converted once with no scan.
    if (utf8.find("_x") == std::string_view::npos)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // An escape needs seven characters, '_', 'x', four hex digits and '_', so i + 6 must still
        // be inside the text.
        if (text.at(i) == QLatin1Char('_') && i + 6 < n && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            ushort code = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int digit = QChar(text.at(k)).isDigit() ? text.at(k).digitValue()
                    : (text.at(k).toLower() >= QLatin1Char('a') && text.at(k).toLower() <= QLatin1Char('f'))
                    ? text.at(k).toLower().unicode() - 'a' + 10
                    : -1;
                // isDigit also accepts digits of other scripts; the ASCII check keeps only 0-9 and
                // a-f.
                hex = digit >= 0 && text.at(k).unicode() < 128;
                code = ushort(code * 16 + digit);
            }
            // "_x000D_" becomes U+000D and i skips past it. Otherwise the underscore is copied as
            // it is and the scan goes on at the next character.
            if (hex) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

} // namespace XlsxParts
