// mojian-batch: the certificates of a template and a workbook, from a script and without a
// display, drawn by the same layout and painter as the program's own windows.
#include "base/AppPaths.h"
#include "base/HeapSettings.h"
#include "base/IniFile.h"
#include "base/LibraryMessages.h"
#include "batch/BatchArguments.h"
#include "batch/BatchCommand.h"
#include "batch/Console.h"
#include "batch/TemplateCommand.h"
#include "sheet/NativePath.h"

#include <QDir>
#include <QGuiApplication>

namespace {
// Scripts read stderr for progress and the reason of a failure: Qt's own diagnostics (a
// missing runtime folder, font fallbacks) would only bury them, unless asked for.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    Console::err(qFormatLogMessage(type, context, text) + QLatin1Char('\n'));
}
}

int main(int argc, char** argv)
{
    HeapSettings::keepFreedMemory();
    if (qEnvironmentVariableIsEmpty("MOJIAN_BATCH_DIAGNOSTICS"))
        qInstallMessageHandler(quietMessages);
    // Fonts and the painter need a GUI application; a scheduled task has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The arguments as given (Qt has taken out its own): a file name that is not UTF-8, a GBK
    // name from a Windows share, keeps its bytes instead of being decoded with loss.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given.append(NativePath::decode(QByteArray(argv[i])));
    // A template as one file has its own small grammar beside the certificate commands.
    if (TemplateCommand::isTemplateCommand(given))
        return TemplateCommand::run(given);
    QString error;
    const std::optional<BatchArguments> arguments = BatchArguments::parse(given, &error);
    if (!arguments) {
        Console::err(BatchArguments::usageError(given, error));
        return 2;
    }
    int status = 0;
    if (arguments->command == BatchArguments::Command::Help) {
        Console::out(BatchArguments::usage(arguments->helpOn));
    } else if (arguments->command == BatchArguments::Command::Version) {
        Console::out(BatchArguments::version());
    } else {
        if (!arguments->programFolder.isEmpty())
            AppPaths::setProgramFolder(QDir(arguments->programFolder).absolutePath());
        if (QString error; !AppPaths::prepareProgramFolder(&error))
            Console::err(QStringLiteral("mojian-batch: ") + error + QLatin1Char('\n'));
        LibraryMessages::capture();
        if (const Status settings = IniFile::check(AppPaths::configFile()); !settings)
            Console::err(QStringLiteral("mojian-batch: ") + settings.error() + QLatin1Char('\n'));
        status = BatchCommand(*arguments).run();
    }
    // A listing cut short (a full disk, "> /dev/full") is a failure, whatever the command did.
    if (const QString failure = Console::outFailure(); !failure.isEmpty()) {
        Console::err(QStringLiteral("mojian-batch: 无法写入标准输出：") + failure + QLatin1Char('\n'));
        return 1;
    }
    return status;
}
