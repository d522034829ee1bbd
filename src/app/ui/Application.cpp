#include "app/ui/Application.h"

#include <QApplication>
#include <QMainWindow>

int Application::run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("墨笺V2.5.1"));
    window.resize(1099, 814);
    window.show();
    return app.exec();
}
