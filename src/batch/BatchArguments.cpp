/*
 * Parses the batch command line in two passes with QCommandLineParser. The first parser knows only
 * help, version, the program folder and quiet, and turns everything from the command word on into
 * positional words. The second parser is built from the command's option groups and parses those
 * words, with the command word standing as its own name. Each given value then goes through its
 * option's store function, the positional argument is counted, and the groups, the --rows pairing
 * and the standard-stream rules are judged; the first fault returns nothing and leaves its reason
 * in error.
 */
#include "batch/BatchArguments.h"

#include "batch/BatchOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace BatchOptions;

namespace {
// One-letter names get one dash and longer ones two: "h" gives "-h", "out" gives "--out".
QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// An empty valueName gives a flag that takes no value.
QCommandLineOption qtOption(const Option& option)
{
    return QCommandLineOption(option.name, option.description, option.valueName);
}

const QCommandLineOption& helpOption()
{
    // Function-local statics give both parsers, and the isSet checks, one shared definition of
    // each option.
    static const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("help"));
    return help;
}

const QCommandLineOption& versionOption()
{
    static const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("version"));
    return version;
}

// A workbook from standard input works anywhere; a PDF to standard output only as one file.
QString judgeStandardStreams(const BatchArguments& a)
{
    // Only "--out -" is judged here, because a workbook read from "-" fits every command. Export
    // is tested before --per-row, so "export --per-row --out -" reports the export message.
    if (!BatchArguments::isStandardStream(a.out))
        return {};
    if (a.command == Command::Export)
        return QStringLiteral("export writes one file per row: --out - is for pdf only");
    if (a.perRow)
        return QStringLiteral("--per-row and --out - exclude each other");
    return {};
}

// "--name" of an option with a value, of any command.
bool takesValue(const QString& word)
{
    // Any value-taking option of any command counts, because the words may hold an option the
    // current parser does not know.
    if (word == BatchOptions::programFolder().dashed())
        return true;
    for (const Option& option : allOptions()) {
        if (word == option.dashed() && !option.valueName.isEmpty())
            return true;
    }
    return false;
}

// words[0] is the parser's own name (the program, or the command). False with error set when
// the words do not fit the parser's options.
bool parseWith(QCommandLineParser& parser, const QStringList& words, QString* error)
{
    // An unknown option is reported first, by its first name only. Otherwise a value option as the
    // last word lacks its value, since nothing follows it: "pdf --out" gives "--out needs a
    // value". words is never empty, because words[0] is always the parser's name.
    if (!parser.parse(words)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            *error = QStringLiteral("unknown option here: ") + dashed(unknown[0]);
        else if (takesValue(words.last()))
            *error = words.last() + QStringLiteral(" needs a value"); // the option ends the words
        else
            *error = parser.errorText();
        return false;
    }
    // "--out --per-row" lacks the folder; it does not name one "--per-row".
    for (const QString& name : parser.optionNames()) {
        // The parser takes the next word as the value even when that word starts with "--". So no
        // option value may begin with two dashes.
        for (const QString& value : parser.values(name)) {
            if (value.startsWith(QStringLiteral("--"))) {
                *error = dashed(name) + QStringLiteral(" needs a value");
                return false;
            }
        }
    }
    return true;
}

// What is wrong with the options given to command when judged together; empty when nothing.
QString judgeTogether(Command command, const QCommandLineParser& parser)
{
    // Groups are judged in their listed order, and the first fault is the one returned. A Required
    // group names only its first option. A Together group of two where one is given yields "A and
    // B go together". An Either group allows at most one.
    for (const Group& group : groups(command)) {
        QStringList names;
        QStringList given;
        for (const Option* option : group.options) {
            names << option->dashed();
            if (parser.isSet(option->name))
                given << option->dashed();
        }
        switch (group.use) {
        case Use::Required:
            if (given.isEmpty())
                return names[0] + QStringLiteral(" is required");
            break;
        case Use::Together:
            if (!given.isEmpty() && given.size() != names.size())
                return names.join(QStringLiteral(" and ")) + QStringLiteral(" go together");
            break;
        case Use::Either:
            if (given.size() > 1)
                return given.join(QStringLiteral(" and ")) + QStringLiteral(" exclude each other");
            break;
        case Use::Optional:
            break;
        }
    }
    return {};
}
} // namespace

// Writing !(x > 0) also catches NaN. Bad measures give a square of 1150×1150. For 210×297 mm the
// height is lround(1150·297/210) = lround(1626.43) = 1626. A page 1 mm wide and 1000 mm high would
// give 1150000, which is clamped to 30000.
QSize BatchArguments::defaultSize(double pageWidthMm, double pageHeightMm)
{
    if (!(pageWidthMm > 0) || !(pageHeightMm > 0))
        return QSize(DefaultWidth, DefaultWidth);
    const long height = std::lround(DefaultWidth * pageHeightMm / pageWidthMm);
    return QSize(DefaultWidth, int(std::clamp(height, 1L, long(MaxPixels))));
}

std::optional<QSize> BatchArguments::parseSize(const QString& text)
{
    // At most six digits per side keeps toInt from overflowing. Surrounding spaces are trimmed.
    // "0x5" matches the pattern but is refused by the range check, and so is "40000x10".
    static const QRegularExpression form(QStringLiteral("^(\\d{1,6})[xX×](\\d{1,6})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < 1 || h < 1 || w > MaxPixels || h > MaxPixels)
        return std::nullopt;
    return QSize(w, h);
}

std::optional<BatchArguments> BatchArguments::parse(const QStringList& arguments, QString* error)
{
    // command defaults to Help, so returning a unchanged after -h means usage of all commands.
    BatchArguments a;
    const QCommandLineOption folder = qtOption(BatchOptions::programFolder());
    const QCommandLineOption quiet = qtOption(BatchOptions::quiet());

    // Before the command's name only the program folder and help; what follows is the command's.
    QCommandLineParser program;
    // Everything after the first positional word, the command name, is left for the second parser.
    program.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    program.addOptions({ helpOption(), versionOption(), folder, quiet });
    // A name is put in front because the parser treats the first word as the program's own.
    if (!parseWith(program, QStringList { QStringLiteral("mojian-batch") } + arguments, error))
        return std::nullopt;
    // Help is tested before version, so "-h --version" asks for usage.
    if (program.isSet(helpOption()))
        return a;
    if (program.isSet(versionOption())) {
        a.command = Command::Version;
        return a;
    }
    const QStringList rest = program.positionalArguments();
    if (rest.isEmpty()) {
        *error = QStringLiteral("no command given");
        return std::nullopt;
    }
    const Subcommand* command = subcommand(rest[0]);
    if (!command) {
        *error = QStringLiteral("unknown command: ") + rest[0];
        return std::nullopt;
    }

    QCommandLineParser own;
    // Help, folder and quiet are registered again so that they may also follow the command word.
    own.addOptions({ helpOption(), folder, quiet });
    QList<const Option*> options;
    for (const Group& group : groups(command->command))
        options += group.options;
    for (const Option* option : options)
        own.addOption(qtOption(*option));
    if (!parseWith(own, rest, error))
        return std::nullopt;
    // "pdf --help" sets helpOn while command stays Help.
    if (own.isSet(helpOption())) {
        a.helpOn = command->command;
        return a;
    }
    a.command = command->command;

    // The names from both passes are joined, so "--quiet export --quiet" is refused as given
    // twice. So is "--out a --out b", because optionNames lists every occurrence.
    const QStringList given = program.optionNames() + own.optionNames();
    for (const QString& name : given) {
        if (given.count(name) > 1) {
            *error = dashed(name) + QStringLiteral(" given twice");
            return std::nullopt;
        }
    }
    // Duplicates were refused above, so at most one of the two parsers holds the folder.
    a.programFolder = own.isSet(folder) ? own.value(folder) : program.value(folder);
    a.quiet = own.isSet(quiet) || program.isSet(quiet);
    // store converts and checks each value; a flag's value is empty. The first fault stops
    // parsing.
    for (const Option* option : options) {
        if (!own.isSet(option->name))
            continue;
        const QString wrong = option->store(a, own.value(option->name));
        if (!wrong.isEmpty()) {
            *error = wrong;
            return std::nullopt;
        }
    }

    const QStringList positional = own.positionalArguments();
    // A command takes one positional argument or none. Extra words report the last one; too few
    // give the command's own missing-argument text.
    const qsizetype wanted = command->argument.isEmpty() ? 0 : 1;
    if (positional.size() != wanted) {
        *error = positional.size() > wanted ? QStringLiteral("unexpected argument: ") + positional.last()
                                            : command->missingArgument;
        return std::nullopt;
    }
    if (wanted)
        command->storeArgument(a, positional[0]);
    // The groups are judged after the values were stored, so a malformed value is reported before
    // a missing partner.
    const QString wrong = judgeTogether(command->command, own);
    if (!wrong.isEmpty()) {
        *error = wrong;
        return std::nullopt;
    }
    // Asked of the options given: a command without --rows does not define it, and asking the
    // parser about an option it does not know makes it warn.
    if (given.contains(QStringLiteral("rows")) && !given.contains(QStringLiteral("sheet"))) {
        *error = QStringLiteral("--rows needs --sheet and --header-row");
        return std::nullopt;
    }
    // Judged last, on the stored values rather than on the parser.
    if (const QString wrongStream = judgeStandardStreams(a); !wrongStream.isEmpty()) {
        *error = wrongStream;
        return std::nullopt;
    }
    return a;
}
