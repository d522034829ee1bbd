#include "batch/BatchArguments.h"

#include <QRegularExpression>
#include <QSet>

namespace {
struct Reader {
    const QStringList& args;
    int at = 0;
    QString* error;

    bool done() const { return at >= args.size(); }
    QString next() { return args.at(at++); }
    // The value after an option, which must be there and must not look like another option.
    std::optional<QString> value(const QString& option)
    {
        if (done() || args.at(at).startsWith(QStringLiteral("--"))) {
            *error = option + QStringLiteral(" needs a value");
            return std::nullopt;
        }
        return next();
    }
};

std::optional<BatchArguments::Command> commandNamed(const QString& name)
{
    using C = BatchArguments::Command;
    static const QHash<QString, C> commands {
        { QStringLiteral("templates"), C::Templates },
        { QStringLiteral("sheet"), C::Sheet },
        { QStringLiteral("export"), C::Export },
        { QStringLiteral("pdf"), C::Pdf },
        { QStringLiteral("print"), C::Print },
    };
    const auto it = commands.constFind(name);
    return it == commands.constEnd() ? std::nullopt : std::optional(*it);
}

// The options each command takes.
QSet<QString> optionsOf(BatchArguments::Command command)
{
    using C = BatchArguments::Command;
    const QSet<QString> sheet { QStringLiteral("--sheet"), QStringLiteral("--header-row"),
        QStringLiteral("--allow-incomplete") };
    switch (command) {
    case C::Templates:
    case C::Help:
        return {};
    case C::Sheet:
        return { QStringLiteral("--header-row") };
    case C::Export:
        return sheet
            + QSet<QString> { QStringLiteral("--template"), QStringLiteral("--out"), QStringLiteral("--size"),
                  QStringLiteral("--dpi"), QStringLiteral("--quality") };
    case C::Pdf:
        return sheet
            + QSet<QString> { QStringLiteral("--template"), QStringLiteral("--out"), QStringLiteral("--background"),
                  QStringLiteral("--per-row") };
    case C::Print:
        return sheet
            + QSet<QString> { QStringLiteral("--template"), QStringLiteral("--printer"),
                  QStringLiteral("--background") };
    }
    return {};
}
}

std::optional<QSize> BatchArguments::parseSize(const QString& text)
{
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
    BatchArguments a;
    Reader in { arguments, 0, error };
    bool haveCommand = false;
    QStringList positional;
    QSet<QString> seen;
    while (!in.done()) {
        const QString word = in.next();
        if (word == QStringLiteral("--help") || word == QStringLiteral("-h")) {
            a.command = Command::Help;
            return a;
        }
        if (!word.startsWith(QStringLiteral("--"))) {
            if (!haveCommand) {
                const std::optional<Command> command = commandNamed(word);
                if (!command) {
                    *error = QStringLiteral("unknown command: ") + word;
                    return std::nullopt;
                }
                a.command = *command;
                haveCommand = true;
            } else {
                positional << word;
            }
            continue;
        }
        if (seen.contains(word)) {
            *error = word + QStringLiteral(" given twice");
            return std::nullopt;
        }
        seen.insert(word);
        if (word == QStringLiteral("--program-folder")) {
            const auto v = in.value(word);
            if (!v)
                return std::nullopt;
            a.programFolder = *v;
            continue;
        }
        if (!haveCommand || !optionsOf(a.command).contains(word)) {
            *error = QStringLiteral("unknown option here: ") + word;
            return std::nullopt;
        }
        if (word == QStringLiteral("--background")) {
            a.background = true;
            continue;
        }
        if (word == QStringLiteral("--per-row")) {
            a.perRow = true;
            continue;
        }
        if (word == QStringLiteral("--allow-incomplete")) {
            a.allowIncomplete = true;
            continue;
        }
        const auto v = in.value(word);
        if (!v)
            return std::nullopt;
        bool number = false;
        if (word == QStringLiteral("--template")) {
            a.templateId = *v;
        } else if (word == QStringLiteral("--out")) {
            a.out = *v;
        } else if (word == QStringLiteral("--sheet")) {
            a.sheetFile = *v;
        } else if (word == QStringLiteral("--printer")) {
            a.printer = *v;
        } else if (word == QStringLiteral("--header-row")) {
            a.headerRow = v->toInt(&number);
            if (!number) {
                *error = QStringLiteral("--header-row needs a whole number");
                return std::nullopt;
            }
        } else if (word == QStringLiteral("--size")) {
            a.size = parseSize(*v);
            if (!a.size) {
                *error = QStringLiteral("--size must be WIDTHxHEIGHT in pixels, 1 to %1 each").arg(MaxPixels);
                return std::nullopt;
            }
        } else if (word == QStringLiteral("--dpi")) {
            const double dpi = v->toDouble(&number);
            if (!number || !(dpi >= 1 && dpi <= 2400)) {
                *error = QStringLiteral("--dpi must be a number from 1 to 2400");
                return std::nullopt;
            }
            a.dpi = dpi;
        } else if (word == QStringLiteral("--quality")) {
            a.quality = v->toInt(&number);
            if (!number || a.quality < 0 || a.quality > 100) {
                *error = QStringLiteral("--quality must be a whole number from 0 to 100");
                return std::nullopt;
            }
        }
    }

    if (!haveCommand) {
        *error = QStringLiteral("no command given");
        return std::nullopt;
    }
    const int positionalWanted = a.command == Command::Sheet ? 1 : 0;
    if (positional.size() != positionalWanted) {
        *error = positional.size() > positionalWanted ? QStringLiteral("unexpected argument: ") + positional.last()
                                                      : QStringLiteral("sheet needs a workbook file");
        return std::nullopt;
    }
    if (a.command == Command::Sheet)
        a.sheetFile = positional.first();
    const bool needsTemplate = a.command == Command::Export || a.command == Command::Pdf || a.command == Command::Print;
    if (needsTemplate && a.templateId.isEmpty()) {
        *error = QStringLiteral("--template is required");
        return std::nullopt;
    }
    if ((a.command == Command::Export || a.command == Command::Pdf) && a.out.isEmpty()) {
        *error = QStringLiteral("--out is required");
        return std::nullopt;
    }
    if (seen.contains(QStringLiteral("--sheet")) != seen.contains(QStringLiteral("--header-row"))
        && a.command != Command::Sheet) {
        *error = QStringLiteral("--sheet and --header-row go together");
        return std::nullopt;
    }
    if (a.command == Command::Sheet && !seen.contains(QStringLiteral("--header-row"))) {
        *error = QStringLiteral("--header-row is required");
        return std::nullopt;
    }
    if (a.size && a.dpi) {
        *error = QStringLiteral("--size and --dpi exclude each other");
        return std::nullopt;
    }
    return a;
}

QString BatchArguments::usage()
{
    return QStringLiteral(
        "usage: mojian-batch [--program-folder DIR] COMMAND [OPTIONS]\n"
        "  templates                         one line per template: 编号, a tab, 模板名称\n"
        "  sheet FILE --header-row N         the imported rows as TSV (行号, then the column names)\n"
        "  export --template ID --out DIR [--sheet FILE --header-row N] [--size WxH | --dpi D] [--quality Q]\n"
        "                                    one JPG per data row, DIR/<sheet row number>.jpg;\n"
        "                                    without a sheet DIR/<ID>.jpg; default size 1150x768\n"
        "  pdf --template ID --out FILE.pdf [--sheet FILE --header-row N] [--background] [--per-row]\n"
        "                                    one page per data row; --per-row writes FILE-<row>.pdf each\n"
        "  print --template ID [--sheet FILE --header-row N] [--printer NAME] [--background]\n"
        "                                    one job per certificate (default printer without --printer)\n"
        "A certificate that would lose an item (a QR code that cannot be made, a picture that cannot\n"
        "be drawn) is never written: the rows are named and nothing is written, or with\n"
        "--allow-incomplete (export, pdf, print) the other rows are written and those named.\n"
        "Exit status: 0 done, 2 wrong usage, 1 failure.\n");
}
