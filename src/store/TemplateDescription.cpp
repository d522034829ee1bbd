/*
 * Converts a whole template to and from the JSON description of a template file. Writing walks
 * each record's column list from RecordColumns through describeRow, which moves picture bytes into
 * the package under numbered file names. Reading parses the document, checks the top-level keys
 * and table names, then fills the template record and each item kind through readRow, taking
 * picture bytes from the caller's callback. Kinds are read in the index order of ItemRecord's
 * alternatives, so items come out grouped by kind in store order. The first failure stops the read
 * and returns its message, with no package.
 */
#include "store/TemplateDescription.h"

#include "store/RecordColumns.h"
#include "store/StoreSchema.h"
#include "store/TemplateFileMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

namespace {

using RecordColumns::Column;
using RecordColumns::Kind;
using RecordColumns::Role;

// The top-level keys and the format marker; read() refuses any top-level key other than these
// four.
const QString kFormat = QStringLiteral("格式");
const QString kFormatName = QStringLiteral("墨笺模板");
const QString kVersion = QStringLiteral("版本");
const QString kTables = QStringLiteral("表");
const QString kBackground = QStringLiteral("背景图片");

// Combines the lambdas given to std::visit into one overload set, so each member-pointer
// alternative of a column picks its own lambda; the deduction guide lets it be built from the
// lambdas alone.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

struct Range {
    double low;
    double high;
};

// Columns whose values mean something only within narrower bounds than any number; the rest
// are held to ±MaxMagnitude, beyond which no certificate is drawn (a kilometre, a million
// points).
Range rangeOf(const QString& column, Kind kind)
{
    // A colour is a whole quint32, so it may span 0 to 4294967295 whatever its column.
    if (kind == Kind::Colour)
        return { 0, double(std::numeric_limits<quint32>::max()) };
    // Bounds by column name, looked up before the general bound: 打印宽度 of 12000 is refused, while a
    // number column not listed here accepts -500 or 900000.
    static const QList<std::pair<QString, Range>> narrow {
        { QStringLiteral("打印宽度"), { 0, 10000 } },
        { QStringLiteral("打印高度"), { 0, 10000 } },
        { QStringLiteral("纠错级别"), { 0, 3 } },
        { QStringLiteral("二维码版本"), { 0, 40 } },
        { QStringLiteral("二维码尺寸"), { 0, 10000 } },
    };
    for (const auto& [name, range] : narrow)
        if (name == column)
            return range;
    return { -TemplateDescription::MaxMagnitude, TemplateDescription::MaxMagnitude };
}

// ---- writing -------------------------------------------------------------------------------

template <class R> QJsonObject describeRow(const R& r, TemplateDescription::Package& package)
{
    QJsonObject row;
    for (const Column<R>& column : RecordColumns::of<R>()) {
        // The owner column is not written; the importing store gives it anew when the item is
        // added.
        if (column.role == Role::Owner)
            continue;
        const QString name = column.name.toString();
        // std::visit dispatches on the member pointer's type: the counter is skipped, a colour is
        // widened to qint64 so values above the int range stay whole and positive, and the other
        // kinds are inserted as they are.
        std::visit(Overloaded {
                       [&](qint64 R::*) {}, // the counter is the receiving database's to assign
                       [&](QString R::*text) { row.insert(name, r.*text); },
                       [&](int R::*whole) { row.insert(name, r.*whole); },
                       [&](double R::*real) { row.insert(name, r.*real); },
                       [&](bool R::*flag) { row.insert(name, r.*flag); },
                       [&](quint32 R::*colour) { row.insert(name, qint64(r.*colour)); },
                       [&](QByteArray R::*bytes) {
                           const QByteArray& picture = r.*bytes;
                           // An empty picture is written as an empty string, which readRow turns
                           // back into cleared bytes without asking the package for a file.
                           if (picture.isEmpty()) {
                               row.insert(name, QString());
                               return;
                           }
                           // Names count the pictures already placed, and write() empties the map
                           // first, so the third picture of a template, if a JPEG, becomes
                           // pictures/3.jpg; a picture used twice is stored twice under two names.
                           const QString file = QStringLiteral("pictures/%1.%2")
                                                    .arg(package.pictures.size() + 1)
                                                    .arg(TemplateDescription::pictureSuffix(picture));
                           package.pictures.insert(file, picture);
                           row.insert(name, file);
                       },
                   },
            column.member);
    }
    return row;
}

// ---- reading -------------------------------------------------------------------------------

using PictureSource = std::function<Result<QByteArray>(const QString&)>;

template <class R> Status readRow(const QJsonObject& row, const QString& table, R& r, const PictureSource& picture)
{
    const QList<Column<R>>& columns = RecordColumns::of<R>();
    // First pass: every key must name a column of the record (owner and counter names included,
    // which are then ignored), so a file with columns this program lacks is refused rather than
    // losing them.
    for (auto it = row.begin(); it != row.end(); ++it) {
        bool known = false;
        for (const Column<R>& column : columns)
            known = known || column.name == it.key();
        if (!known)
            return Status::failure(TemplateFileMessages::unknownContent(table + QLatin1Char('.') + it.key()));
    }
    for (const Column<R>& column : columns) {
        const QString name = column.name.toString();
        // Identifiers, the owner and the counter are given anew; a file that lacks a column
        // keeps the record's default for it.
        if (column.role != Role::Value || !row.contains(name))
            continue;
        const QJsonValue value = row.value(name);
        // kind() picks the colour bound; other kinds are bounded by the column's name.
        const Range range = rangeOf(name, column.kind());
        // Shared check for int, double and colour columns: a JSON number, finite, whole when
        // asked, and within the range; 2.5 for an int column fails as 整数, 20000 for 打印宽度 fails as
        // out of range.
        auto number = [&](bool whole) -> Result<double> {
            if (!value.isDouble())
                return Result<double>::failure(TemplateFileMessages::wrongType(
                    table, name, whole ? QStringLiteral("整数") : QStringLiteral("数字")));
            const double v = value.toDouble();
            if (!std::isfinite(v) || (whole && v != std::floor(v)))
                return Result<double>::failure(TemplateFileMessages::wrongType(
                    table, name, whole ? QStringLiteral("整数") : QStringLiteral("数字")));
            if (v < range.low || v > range.high)
                return Result<double>::failure(TemplateFileMessages::outOfRange(table, name));
            return v;
        };
        Status st = std::visit(Overloaded {
                                   [&](qint64 R::*) { return Status::success(); },
                                   [&](QString R::*text) {
                                       if (!value.isString())
                                           return Status::failure(
                                               TemplateFileMessages::wrongType(table, name, QStringLiteral("文字")));
                                       const QString s = value.toString();
                                       // Length counts QString units, at most MaxTextLength.
                                       if (s.size() > TemplateDescription::MaxTextLength)
                                           return Status::failure(TemplateFileMessages::outOfRange(table, name));
                                       r.*text = s;
                                       return Status::success();
                                   },
                                   [&](int R::*whole) {
                                       // The range has already held the value to ±1e6 or a
                                       // narrower bound, so it fits an int before the conversion.
                                       Result<double> v = number(true);
                                       if (v)
                                           r.*whole = int(*v);
                                       return v.status();
                                   },
                                   [&](double R::*real) {
                                       Result<double> v = number(false);
                                       if (v)
                                           r.*real = *v;
                                       return v.status();
                                   },
                                   [&](quint32 R::*colour) {
                                       // Whole and within 0 to the quint32 maximum, so the
                                       // conversion is exact.
                                       Result<double> v = number(true);
                                       if (v)
                                           r.*colour = quint32(*v);
                                       return v.status();
                                   },
                                   [&](bool R::*flag) {
                                       if (!value.isBool())
                                           return Status::failure(TemplateFileMessages::wrongType(
                                               table, name, QStringLiteral("是或否（true/false）")));
                                       r.*flag = value.toBool();
                                       return Status::success();
                                   },
                                   [&](QByteArray R::*bytes) {
                                       if (!value.isString())
                                           return Status::failure(TemplateFileMessages::wrongType(
                                               table, name, QStringLiteral("图片文件名")));
                                       // An empty name clears the picture, matching describeRow's
                                       // empty string for empty bytes.
                                       if (value.toString().isEmpty()) {
                                           (r.*bytes).clear();
                                           return Status::success();
                                       }
                                       // Other names go to the caller's source, whose failure
                                       // message is passed on unchanged.
                                       Result<QByteArray> got = picture(value.toString());
                                       if (got)
                                           r.*bytes = std::move(got).value();
                                       return got.status();
                                   },
                               },
            column.member);
        // The first bad value ends the read; columns already set stay in the record, which the
        // caller drops along with the failure.
        if (!st)
            return st;
    }
    return Status::success();
}

// The rows of one table: an array of objects, at most MaxRows.
Result<QJsonArray> rowsOf(const QJsonObject& tables, const QString& table)
{
    // An absent table means no rows of that kind; for the template table, read() then fails on its
    // one-row check.
    const QJsonValue value = tables.value(table);
    if (value.isUndefined())
        return QJsonArray();
    if (!value.isArray())
        return Result<QJsonArray>::failure(TemplateFileMessages::malformed(table));
    const QJsonArray rows = value.toArray();
    if (rows.size() > TemplateDescription::MaxRows)
        return Result<QJsonArray>::failure(TemplateFileMessages::outOfRange(table, QStringLiteral("行数")));
    // Every row is checked to be an object here, so callers use toObject() without checking again.
    for (const QJsonValue& row : rows)
        if (!row.isObject())
            return Result<QJsonArray>::failure(TemplateFileMessages::malformed(table));
    return rows;
}

// Reads every row of the I-th ItemRecord alternative from the table StoreSchema gives for
// ItemKind(I), appending in file order so the order within a kind is kept.
template <std::size_t I> Status readKind(const QJsonObject& tables, QList<ItemRecord>& items, const PictureSource& picture)
{
    using T = std::variant_alternative_t<I, ItemRecord>;
    const QString table = StoreSchema::items(ItemKind(I)).name;
    Result<QJsonArray> rows = rowsOf(tables, table);
    if (!rows)
        return rows.status();
    for (const QJsonValue& row : *rows) {
        T item;
        if (Status st = readRow(row.toObject(), table, item, picture); !st)
            return st;
        items.append(ItemRecord(std::move(item)));
    }
    return Status::success();
}

template <std::size_t... I>
Status readItems(const QJsonObject& tables, QList<ItemRecord>& items, const PictureSource& picture, std::index_sequence<I...>)
{
    // Folds over the kinds in index order; once st holds a failure, the remaining kinds are
    // skipped and that first failure is returned.
    Status st = Status::success();
    ((st = st ? readKind<I>(tables, items, picture) : st), ...);
    return st;
}

} // namespace

// Compares the leading bytes with each signature in turn; the first match wins, and empty or
// unrecognised bytes give bin.
QString TemplateDescription::pictureSuffix(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("jpg");
    if (bytes.startsWith("BM"))
        return QStringLiteral("bmp");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("gif");
    return QStringLiteral("bin");
}

QByteArray TemplateDescription::write(Package& package)
{
    package.pictures.clear();
    // QJsonObject keeps its keys sorted, so table order in the text is not store order; order
    // within each array is kept.
    QJsonObject tables;
    // The template table is an array of exactly one row, the shape read() demands.
    tables.insert(StoreSchema::templates().name, QJsonArray { describeRow(package.contents.record, package) });
    for (const ItemRecord& item : package.contents.items) {
        const QString table = StoreSchema::items(ItemRecords::kind(item)).name;
        // The table's array is fetched, extended and put back, since QJsonObject holds values
        // rather than references; an absent table starts as an empty array.
        QJsonArray rows = tables.value(table).toArray();
        rows.append(std::visit([&](const auto& one) { return describeRow(one, package); }, item));
        tables.insert(table, rows);
    }
    QJsonObject top { { kFormat, kFormatName }, { kVersion, Version }, { kTables, tables } };
    // The background is placed after all item pictures, under a fixed name apart from the numbered
    // ones, and only when it has bytes; its name is also stored back in the package.
    if (!package.background.isEmpty()) {
        package.backgroundFile = QStringLiteral("pictures/background.") + pictureSuffix(package.background);
        package.pictures.insert(package.backgroundFile, package.background);
        top.insert(kBackground, package.backgroundFile);
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

Result<TemplateDescription::Package> TemplateDescription::read(const QByteArray& json, const PictureSource& picture)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error and a top level that is not an object both count as not a template file.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Result<Package>::failure(TemplateFileMessages::notATemplateFile());
    const QJsonObject top = document.object();
    if (top.value(kFormat).toString() != kFormatName)
        return Result<Package>::failure(TemplateFileMessages::notATemplateFile());
    const QJsonValue version = top.value(kVersion);
    // The version must be a whole number of at least 1; 1.5 or 0 is malformed.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        return Result<Package>::failure(TemplateFileMessages::malformed(kVersion));
    // Checked before the top-level keys, so a later file with new keys is told to upgrade rather
    // than that its content is unknown; qMin keeps a huge number within int.
    if (version.toDouble() > Version)
        return Result<Package>::failure(TemplateFileMessages::laterVersion(int(qMin(version.toDouble(), 1e9))));
    for (auto it = top.begin(); it != top.end(); ++it)
        if (it.key() != kFormat && it.key() != kVersion && it.key() != kTables && it.key() != kBackground)
            return Result<Package>::failure(TemplateFileMessages::unknownContent(it.key()));
    if (!top.value(kTables).isObject())
        return Result<Package>::failure(TemplateFileMessages::malformed(kTables));
    const QJsonObject tables = top.value(kTables).toObject();
    // Table names must be among the schema's tables, those added later included.
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        bool known = false;
        for (const TableDef& table : StoreSchema::tables())
            known = known || table.name == it.key();
        if (!known)
            return Result<Package>::failure(TemplateFileMessages::unknownContent(it.key()));
    }

    Package package;
    const QString templateTable = StoreSchema::templates().name;
    Result<QJsonArray> templateRows = rowsOf(tables, templateTable);
    if (!templateRows)
        return templateRows.status();
    // Exactly one template row; an absent template table gives zero rows and fails here.
    if (templateRows->size() != 1)
        return Result<Package>::failure(TemplateFileMessages::malformed(templateTable));
    if (Status st = readRow(templateRows->first().toObject(), templateTable, package.contents.record, picture); !st)
        return st;
    // Items fill package.contents.items grouped by kind in store order.
    if (Status st = readItems(tables, package.contents.items, picture,
            std::make_index_sequence<std::variant_size_v<ItemRecord>>());
        !st)
        return st;
    // The background key is optional; an empty name leaves the background empty without calling
    // the picture source.
    if (top.contains(kBackground)) {
        if (!top.value(kBackground).isString())
            return Result<Package>::failure(TemplateFileMessages::malformed(kBackground));
        package.backgroundFile = top.value(kBackground).toString();
        if (!package.backgroundFile.isEmpty()) {
            Result<QByteArray> got = picture(package.backgroundFile);
            if (!got)
                return got.status();
            package.background = std::move(got).value();
        }
    }
    return package;
}
