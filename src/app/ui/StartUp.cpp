/*
 * Measures the screen resolution, logs the scale it implies and finishes the window; measureDpi
 * runs first and its result feeds the other two.
 */
#include "app/ui/StartUp.h"

#include "app/IniFile.h"
#include "app/Log.h"
#include "app/ScreenResolution.h"
#include "app/ui/MainWindow.h"
#include "render/Units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

int StartUp::measureDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen 96 is assumed; otherwise the logical resolution is rounded, so
    // 119.6 gives 120, logged as ratio 1.25 and change 0.25.
    const int dpi = screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
    ScreenResolution::set(dpi);
    return ScreenResolution::dpi();
}

void StartUp::logScale(int dpi)
{
    Log::instance().append(QStringLiteral("比例计算动态值："), scaleRatio(dpi));
    Log::instance().append(QStringLiteral("变化比例值："), scaleChange(dpi));
}

void StartUp::finishWindow(MainWindow& window, int dpi)
{
    Log::instance().append(QStringLiteral("本机DPI："), dpi);
    window.setWindowTitle(QStringLiteral("墨笺V2.5.1"));
    if (const auto stored = Config::previewBackground())
        window.setPreviewBackground(Units::colourFromNumber(*stored));
}
