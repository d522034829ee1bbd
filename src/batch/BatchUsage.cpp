// The usage texts of mojian-batch, written from the tables of its commands and options.
#include "batch/BatchArguments.h"
#include "batch/BatchOptions.h"
#include "base/Version.h"

using namespace BatchOptions;

namespace {
// Where the second column of a usage text starts, after the two spaces that indent the first.
constexpr int Column = 34;

const QString& exitStatus()
{
    // Built once and shared by both usage texts, so the overall help and the per-command help
    // always end with the same exit-status line.
    static const QString text = QStringLiteral("Exit status: 0 done, 2 wrong usage, 1 failure.\n");
    return text;
}

// "export --template ID --out DIR [--sheet FILE --header-row N] [--size WxH | --dpi D] …"
QString synopsis(const Subcommand& command)
{
    // For the sheet command this yields "sheet FILE --header-row N [--json]": the positional
    // argument comes right after the name, before any option.
    QStringList words { command.name };
    if (!command.argument.isEmpty())
        words << command.argument;
    for (const Group& group : groups(command.command)) {
        QStringList parts;
        for (const Option* option : group.options)
            parts << option->withValue();
        // Only Either groups are joined with " | "; Together and single-option groups are joined
        // with spaces.
        const QString joined = parts.join(group.use == Use::Either ? QStringLiteral(" | ") : QStringLiteral(" "));
        // Only Required groups stay bare; Together, Either and Optional groups are wrapped in
        // brackets.
        words << (group.use == Use::Required ? joined : QLatin1Char('[') + joined + QLatin1Char(']'));
    }
    return words.join(QLatin1Char(' '));
}

// One entry of two columns; the meaning goes under the words when they reach into its column.
QString row(const QString& words, const QStringList& meaning)
{
    // This is two spaces more than Column because each entry is indented by two, so continuation
    // lines line up with a meaning that starts at character 36.
    const QString indent(Column + 2, QLatin1Char(' '));
    QString text = QStringLiteral("  ") + words;
    qsizetype line = 0;
    // Words up to 32 characters are padded out to Column, which leaves at least two spaces: "--out
    // DIR" (9 characters) gets 25 spaces and its meaning starts at character 36. Longer words,
    // such as most synopses, put every meaning line below, indented 36.
    if (words.size() <= Column - 2 && !meaning.isEmpty())
        text += QString(Column - words.size(), QLatin1Char(' ')) + meaning[line++];
    text += QLatin1Char('\n');
    for (; line < meaning.size(); ++line)
        text += indent + meaning[line] + QLatin1Char('\n');
    return text;
}
} // namespace

QString BatchArguments::usageError(const QStringList& arguments, const QString& error)
{
    QString text = QStringLiteral("mojian-batch: ") + error + QLatin1Char('\n');
    // The first argument that names a command picks the synopsis, wherever it stands; when none
    // does, only the error and the help pointer are printed.
    for (const QString& word : arguments) {
        if (const Subcommand* command = subcommand(word)) {
            text += QStringLiteral("usage: mojian-batch [--program-folder DIR] ") + synopsis(*command) + QLatin1Char('\n');
            break;
        }
    }
    return text + QStringLiteral("详见 mojian-batch --help\n");
}

QString BatchArguments::version()
{
    // MOJIAN_VERSION is pasted by string-literal concatenation, so it must expand to a string
    // literal.
    return QStringLiteral("mojian-batch " MOJIAN_VERSION "\n");
}

QString BatchArguments::usage(std::optional<Command> command)
{
    if (!command) {
        // With no command, one row per subcommand pairs its synopsis with its description lines;
        // these long synopses put the description on the lines below.
        QString text = QStringLiteral("usage: mojian-batch [--program-folder DIR] [--quiet] COMMAND [OPTIONS]\n");
        for (const Subcommand& s : subcommands())
            text += row(synopsis(s), s.description);
        text += row(QStringLiteral("COMMAND --help"), { QStringLiteral("the options of one command") });
        text += row(QStringLiteral("--version"), { QStringLiteral("the version of mojian-batch") });
        return text + exitStatus();
    }
    const Subcommand& s = subcommand(*command);
    QString text = QStringLiteral("usage: mojian-batch [--program-folder DIR] ") + synopsis(s) + QLatin1Char('\n');
    for (const QString& line : s.description)
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    text += QStringLiteral("Options:\n");
    for (const Group& group : groups(s.command)) {
        for (const Option* option : group.options)
            text += row(option->withValue(), { option->description });
    }
    // The program folder is listed for every command, but --quiet is not listed for templates or
    // sheet.
    text += row(BatchOptions::programFolder().withValue(), { BatchOptions::programFolder().description });
    if (command != Command::Templates && command != Command::Sheet)
        text += row(BatchOptions::quiet().withValue(), { BatchOptions::quiet().description });
    text += row(QStringLiteral("-h, --help"), { QStringLiteral("this text") });
    return text + exitStatus();
}
