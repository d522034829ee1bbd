#pragma once

// Start of the GUI program: creates the application and the main window and runs the event loop.
class Application {
public:
    static int run(int argc, char** argv);
};
