#pragma once

class MainWindow;

// The start-up steps that run while the main window is created, before the user can act:
// program folder, scale ratio, template database (Application), screen resolution, title,
// stored colour. Filling the template list belongs to the template list's own code.
class StartUp {
public:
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
