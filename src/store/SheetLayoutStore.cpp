/*
 * Keeps at most one sheet layout per template in 拼版表, running statements built by SqlCatalogue and
 * mapping a record to and from the columns by name through bindRecord and readRecord. The instance
 * methods use the TemplateStore's connection and refuse while it is closed. The static methods
 * take any connection, so initialising, restoring and deleting a template can run them on the
 * connection they hold. A table that is missing counts as holding no layouts rather than as an
 * error.
 */
#include "store/SheetLayoutStore.h"

#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/TemplateStore.h"

namespace {

// The names must match the ":name" parameters that saveSheetLayout builds from sheetLayoutColumns;
// a name added on one side only leaves a parameter unbound or unknown.
void bindRecord(SqlStatement& st, const SheetLayoutRecord& r)
{
    st.bind(QStringLiteral("模板编号"), r.templateId);
    st.bind(QStringLiteral("纸张"), r.paper);
    st.bind(QStringLiteral("纸张宽度"), r.paperWidth);
    st.bind(QStringLiteral("纸张高度"), r.paperHeight);
    st.bind(QStringLiteral("纸张方向"), r.orientation);
    st.bind(QStringLiteral("卡片宽度"), r.cardWidth);
    st.bind(QStringLiteral("卡片高度"), r.cardHeight);
    st.bind(QStringLiteral("列数"), r.columns);
    st.bind(QStringLiteral("行数"), r.rows);
    st.bind(QStringLiteral("左边距"), r.left);
    st.bind(QStringLiteral("上边距"), r.top);
    st.bind(QStringLiteral("水平间距"), r.gapX);
    st.bind(QStringLiteral("垂直间距"), r.gapY);
    st.bind(QStringLiteral("排列顺序"), r.order);
    st.bind(QStringLiteral("裁切线"), r.cropMarks);
    st.bind(QStringLiteral("卡片边框"), r.outlines);
    st.bind(QStringLiteral("起始位置"), r.start);
    st.bind(QStringLiteral("背面模板"), r.backTemplate);
    st.bind(QStringLiteral("双面方式"), r.bothSides);
}

// Reads the statement's current row by column name; a failed read is recorded in st.status(),
// which each caller checks after the whole record has been read.
SheetLayoutRecord readRecord(SqlStatement& st)
{
    SheetLayoutRecord r;
    r.templateId = st.text(QStringLiteral("模板编号"));
    r.paper = st.text(QStringLiteral("纸张"));
    r.paperWidth = st.real(QStringLiteral("纸张宽度"));
    r.paperHeight = st.real(QStringLiteral("纸张高度"));
    r.orientation = st.text(QStringLiteral("纸张方向"));
    r.cardWidth = st.real(QStringLiteral("卡片宽度"));
    r.cardHeight = st.real(QStringLiteral("卡片高度"));
    r.columns = int(st.integer(QStringLiteral("列数")));
    r.rows = int(st.integer(QStringLiteral("行数")));
    r.left = st.real(QStringLiteral("左边距"));
    r.top = st.real(QStringLiteral("上边距"));
    r.gapX = st.real(QStringLiteral("水平间距"));
    r.gapY = st.real(QStringLiteral("垂直间距"));
    r.order = st.text(QStringLiteral("排列顺序"));
    r.cropMarks = st.flag(QStringLiteral("裁切线"));
    r.outlines = st.flag(QStringLiteral("卡片边框"));
    r.start = int(st.integer(QStringLiteral("起始位置")));
    r.backTemplate = st.text(QStringLiteral("背面模板"));
    r.bothSides = st.text(QStringLiteral("双面方式"));
    return r;
}

// A database that could not be given the table has no layouts.
bool hasTable(SqlConnection& connection)
{
    SqlStatement probe(connection, SqlCatalogue::columnProbe(QStringLiteral("拼版表")));
    const bool there = probe.status().ok();
    // Ended here so the probe is closed before the caller prepares its next statement on the same
    // connection.
    probe.finish();
    return there;
}

Status notOpen()
{
    return Status::failure(QStringLiteral("the template database is not open"));
}

} // namespace

SheetLayoutStore::SheetLayoutStore(TemplateStore& store)
    : m_store(store)
{
}

Result<std::optional<SheetLayoutRecord>> SheetLayoutStore::load(const QString& templateId)
{
    using R = Result<std::optional<SheetLayoutRecord>>;
    if (!m_store.isOpen())
        return R(notOpen());
    // A missing table gives the same answer as a template without a row: one certificate per
    // sheet.
    if (!hasTable(m_store.connection()))
        return R(std::optional<SheetLayoutRecord>());
    SqlStatement st(m_store.connection(), SqlCatalogue::loadSheetLayout());
    st.bind(1, templateId);
    // Gives an error, false when no row matched, or true with the matching row current.
    const Result<bool> row = st.next();
    if (!row)
        return R(row.status());
    if (!*row)
        return R(std::optional<SheetLayoutRecord>());
    SheetLayoutRecord record = readRecord(st);
    if (!st.status())
        return R(st.status());
    return R(std::optional<SheetLayoutRecord>(std::move(record)));
}

Status SheetLayoutStore::save(const SheetLayoutRecord& record)
{
    if (!m_store.isOpen())
        return notOpen();
    // 模板编号 is the key, so a row without it could belong to no template.
    if (record.templateId.isEmpty())
        return Status::failure(QStringLiteral("a sheet layout needs its template"));
    // The statement adds or replaces by 模板编号, so saving the same template twice leaves one row
    // holding the later values.
    SqlStatement st(m_store.connection(), SqlCatalogue::saveSheetLayout(m_store.connection().dialect()));
    bindRecord(st, record);
    return st.run();
}

Status SheetLayoutStore::remove(const QString& templateId)
{
    if (!m_store.isOpen())
        return notOpen();
    SqlStatement st(m_store.connection(), SqlCatalogue::deleteSheetLayout());
    st.bind(1, templateId);
    return st.run();
}

Status SheetLayoutStore::ensureTable(SqlConnection& connection)
{
    return connection.exec(SqlCatalogue::createSheetLayouts(connection.dialect()));
}

Status SheetLayoutStore::forgetTemplate(SqlConnection& connection, const QString& templateId)
{
    {
        SqlStatement st(connection, SqlCatalogue::deleteSheetLayout());
        st.bind(1, templateId);
        if (Status done = st.run(); !done)
            return done;
    }
    // Clears 背面模板 wherever it names the deleted template, so a layout whose back was "MB0002"
    // keeps its front settings with no back once MB0002 is gone.
    SqlStatement st(connection, SqlCatalogue::forgetBackTemplate());
    st.bind(1, templateId);
    return st.run();
}

Status SheetLayoutStore::empty(SqlConnection& connection)
{
    // Creating the table first lets emptying succeed on a database that never had it.
    if (Status made = ensureTable(connection); !made)
        return made;
    return connection.exec(SqlCatalogue::emptySheetLayouts());
}

Status SheetLayoutStore::copy(SqlConnection& from, SqlConnection& to)
{
    // The target is emptied even when the source has no table, so restoring an old backup leaves
    // no layouts rather than keeping the target's.
    if (Status emptied = empty(to); !emptied)
        return emptied;
    // A backup made before sheet layouts existed has none to give.
    if (!hasTable(from))
        return Status::success();
    SqlStatement read(from, SqlCatalogue::wholeSheetLayouts());
    for (;;) {
        const Result<bool> row = read.next();
        if (!row)
            return row.status();
        if (!*row)
            return Status::success();
        const SheetLayoutRecord record = readRecord(read);
        if (!read.status())
            return read.status();
        // Each source row becomes one add-or-replace in the target's own dialect; the first
        // failure stops the copy and leaves the rows already written in place.
        SqlStatement write(to, SqlCatalogue::saveSheetLayout(to.dialect()));
        bindRecord(write, record);
        if (Status done = write.run(); !done)
            return done;
    }
}
