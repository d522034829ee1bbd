// Start-up of the program to its first shown main window, offscreen: the window, the start-up
// steps (database, resolution, title), the window's controllers, then the first paint of the
// shown window, as Application::run does them. The program folder is a fresh one with an empty database.
//   build/bench/bench_startup
#include "base/AppPaths.h"
#include "app/MainControllers.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer timer;
    timer.start();
    QApplication app(argc, argv);
    const double appMs = timer.nsecsElapsed() / 1e6;

    QTemporaryDir dir;
    for (const char* sub : { "/data", "/ini", "/tmp" })
        QDir().mkpath(dir.path() + QString::fromLatin1(sub));
    AppPaths::setProgramFolder(dir.path());
    if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword())) {
        std::fprintf(stderr, "could not create the database\n");
        return 1;
    }

    timer.restart();
    TemplateStore store;
    MainWindow window;
    StartUp::run(window, store);
    new MainControllers(window, store);
    window.show();
    QElapsedTimer limit;
    limit.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && limit.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    const bool exposed = window.windowHandle() && window.windowHandle()->isExposed();
    const double windowMs = timer.nsecsElapsed() / 1e6;
    if (!exposed) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    std::printf("start-up to the first shown main window: %.1f ms (application object %.1f ms before it)\n",
        windowMs + appMs, appMs);
    return 0;
}
