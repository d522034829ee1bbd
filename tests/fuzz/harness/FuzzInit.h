#pragma once

#include <QGuiApplication>

// Qt's image plugins and fonts want an application object; one lives for the whole run.
namespace FuzzInit {
inline int start(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
} // namespace FuzzInit
