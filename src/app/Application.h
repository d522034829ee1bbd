#pragma once

// Start of the GUI program: creates the application and the main window, runs the start-up
// and the event loop.
//
// Options: --program-folder DIR uses another program folder; --screenshot FILE saves a picture
// of the main window once it is shown and quits (how docs/main-window.png is made).
class Application {
public:
    static int run(int argc, char** argv);
};
