#pragma once

// The screen's logical resolution in dots per inch, measured once at start and kept for the run.
class ScreenResolution {
public:
    static int dpi() { return value(); }
    static void set(int dpi) { value() = dpi > 0 ? dpi : 96; }

private:
    static int& value()
    {
        static int dpi = 96;
        return dpi;
    }
};
