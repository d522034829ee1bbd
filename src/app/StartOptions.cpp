/*
 * Decides, from the raw arguments and the environment alone, whether the program ends before
 * making a window. Help and version are printed to standard output. A missing display gets a
 * message on standard error and status 1 instead of the platform plugin's abort. When nothing
 * applies, no status is returned and start-up goes on.
 */
#include "app/StartOptions.h"

#include "base/Version.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* const kUsage
    = "usage: mojian [--program-folder DIR] [--screenshot FILE]\n"
      "Designs certificates and ID documents and prints them onto pre-printed stock (墨笺).\n"
      "Options:\n"
      "  --program-folder DIR  the program folder whose database, settings and pictures are used\n"
      "                        (without it the executable's folder, or ~/.local/share/mojian\n"
      "                        when that folder is read-only, as in the installed package)\n"
      "  --screenshot FILE     saves a picture of the main window once it is shown, then quits\n"
      "  -h, --help            this text\n"
      "  --version             the version of mojian\n"
      "Certificates from a script, without a window: mojian-batch --help.\n"
      "Exit status: 0 done, 1 failure.\n";

int print(const char* text)
{
    const bool written = std::fputs(text, stdout) >= 0;
    // Flushes even after a failed write, and answers 0 only when both the write and the flush
    // succeeded.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

bool given(int argc, char** argv, const char* option)
{
    // Only exact whole arguments match, so "--help=x" does not count; argv[0], the program's name,
    // is skipped.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

// The platform Qt would use: -platform NAME, else QT_QPA_PLATFORM, else the desktop's own.
QByteArray platform(int argc, char** argv)
{
    // Stopping one short means a trailing "-platform" with no name after it falls back to the
    // environment.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    }
    return qgetenv("QT_QPA_PLATFORM");
}
} // namespace

std::optional<int> StartOptions::answerWithoutWindow(int argc, char** argv)
{
    if (given(argc, argv, "--help") || given(argc, argv, "-h"))
        return print(kUsage);
    if (given(argc, argv, "--version"))
        return print("mojian " MOJIAN_VERSION "\n");
    // The X11 and Wayland plugins abort the process (status 134) when they find no display.
    const QByteArray name = platform(argc, argv);
    // An empty name leaves the choice to the desktop, so it counts as needing a display; names
    // such as "offscreen" go through.
    const bool needsDisplay = name.isEmpty() || name.startsWith("xcb") || name.startsWith("wayland");
    if (needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("mojian: 没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 均未设置），无法打开窗口。\n"
                   "请在桌面中启动；没有显示的机器上可用 mojian-batch 导出证书，或在 xvfb-run 下运行。\n",
            stderr);
        // Status 1 is the failure status named in the usage text.
        return 1;
    }
    return std::nullopt;
}
