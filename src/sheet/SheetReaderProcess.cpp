#include "sheet/SheetReaderProcess.h"

#include "sheet/SheetMessages.h"
#include "sheet/SheetWire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::mutex settingsMutex;
QString programOverride;
SheetReaderProcess::Limits currentLimits;

// A test's request for a fault, honoured by the reader alone.
constexpr char kFaultVariable[] = "MOJIAN_SHEET_READER_FAULT";
// The reader's heap in huge pages where the kernel allows it: its batches and runs grow the heap
// by tens of MiB, which would otherwise take a page fault for every 4 KiB.
constexpr char kHeapInHugePages[] = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";

struct Pipe {
    int read = -1, write = -1;
    ~Pipe()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
};

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void startChild(int input, int output, const char* program, char* const argv[], char* const envp[],
    const SheetReaderProcess::Limits& limits, pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || null < 0 || ::dup2(null, 2) < 0)
        ::_exit(127);
    ::close_range(3, ~0U, 0);
    const rlimit memory { rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes) };
    const rlimit cpu { rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 2 };
    const rlimit none { 0, 0 };
    ::setrlimit(RLIMIT_AS, &memory);
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_CORE, &none);
    ::setrlimit(RLIMIT_FSIZE, &none);
    // Signals the parent ignores or blocks would otherwise stay so in the child.
    sigset_t all;
    sigemptyset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(program, argv, envp);
    ::_exit(127);
}

QString reasonForEnd(int status, bool killedForTime)
{
    if (killedForTime)
        return SheetMessages::readerTimedOut();
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The soft limit sends SIGXCPU, the hard one SIGKILL.
        if (signal == SIGXCPU || signal == SIGKILL)
            return SheetMessages::readerTimedOut();
        return SheetMessages::readerCrashed();
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == SheetReaderProcess::kExitOutOfMemory)
        return SheetMessages::readerOutOfMemory();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return SheetMessages::readerUnavailable();
    return SheetMessages::readerCrashed();
}

} // namespace

void SheetReaderProcess::setProgram(const QString& path)
{
    std::lock_guard lock(settingsMutex);
    programOverride = path;
}

QString SheetReaderProcess::program()
{
    std::lock_guard lock(settingsMutex);
    if (!programOverride.isEmpty())
        return programOverride;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mojian-sheet-reader");
}

void SheetReaderProcess::setLimits(const Limits& limits)
{
    std::lock_guard lock(settingsMutex);
    currentLimits = limits;
}

SheetReaderProcess::Limits SheetReaderProcess::limits()
{
    std::lock_guard lock(settingsMutex);
    return currentLimits;
}

Status SheetReaderProcess::read(int fd, CellSink& sink, const std::function<bool(int)>& progress, char textDelimiter)
{
    const QByteArray path = QFile::encodeName(program());
    if (::access(path.constData(), X_OK) != 0)
        return Status::failure(SheetMessages::readerUnavailable());
    const Limits limits = SheetReaderProcess::limits();

    // Everything the child needs is made before the fork.
    QByteArray fault = qgetenv(kFaultVariable);
    if (!fault.isEmpty())
        fault.prepend(QByteArray(kFaultVariable) + '=');
    QByteArray name("mojian-sheet-reader");
    QByteArray text("--text=");
    text.append(textDelimiter);
    char* argv[] = { name.data(), textDelimiter ? text.data() : nullptr, nullptr };
    // The child's whole environment: nothing of the program's own reaches it.
    QByteArray heap(kHeapInHugePages);
    char* envp[] = { heap.data(), fault.isEmpty() ? nullptr : fault.data(), nullptr };

    Pipe pipe;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Status::failure(SheetMessages::readerUnavailable());
    pipe.read = ends[0];
    pipe.write = ends[1];
    // A larger pipe lets the child run ahead by a few batches instead of waiting on every 64 KiB.
    ::fcntl(pipe.write, F_SETPIPE_SZ, 1 << 20);
    ::lseek(fd, 0, SEEK_SET);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return Status::failure(SheetMessages::readerUnavailable());
    if (child == 0)
        startChild(fd, pipe.write, path.constData(), argv, envp, limits, parent);
    ::close(pipe.write);
    pipe.write = -1;

    SheetWire::Reader wire;
    QElapsedTimer silence, lastTold;
    silence.start();
    lastTold.start();
    int told = -1;
    bool cancelled = false, killedForTime = false, ended = false;
    constexpr qsizetype kReadSize = 256 * 1024;
    while (wire.state() == SheetWire::Reader::State::Reading) {
        pollfd p { pipe.read, POLLIN, 0 };
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            // Read straight into the wire's buffer: the frames are taken where they land.
            const ssize_t n = ::read(pipe.read, wire.space(kReadSize), size_t(kReadSize));
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0) {
                ended = true;
                break;
            }
            silence.restart();
            wire.received(n, sink);
        } else if (silence.elapsed() > qint64(limits.silentSeconds) * 1000) {
            killedForTime = true;
            break;
        }
        // The caller hears of every step, and at least every tenth of a second so that a
        // cancel is noticed while the child is busy with one large part.
        if (progress && (wire.percent() != told || lastTold.elapsed() >= 100)) {
            told = wire.percent();
            lastTold.restart();
            if (!progress(told)) {
                cancelled = true;
                break;
            }
        }
    }
    const SheetWire::Reader::State state = wire.state();
    if (state != SheetWire::Reader::State::Finished || !ended)
        ::kill(child, SIGKILL); // done with it, whatever it was about to do
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }

    if (cancelled)
        return Status::failure(SheetMessages::cancelled());
    switch (state) {
    case SheetWire::Reader::State::Finished:
        return Status::success();
    case SheetWire::Reader::State::Failed:
        return Status::failure(wire.failure());
    case SheetWire::Reader::State::Garbled:
        return Status::failure(SheetMessages::readerGarbled());
    case SheetWire::Reader::State::Reading:
        break;
    }
    return Status::failure(reasonForEnd(status, killedForTime));
}
