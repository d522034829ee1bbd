// mojian-batch: the certificates of a template and a workbook, from a script and without a
// display, drawn by the same layout and painter as the program's own windows.
#include "base/AppPaths.h"
#include "base/HeapSettings.h"
#include "base/IniFile.h"
#include "batch/BatchArguments.h"
#include "batch/BatchCommand.h"
#include "batch/Console.h"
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
    QString error;
    const std::optional<BatchArguments> arguments = BatchArguments::parse(given, &error);
    if (!arguments) {
        Console::err(QStringLiteral("mojian-batch: ") + error + QLatin1Char('\n') + BatchArguments::usage());
        return 2;
    }
    if (arguments->command == BatchArguments::Command::Help) {
        Console::out(BatchArguments::usage(arguments->helpOn));
        return 0;
    }
    if (!arguments->programFolder.isEmpty())
        AppPaths::setProgramFolder(QDir(arguments->programFolder).absolutePath());
    if (QString error; !AppPaths::prepareProgramFolder(&error))
        Console::err(QStringLiteral("mojian-batch: ") + error + QLatin1Char('\n'));
    if (const Status settings = IniFile::check(AppPaths::configFile()); !settings)
        Console::err(QStringLiteral("mojian-batch: ") + settings.error() + QLatin1Char('\n'));
    return BatchCommand(*arguments).run();
}
