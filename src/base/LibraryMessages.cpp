/*
 * Sends Qt messages of the qt.gui.imageio categories to a log file, and every other message, fatal
 * ones included, to the handler installed before; a mutex serialises writes from any thread.
 */
#include "base/LibraryMessages.h"

#include "base/AppPaths.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {
constexpr qint64 kLogBytes = 1 << 20;
QtMessageHandler previous = nullptr;
QMutex lock;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only the first 14 bytes are compared, so every category beginning qt.gui.imageio counts.
    const bool fromLibrary = context.category && qstrncmp(context.category, "qt.gui.imageio", 14) == 0;
    if (!fromLibrary || type == QtFatalMsg) {
        if (previous)
            previous(type, context, text);
        return;
    }
    const QMutexLocker locked(&lock);
    QFile log(LibraryMessages::logFile());
    // Once the file is past 1 MiB, it is truncated and starts over.
    const bool fresh = log.size() > kLogBytes;
    if (log.open(QIODevice::WriteOnly | (fresh ? QIODevice::Truncate : QIODevice::Append)))
        log.write((QString::fromLatin1(context.category) + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8());
}
}

void LibraryMessages::capture()
{
    const QtMessageHandler was = qInstallMessageHandler(handle);
    // A second capture() must not record handle as its own predecessor, or the handler would call
    // itself.
    if (was != handle)
        previous = was;
}

QString LibraryMessages::logFile()
{
    return AppPaths::tmpFolder() + QStringLiteral("library-messages.log");
}
