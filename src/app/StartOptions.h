#pragma once

#include <optional>

// What the program answers before it makes a window: --help and --version on standard output,
// and a clear message instead of Qt's abort when there is no display to open one on.
namespace StartOptions {
// The exit status when the program ends here; nothing when the window is to start.
std::optional<int> answerWithoutWindow(int argc, char** argv);
}
