#include "app/ui/Application.h"

#include "app/AppPaths.h"
#include "app/ui/MainWindow.h"
#include "app/ui/StartUp.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("墨笺"));
    QApplication::setApplicationVersion(QStringLiteral("2.5.1"));
    const QStringList args = QApplication::arguments();

    // 1. The program folder: the executable's own, unless given.
    if (const QString folder = option(args, QStringLiteral("--program-folder")); !folder.isEmpty())
        AppPaths::setProgramFolder(folder);

    MainWindow window;
    // 2. The scale ratio, from the resolution that step 5 logs.
    const int dpi = StartUp::measureDpi();
    StartUp::logScale(dpi);
    // 3. and 4. The template database: opened by the store once it is part of the program.
    // 5. to 7. Resolution, title, stored colour.
    StartUp::finishWindow(window, dpi);
    // 8. The template list is filled by its own code, attached here.

    window.show();
    if (const QString shot = option(args, QStringLiteral("--screenshot")); !shot.isEmpty()) {
        QTimer::singleShot(1500, &window, [&window, shot] {
            const bool saved = window.grab().save(shot);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
