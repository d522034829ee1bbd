#include "app/Application.h"

#include "base/LibraryMessages.h"
#include "base/AppPaths.h"
#include "base/HeapSettings.h"
#include "base/Version.h"
#include "app/MainControllers.h"
#include "app/MainWindow.h"
#include "app/StartOptions.h"
#include "app/StartUp.h"
#include "store/TemplateStore.h"
#include "widgets/ChineseTranslations.h"
#include "widgets/WheelGuard.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

namespace {

QString option(const QStringList& args, const QString& name)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

} // namespace

int Application::run(int argc, char** argv)
{
    if (const std::optional<int> answered = StartOptions::answerWithoutWindow(argc, argv))
        return *answered;
    HeapSettings::keepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("墨笺"));
    QApplication::setApplicationVersion(QStringLiteral(MOJIAN_VERSION));
    // Docks and task bars match the window to its menu entry by this name (Wayland's app id, the
    // startup notification) and by the X11 class that the entry names in StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mojian.Mojian"));
    const QStringList args = QApplication::arguments();
    ChineseTranslations::install();
    app.installEventFilter(new WheelGuard(&app));

    // 1. The program folder: the executable's own, unless given.
    if (const QString folder = option(args, QStringLiteral("--program-folder")); !folder.isEmpty())
        AppPaths::setProgramFolder(folder);
    // An installed copy starts the user's data folder from the shipped database and example list;
    // a failed copy shows later as the database that cannot be opened.
    if (QString error; !AppPaths::prepareProgramFolder(&error))
        qWarning("%s", qPrintable(error));
    LibraryMessages::capture();

    // The one connection to the template database lives as long as the main window.
    TemplateStore store;
    MainWindow window;
    // 2. to 7. Scale ratio, database, resolution, title, stored colour.
    StartUp::run(window, store);
    // 8. The code behind the controls (template list, item groups, data source, preview and
    // output, menus) is attached here to the window and the store; the template list fills
    // itself from the store, which may be closed after a failed start.
    new MainControllers(window, store);

    window.show();
    if (const QString shot = option(args, QStringLiteral("--screenshot")); !shot.isEmpty()) {
        // The picture for the documentation shows the first template at work.
        if (auto* list = window.findChild<QListWidget*>(QStringLiteral("列表框1")); list && list->count() > 0)
            list->setCurrentRow(0);
        QTimer::singleShot(1500, &window, [&window, shot] {
            const bool saved = window.grab().save(shot);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
