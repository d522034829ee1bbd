#pragma once

#include "sheet/CellFormat.h"
#include "sheet/XlsxPackage.h"

#include <QHash>
#include <QStringList>
#include <string>
#include <vector>

// Handlers for the small parts of a workbook package that lead to and explain its first sheet.
namespace XlsxParts {

struct Relationship {
    QString id, type, target;
};

// _rels/.rels and xl/_rels/workbook.xml.rels.
class Relationships : public XmlHandler {
public:
    std::vector<Relationship> list;
    void start(std::string_view name, const char** attributes) override;
    // The target of the first relation whose type ends with this word ("officeDocument").
    QString targetOfType(const QString& typeSuffix) const;
    QString targetOfId(const QString& id) const;
};

// xl/workbook.xml: the first sheet and the date system.
class Workbook : public XmlHandler {
public:
    QString firstSheetId;
    bool date1904 = false;
    void start(std::string_view name, const char** attributes) override;
};

// xl/styles.xml: the number format of every cell style.
class Styles : public XmlHandler {
public:
    explicit Styles(CellSink* budget = nullptr)
        : m_budget(budget)
    {
    }
    std::vector<CellFormat> cellFormats; // by the cell's "s" attribute
    void start(std::string_view name, const char** attributes) override;
    void end(std::string_view name) override;
    void finish();

private:
    bool spend(qint64 bytes);

    CellSink* m_budget;
    QHash<int, QString> m_codes;
    std::vector<int> m_xfFormatIds;
    bool m_inCellXfs = false;
};

// xl/sharedStrings.xml: plain and rich-text strings; phonetic runs are not part of the text.
class SharedStrings : public XmlHandler {
public:
    explicit SharedStrings(CellSink* budget = nullptr)
        : m_budget(budget)
    {
    }
    QStringList strings;
    void start(std::string_view name, const char** attributes) override;
    void end(std::string_view name) override;
    void text(const char* s, int len) override;

private:
    bool spend(qint64 bytes);

    CellSink* m_budget;
    qint64 m_scratchSpent = 0;
    std::string m_current;
    bool m_inItem = false;
    bool m_inText = false;
    int m_phonetic = 0;
};

// Text as the spreadsheet stores it, with its "_xHHHH_" escapes decoded ("_x000D_" is a
// carriage return, "_x005F_" an underscore), from UTF-8.
QString storedText(std::string_view utf8);

} // namespace XlsxParts
