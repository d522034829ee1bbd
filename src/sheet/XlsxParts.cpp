#include "sheet/XlsxParts.h"

#include <cstdlib>

namespace XlsxParts {

namespace {
QString utf8(const char* s)
{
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
    if (name == "sheet" && firstSheetId.isEmpty()) {
        firstSheetId = utf8(attribute(attributes, "id"));
    } else if (name == "workbookPr") {
        const char* v = attribute(attributes, "date1904");
        date1904 = v && (std::string_view(v) == "1" || std::string_view(v) == "true");
    }
}

void Styles::start(std::string_view name, const char** attributes)
{
    if (name == "numFmt") {
        if (const char* id = attribute(attributes, "numFmtId"))
            m_codes.insert(std::atoi(id), utf8(attribute(attributes, "formatCode")));
    } else if (name == "cellXfs") {
        m_inCellXfs = true;
    } else if (name == "xf" && m_inCellXfs) {
        const char* id = attribute(attributes, "numFmtId");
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
    cellFormats.clear();
    cellFormats.reserve(m_xfFormatIds.size());
    for (int id : m_xfFormatIds)
        cellFormats.push_back(CellFormat::fromCode(id, m_codes.value(id)));
}

void SharedStrings::start(std::string_view name, const char**)
{
    if (name == "si") {
        m_inItem = true;
        m_current.clear();
    } else if (name == "rPh") {
        ++m_phonetic;
    } else if (name == "t" && m_inItem && m_phonetic == 0) {
        m_inText = true;
    }
}

void SharedStrings::end(std::string_view name)
{
    if (name == "t") {
        m_inText = false;
    } else if (name == "rPh") {
        --m_phonetic;
    } else if (name == "si") {
        strings.append(QString::fromUtf8(m_current));
        m_inItem = false;
    }
}

void SharedStrings::text(const char* s, int len)
{
    if (m_inText)
        m_current.append(s, size_t(len));
}

} // namespace XlsxParts
