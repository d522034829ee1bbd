#pragma once

class MainWindow;
class TemplateStore;

// The start-up steps that run while the main window is created, before the user can act:
// program folder (AppPaths, set before), scale ratio, template database, screen resolution,
// title, stored colour. Filling the template list belongs to the template list's own code,
// which runs after these.
class StartUp {
public:
    // Steps 2 to 7 on a created window. A database that cannot be opened is reported with
    // "数据库连接失败！请确定数据库是否被误删！"; the program goes on with the store closed, so
    // the template list stays empty and every database operation fails with its own message.
    // The list of the five tables for the maintenance operations is the store's own.
    static bool run(MainWindow& window, TemplateStore& store);

    // Opens the program folder's database; false after telling the user it could not be opened.
    // With the shared store set (SharedStoreSettings) it connects to the server, asking once
    // for the password when ~/.pgpass has none; a server that cannot be reached is named with
    // the reason and the local store is offered, never taken silently.
    static bool openStore(TemplateStore& store, MainWindow& window);
    static bool openSharedStore(TemplateStore& store, MainWindow& window);
    // The screen's logical resolution, measured once and kept in ScreenResolution.
    static int measureDpi();
    // The scale of this screen against the 96 dots per inch at which the windows are drawn,
    // and how far it is from 1 (0.5 at 144 dpi). Logged; the rendering scales from the dpi.
    static double scaleRatio(int dpi) { return dpi / 96.0; }
    static double scaleChange(int dpi) { return scaleRatio(dpi) - 1.0; }
    static void logScale(int dpi);
    // Logs the resolution, sets the title and applies the stored preview colour.
    static void finishWindow(MainWindow& window, int dpi);
};
