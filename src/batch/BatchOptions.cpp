/*
 * Holds the tables of every option and command of the batch tool, plus the lookups over them. Each
 * Option pairs its text with a store function that writes one BatchArguments member and returns an
 * error text, empty on success. allOptions and subcommands build their lists once, as
 * function-local statics, so the pointers handed out by subcommand(name) and by groups stay valid
 * for the whole run. groups walks allOptions in table order, keeps the options one command uses,
 * and merges adjacent Together or Either options into one Group, which the usage texts turn into
 * bracketed or "|"-joined parts.
 */
#include "batch/BatchOptions.h"

#include "output/RowSelection.h"

namespace BatchOptions {
namespace {
using C = Command;

// A value kept as given.
std::function<QString(BatchArguments&, const QString&)> text(QString BatchArguments::*member)
{
    // The lambda captures only the member pointer, so one helper serves every text member; any
    // value, even an empty one, is accepted.
    return [member](BatchArguments& a, const QString& value) {
        a.*member = value;
        return QString();
    };
}

// A switch.
std::function<QString(BatchArguments&, const QString&)> flag(bool BatchArguments::*member)
{
    // The value is ignored, and giving the switch twice just leaves it true without an error.
    return [member](BatchArguments& a, const QString&) {
        a.*member = true;
        return QString();
    };
}

QString headerRow(BatchArguments& a, const QString& value)
{
    bool number = false;
    // The member is written before the check, so on failure it holds the 0 that toInt returns,
    // next to the error text; any whole number passes here.
    a.headerRow = value.toInt(&number);
    return number ? QString() : QStringLiteral("--header-row needs a whole number");
}

QString size(BatchArguments& a, const QString& value)
{
    // The member is overwritten even when parsing fails. The message takes MaxPixels from
    // BatchArguments, so it cannot drift from the limit the parser applies.
    a.size = BatchArguments::parseSize(value);
    return a.size
        ? QString()
        : QStringLiteral("--size must be WIDTHxHEIGHT in pixels, 1 to %1 each").arg(BatchArguments::MaxPixels);
}

QString dpi(BatchArguments& a, const QString& value)
{
    bool number = false;
    const double dpi = value.toDouble(&number);
    // The test is written as a negated range so that a NaN, which fails both comparisons, is
    // refused too; "300" passes, "0.5" and "3000" are refused, and a.dpi is only written on
    // success.
    if (!number || !(dpi >= 1 && dpi <= 2400))
        return QStringLiteral("--dpi must be a number from 1 to 2400");
    a.dpi = dpi;
    return {};
}

QString quality(BatchArguments& a, const QString& value)
{
    bool number = false;
    // As with --header-row, the member is written before the range check; "101" stores 101 and
    // returns the error.
    a.quality = value.toInt(&number);
    if (!number || a.quality < 0 || a.quality > 100)
        return QStringLiteral("--quality must be a whole number from 0 to 100");
    return {};
}

// A list such as "4-10, 15": its form is judged here, its rows once the sheet is read.
QString rows(BatchArguments& a, const QString& value)
{
    // The parsed selection is only used to judge the form and is then dropped; the raw text is
    // what BatchArguments keeps.
    const Result<RowSelection> selection = RowSelection::parse(value);
    if (!selection)
        return QStringLiteral("--rows: ") + selection.error();
    a.rows = value;
    return {};
}

QString start(BatchArguments& a, const QString& value)
{
    bool number = false;
    // "0" and "-2" are refused; "3" is stored as 3.
    a.start = value.toInt(&number);
    return number && a.start >= 1 ? QString() : QStringLiteral("--start needs a cell number from 1");
}

QString bothSides(BatchArguments& a, const QString& value)
{
    // The comparison is exact and case-sensitive, so "Duplex-long" or a trailing space is refused.
    if (value != QStringLiteral("duplex-long") && value != QStringLiteral("duplex-short")
        && value != QStringLiteral("fronts-then-backs"))
        return QStringLiteral("--both-sides must be duplex-long, duplex-short or fronts-then-backs");
    a.bothSides = value;
    return {};
}

} // namespace

const QList<Option>& allOptions()
{
    // Order matters twice. --sheet and --header-row sit next to each other as Together, so export
    // shows "[--sheet FILE --header-row N]". --size and --dpi sit next to each other as Either,
    // giving "[--size WxH | --dpi D]". "out" and "printer" each appear in two entries whose
    // command lists do not overlap, so each command sees only the entry with its own value name
    // and description.
    static const QList<Option> all {
        { QStringLiteral("template"), QStringLiteral("ID"), QStringLiteral("the template, by its 编号"),
            text(&BatchArguments::templateId),
            { { C::Export, Use::Required }, { C::Pdf, Use::Required }, { C::Print, Use::Required },
                { C::Proof, Use::Required } } },
        { QStringLiteral("out"), QStringLiteral("DIR"), QStringLiteral("the folder the pictures are written into"),
            text(&BatchArguments::out), { { C::Export, Use::Required } } },
        { QStringLiteral("out"), QStringLiteral("FILE.pdf"), QStringLiteral("the PDF file written; - writes it to standard output"),
            text(&BatchArguments::out), { { C::Pdf, Use::Required }, { C::Proof, Use::Required } } },
        { QStringLiteral("sheet"), QStringLiteral("FILE"),
            QStringLiteral("the workbook (.xlsx, .xls or .csv) whose data rows fill the certificates; - reads it "
                           "from standard input"),
            text(&BatchArguments::sheetFile),
            { { C::Export, Use::Together }, { C::Pdf, Use::Together }, { C::Print, Use::Together },
                { C::Proof, Use::Together } } },
        { QStringLiteral("header-row"), QStringLiteral("N"), QStringLiteral("the sheet row holding the column names"),
            headerRow,
            { { C::Sheet, Use::Required }, { C::Export, Use::Together }, { C::Pdf, Use::Together },
                { C::Print, Use::Together }, { C::Proof, Use::Together } } },
        { QStringLiteral("rows"), QStringLiteral("LIST"),
            QStringLiteral("only these data rows, by sheet row number, e.g. \"4-10, 15\" (with --sheet)"), rows,
            { { C::Export, Use::Optional }, { C::Pdf, Use::Optional }, { C::Print, Use::Optional },
                { C::Proof, Use::Optional } } },
        { QStringLiteral("size"), QStringLiteral("WxH"),
            QStringLiteral("the picture size in pixels, 1 to %1 each").arg(BatchArguments::MaxPixels), size,
            { { C::Export, Use::Either } } },
        { QStringLiteral("dpi"), QStringLiteral("D"),
            QStringLiteral("the picture size from the printed size at D pixels per inch (1 to 2400)"), dpi,
            { { C::Export, Use::Either } } },
        { QStringLiteral("quality"), QStringLiteral("Q"),
            QStringLiteral("the JPG quality from 0 to 100 (without it the program's own)"), quality,
            { { C::Export, Use::Optional } } },
        { QStringLiteral("printer"), QStringLiteral("NAME"),
            QStringLiteral("the printer, by its name (without it the default printer)"), text(&BatchArguments::printer),
            { { C::Print, Use::Optional } } },
        { QStringLiteral("printer"), QStringLiteral("NAME"),
            QStringLiteral("the printer the PDF is meant for: its stored calibration is applied"),
            text(&BatchArguments::printer), { { C::Pdf, Use::Optional } } },
        { QStringLiteral("no-calibration"), QString(), QStringLiteral("leaves out the printer's stored calibration"),
            flag(&BatchArguments::noCalibration), { { C::Print, Use::Optional }, { C::Pdf, Use::Optional } } },
        { QStringLiteral("background"), QString(), QStringLiteral("draws the template's background picture too"),
            flag(&BatchArguments::background),
            { { C::Pdf, Use::Optional }, { C::Print, Use::Optional }, { C::Proof, Use::Optional } } },
        { QStringLiteral("per-row"), QString(), QStringLiteral("one PDF per data row, FILE-<row>.pdf"),
            flag(&BatchArguments::perRow), { { C::Pdf, Use::Optional } } },
        { QStringLiteral("allow-incomplete"), QString(),
            QStringLiteral("rows whose certificate would lose an item are left out and named, not the whole run; "
                           "rows whose photo is missing are made without it"),
            flag(&BatchArguments::allowIncomplete),
            { { C::Export, Use::Optional }, { C::Pdf, Use::Optional }, { C::Print, Use::Optional } } },
        { QStringLiteral("allow-overflow"), QString(),
            QStringLiteral("rows whose text overflows its box are made as they are and named, not refused"),
            flag(&BatchArguments::allowOverflow),
            { { C::Export, Use::Optional }, { C::Pdf, Use::Optional }, { C::Print, Use::Optional } } },
        { QStringLiteral("json"), QString(), QStringLiteral("writes JSON (UTF-8) instead of tab-separated lines"),
            flag(&BatchArguments::json), { { C::Templates, Use::Optional }, { C::Sheet, Use::Optional } } },
        { QStringLiteral("sheet-layout"), QString(),
            QStringLiteral("several certificates a sheet, as the template's stored sheet layout (拼版) lays them out"),
            flag(&BatchArguments::sheetLayout), { { C::Pdf, Use::Optional }, { C::Print, Use::Optional } } },
        { QStringLiteral("start"), QStringLiteral("N"),
            QStringLiteral("with --sheet-layout: the first certificate goes into cell N of the first sheet"), start,
            { { C::Pdf, Use::Optional }, { C::Print, Use::Optional } } },
        { QStringLiteral("crop-marks"), QString(),
            QStringLiteral("with --sheet-layout: crop marks around every certificate"),
            flag(&BatchArguments::cropMarks), { { C::Pdf, Use::Optional }, { C::Print, Use::Optional } } },
        { QStringLiteral("both-sides"), QStringLiteral("MODE"),
            QStringLiteral("with --sheet-layout: the back template too; duplex-long, duplex-short "
                           "(front and back sheet in turn) or fronts-then-backs"),
            bothSides, { { C::Pdf, Use::Optional }, { C::Print, Use::Optional } } },
    };
    return all;
}

namespace {
// A linear search that returns the use of the first pair naming the command, or nothing when the
// option does not belong to that command.
std::optional<Use> useIn(const Option& option, Command command)
{
    for (const auto& [c, use] : option.uses) {
        if (c == command)
            return use;
    }
    return std::nullopt;
}
} // namespace

const QList<Subcommand>& subcommands()
{
    // Only the sheet entry takes a positional argument. Its store writes sheetFile, the same
    // member --sheet writes for the other commands; the rest leave argument, message and store
    // empty.
    static const QList<Subcommand> all {
        { C::Templates, QStringLiteral("templates"), {}, {}, {},
            { QStringLiteral("one line per template: 编号, a tab, 模板名称;"),
                QStringLiteral("--json: [{\"id\": 编号, \"name\": 模板名称}, …]") } },
        { C::Sheet, QStringLiteral("sheet"), QStringLiteral("FILE"), QStringLiteral("sheet needs a workbook file"),
            [](BatchArguments& a, const QString& file) { a.sheetFile = file; },
            { QStringLiteral("the imported rows as TSV (行号, then the column names); FILE - reads standard input;"),
                QStringLiteral("--json: {\"columns\": [names], \"rows\": [{\"row\": 行号, \"values\": [texts]}, …]}") } },
        { C::Export, QStringLiteral("export"), {}, {}, {},
            { QStringLiteral("one JPG per data row, DIR/<sheet row number>.jpg;"),
                QStringLiteral("without a sheet DIR/<ID>.jpg; by default 1150 pixels wide"),
                QStringLiteral("and as high as the page's proportions make it") } },
        { C::Pdf, QStringLiteral("pdf"), {}, {}, {},
            { QStringLiteral("one page per data row; --per-row writes FILE-<row>.pdf each") } },
        { C::Print, QStringLiteral("print"), {}, {}, {},
            { QStringLiteral("one job per certificate (default printer without --printer)") } },
        { C::Proof, QStringLiteral("proof"), {}, {}, {},
            { QStringLiteral("a proof sheet: the certificates small on A4 pages, each captioned with its"),
                QStringLiteral("sheet row and marked where a text overflows or an item is missing") } },
    };
    return all;
}

// A linear search by exact name; the pointer points into the static list and so never dangles.
const Subcommand* subcommand(const QString& name)
{
    for (const Subcommand& s : subcommands()) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// A command with no table entry falls through to Q_UNREACHABLE, which asserts in debug builds and
// is undefined behaviour otherwise.
const Subcommand& subcommand(Command command)
{
    for (const Subcommand& s : subcommands()) {
        if (s.command == command)
            return s;
    }
    Q_UNREACHABLE();
}

const Option& quiet()
{
    // An empty uses list keeps this option out of every groups() result; the usage text adds it by
    // hand after the command's options.
    static const Option quiet { QStringLiteral("quiet"), QString(), QStringLiteral("no progress on stderr"),
        flag(&BatchArguments::quiet), {} };
    return quiet;
}

const Option& programFolder()
{
    // Like quiet, this has no uses, so groups never returns it and the usage text appends it
    // separately.
    static const Option folder { QStringLiteral("program-folder"), QStringLiteral("DIR"),
        QStringLiteral("the program folder whose database is used (without it the executable's folder)"),
        text(&BatchArguments::programFolder), {} };
    return folder;
}

QList<Group> groups(Command command)
{
    QList<Group> cut;
    for (const Option& option : allOptions()) {
        const std::optional<Use> use = useIn(option, command);
        if (!use)
            continue;
        // Adjacency is judged in the filtered list, so options the command does not use never
        // split a group. Required and Optional always start a new group. For export this gives:
        // template; out; sheet with header-row; rows; size with dpi; quality; allow-incomplete;
        // allow-overflow.
        const bool joins = !cut.isEmpty() && cut.last().use == *use && (*use == Use::Together || *use == Use::Either);
        if (joins)
            cut.last().options.append(&option);
        else
            cut.append(Group { *use, { &option } });
    }
    return cut;
}

} // namespace BatchOptions
