#include "app/StartUp.h"

#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/ScratchFiles.h"
#include "base/Log.h"
#include "base/Version.h"
#include "base/ScreenResolution.h"
#include "app/MainWindow.h"
#include "widgets/Prompter.h"
#include "layout/Units.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

bool StartUp::run(MainWindow& window, TemplateStore& store)
{
    // The ratio is logged before the database is opened, the resolution after it, as the
    // steps are ordered; both come from the one measurement.
    const int dpi = measureDpi();
    logScale(dpi);
    const bool opened = openStore(store, window);
    finishWindow(window, dpi);
    return opened;
}

bool StartUp::openStore(TemplateStore& store, MainWindow& window)
{
    // A compaction killed half-way leaves its copy (tens of megabytes) beside the database.
    ScratchFiles::removeIfStale(QFileInfo(AppPaths::database()).absoluteDir().filePath(QStringLiteral("tmp.mdb")));
    const Status opened = store.openDefault();
    if (opened)
        return true;
    Prompter::instance().message(&window, TemplateStore::openFailureText(opened));
    return false;
}

int StartUp::measureDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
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
    window.setWindowTitle(QStringLiteral("墨笺V" MOJIAN_VERSION));
    if (const Status settings = IniFile::check(AppPaths::configFile()); !settings)
        Prompter::instance().message(&window, settings.error());
    if (const auto stored = Config::previewBackground())
        window.setPreviewBackground(Units::colourFromNumber(*stored));
}
