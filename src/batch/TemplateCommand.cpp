/*
 * Handles the template command. commandWords drops any --program-folder options placed before it,
 * takeOption pulls --template and --out out of the remaining words, and run checks that the action
 * has exactly the parts it needs. Only a call that passes those checks sets and prepares the
 * program folder and opens the template store, so a wrong call exits with 2 without touching the
 * database. Export, copy and import are then handed to TemplateFile; copy and import print the new
 * 编号.
 */
#include "batch/TemplateCommand.h"

#include "base/AppPaths.h"
#include "batch/Console.h"
#include "output/TemplateFile.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kProgramFolder = QStringLiteral("--program-folder");

// Used for a call that does not fit the grammar; prints the usage text and returns exit status 2.
int wrongCall(const QString& what)
{
    Console::err(QStringLiteral("mojian-batch: ") + what + QLatin1Char('\n') + TemplateCommand::usage());
    return 2;
}

int fail(const QString& message)
{
    Console::err(QStringLiteral("mojian-batch: ") + message + QLatin1Char('\n'));
    return 1;
}

// The words after the program folder option, which may stand before the command.
QStringList commandWords(const QStringList& arguments, QString* folder)
{
    QStringList words = arguments;
    // Options repeat until the first other word and the last folder given wins:
    // "--program-folder=a --program-folder b template copy" leaves folder "b" and the words
    // "template copy".
    while (!words.isEmpty() && words.first().startsWith(kProgramFolder)) {
        const QString first = words.takeFirst();
        if (first.startsWith(kProgramFolder + QLatin1Char('='))) {
            *folder = first.mid(kProgramFolder.size() + 1);
        } else if (first == kProgramFolder && !words.isEmpty()) {
            *folder = words.takeFirst();
        } else {
            // A bare option with nothing after it, or a word that merely starts with the option
            // name, yields an empty list: not a template command for isTemplateCommand, a wrong
            // call for run.
            return {};
        }
    }
    return words;
}

// The value of "--name VALUE" or "--name=VALUE"; options are taken out of `words`.
bool takeOption(QStringList& words, const QString& name, QString* value, QString* error)
{
    // Only the first occurrence is taken; a repeated option stays in words and run then refuses it
    // as an unknown option.
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == name) {
            // A following word starting with "--" counts as a missing value, so "--template --out
            // x" fails with "--template needs a value".
            if (i + 1 >= words.size() || words[i + 1].startsWith(QStringLiteral("--"))) {
                *error = name + QStringLiteral(" needs a value");
                return false;
            }
            *value = words[i + 1];
            words.remove(i, 2);
            return true;
        }
        if (words[i].startsWith(name + QLatin1Char('='))) {
            *value = words[i].mid(name.size() + 1);
            words.remove(i);
            return true;
        }
    }
    // An absent option leaves value untouched and is no error; run decides whether the action
    // needs it.
    return true;
}

} // namespace

namespace TemplateCommand {

bool isTemplateCommand(const QStringList& arguments)
{
    QString folder;
    const QStringList words = commandWords(arguments, &folder);
    return !words.isEmpty() && words.first() == QLatin1String("template");
}

QString usage()
{
    return QStringLiteral("usage: mojian-batch [--program-folder DIR] template export --template ID --out FILE\n"
                          "       mojian-batch [--program-folder DIR] template import FILE\n"
                          "       mojian-batch [--program-folder DIR] template copy --template ID\n");
}

int run(const QStringList& arguments)
{
    QString folder;
    QStringList words = commandWords(arguments, &folder);
    // takeFirst runs only on a non-empty list, because || stops at isEmpty.
    if (words.isEmpty() || words.takeFirst() != QLatin1String("template"))
        return wrongCall(QStringLiteral("template needs export, import or copy"));
    if (words.isEmpty())
        return wrongCall(QStringLiteral("template needs export, import or copy"));
    const QString action = words.takeFirst();
    QString templateId, out, error;
    if (!takeOption(words, QStringLiteral("--template"), &templateId, &error)
        || !takeOption(words, QStringLiteral("--out"), &out, &error))
        return wrongCall(error);
    for (const QString& word : words)
        if (word.startsWith(QStringLiteral("--")))
            return wrongCall(QStringLiteral("unknown option here: ") + word);

    // Export and copy accept no positional word and import exactly one, the file; --out belongs
    // only to export.
    if (action == QLatin1String("export")) {
        if (templateId.isEmpty() || out.isEmpty() || !words.isEmpty())
            return wrongCall(QStringLiteral("template export needs --template ID and --out FILE"));
    } else if (action == QLatin1String("import")) {
        if (!templateId.isEmpty() || !out.isEmpty() || words.size() != 1)
            return wrongCall(QStringLiteral("template import needs one FILE"));
    } else if (action == QLatin1String("copy")) {
        if (templateId.isEmpty() || !out.isEmpty() || !words.isEmpty())
            return wrongCall(QStringLiteral("template copy needs --template ID"));
    } else {
        return wrongCall(QStringLiteral("unknown template action: ") + action);
    }

    if (!folder.isEmpty())
        AppPaths::setProgramFolder(QDir(folder).absolutePath());
    // A preparation problem is only reported; the existence check below decides whether to go on.
    if (QString why; !AppPaths::prepareProgramFolder(&why))
        Console::err(QStringLiteral("mojian-batch: ") + why + QLatin1Char('\n'));
    if (!QFileInfo(AppPaths::programFolder()).isDir())
        return fail(QStringLiteral("程序目录不存在：") + QDir::toNativeSeparators(AppPaths::programFolder()));
    TemplateStore store;
    // An absent database file is refused before openDefault runs, with the same text helper as a
    // failed open.
    if (!QFileInfo::exists(AppPaths::database()))
        return fail(TemplateStore::openFailureText(Status::failure(QString())));
    if (const Status opened = store.openDefault(); !opened)
        return fail(TemplateStore::openFailureText(opened));

    if (action == QLatin1String("export")) {
        // The name serves only as an existence check, giving one message for an unknown 编号 before
        // TemplateFile is called.
        if (Result<QString> name = store.templateName(templateId); !name)
            return fail(QStringLiteral("没有编号为“%1”的模板。").arg(templateId));
        if (Status done = TemplateFile::exportTo(store, templateId, out); !done)
            return fail(done.error());
        return 0;
    }
    if (action == QLatin1String("copy")) {
        if (Result<QString> name = store.templateName(templateId); !name)
            return fail(QStringLiteral("没有编号为“%1”的模板。").arg(templateId));
        Result<QString> id = TemplateFile::copy(store, templateId);
        if (!id)
            return fail(id.error());
        Console::out(*id + QLatin1Char('\n'));
        return 0;
    }
    // Only import reaches here, and its check left exactly one word, the file.
    Result<QString> id = TemplateFile::importFrom(store, words.first());
    if (!id)
        return fail(id.error());
    Console::out(*id + QLatin1Char('\n'));
    return 0;
}

} // namespace TemplateCommand
