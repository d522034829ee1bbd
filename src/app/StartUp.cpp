/*
 * Runs the start sequence. It measures the screen's DPI once and logs the scale values. It then
 * opens the template store: the local one, or the shared one with a password prompt and an offer
 * to fall back to the local store. Last, it titles the window, checks the settings file and
 * applies a stored preview background. The window is finished even when no store opens; run's
 * result only says whether one did.
 */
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
#include "store/SharedStoreSettings.h"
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
    if (SharedStoreSettings::read().shared)
        return openSharedStore(store, window);
    const Status opened = store.openDefault();
    // The Status converts to true on success; on failure openFailureText turns it into the message
    // shown.
    if (opened)
        return true;
    Prompter::instance().message(&window, TemplateStore::openFailureText(opened));
    return false;
}

bool StartUp::openSharedStore(TemplateStore& store, MainWindow& window)
{
    const SharedLocation where = SharedStoreSettings::read().location;
    Prompter& prompter = Prompter::instance();
    Status opened = store.openDefault();
    // The user is asked only when a first try without a typed password fails and the store reports
    // that it wants one; a cancelled prompt leaves no value and skips the second try.
    if (!opened && store.passwordWanted()) {
        const std::optional<QString> typed = prompter.askPassword(&window,
            QStringLiteral("请输入共享模板库（服务器%1，数据库%2）用户“%3”的密码：").arg(where.host, where.database, where.user));
        if (typed) {
            SharedStoreSettings::setSessionPassword(*typed);
            opened = store.openDefault();
        }
    }
    if (opened) {
        qInfo("shared template store: %s", qUtf8Printable(where.describe()));
        return true;
    }
    const QString offer = TemplateStore::sharedFailureText(where, opened)
        + QStringLiteral("\n\n是否改用本机模板库（data/mb.mdb）？本次改用不改变设置，下次启动仍连接共享模板库。");
    // Any answer other than the first choice ends start-up without a store.
    if (prompter.askChoice(&window, offer, { QStringLiteral("使用本机模板库"), QStringLiteral("取消") }) != 0)
        return false;
    // The fallback opens the local database path directly and leaves the shared setting as it is,
    // as the offer tells the user.
    const Status local = store.open(AppPaths::database(), TemplateStore::defaultPassword());
    if (local) {
        qInfo("the shared store is unreachable; local store %s for this run", qUtf8Printable(AppPaths::database()));
        return true;
    }
    prompter.message(&window, TemplateStore::openFailureText(local));
    return false;
}

int StartUp::measureDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 is assumed.
    const int dpi = screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
    ScreenResolution::set(dpi);
    // Returns the value ScreenResolution holds after set, so each later step uses that same value.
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
    // A failed settings check only shows its error; start-up goes on.
    if (const Status settings = IniFile::check(AppPaths::configFile()); !settings)
        Prompter::instance().message(&window, settings.error());
    // The background is changed only when a value is stored; otherwise the frame keeps its current
    // colour.
    if (const auto stored = Config::previewBackground())
        window.setPreviewBackground(Units::colourFromNumber(*stored));
}
