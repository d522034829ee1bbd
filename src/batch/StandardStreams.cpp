/*
 * Moves standard input into a file and a finished PDF out to standard output, through one
 * temporary folder that makeFolder creates on first use and that goes away with the object.
 * saveInput reads stdin in chunks of 1 MiB, picks the suffix from the first chunk and writes every
 * chunk to the file. outputFile only names a PDF path in the same folder, which the caller fills
 * before copyToOutput streams it out.
 */
#include "batch/StandardStreams.h"

#include "batch/Console.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace {
const QString kNoTemporary = QStringLiteral("无法创建临时文件，请检查临时文件夹是否可以写入！");
}

Status StandardStreams::makeFolder()
{
    // The folder is made only once, so saveInput and outputFile put their files in the same
    // folder.
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("mojian-batch-XXXXXX")));
    return m_folder->isValid() ? Status::success() : Status::failure(kNoTemporary);
}

Result<QString> StandardStreams::saveInput()
{
    if (Status made = makeFolder(); !made)
        return made;
    // Read with the system call: a pipe delivers in pieces, and only end of file (0) ends it.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    const auto readSome = [&chunk]() -> qsizetype {
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, chunk.data(), std::size_t(chunk.size()));
            // Retries only a read cut short by a signal; otherwise returns the byte count, 0 at
            // end of file, or -1.
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
    const QString unreadable = QStringLiteral("无法读取标准输入！");
    qsizetype n = readSome();
    if (n < 0)
        return Result<QString>::failure(unreadable);
    // Only the first chunk is examined; an empty input (n is 0) matches no signature and is saved
    // as .csv.
    const QByteArray head = chunk.left(n);
    const bool workbook = head.startsWith("PK\x03\x04") || head.startsWith("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1");
    // The name only says "text" or not: the workbook readers go by the signature.
    const QString file = m_folder->filePath(workbook ? QStringLiteral("标准输入.xlsx") : QStringLiteral("标准输入.csv"));
    QFile saved(file);
    if (!saved.open(QIODevice::WriteOnly))
        return Result<QString>::failure(kNoTemporary);
    for (; n > 0; n = readSome()) {
        if (saved.write(chunk.constData(), n) != n)
            return Result<QString>::failure(kNoTemporary);
    }
    if (n < 0)
        return Result<QString>::failure(unreadable);
    if (!saved.flush())
        return Result<QString>::failure(kNoTemporary);
    return file;
}

Result<QString> StandardStreams::outputFile()
{
    if (Status made = makeFolder(); !made)
        return made;
    return m_folder->filePath(QStringLiteral("标准输出.pdf"));
}

bool StandardStreams::copyToOutput(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        // An empty read before the end means the file could not be read.
        if (chunk.isEmpty())
            return false;
        Console::outBytes(chunk);
        if (!Console::outFailure().isEmpty())
            return true; // reported once, at the end
    }
    return true;
}
