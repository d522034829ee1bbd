/*
 * Backs up and restores a shared database by running the PostgreSQL client tools pg_dump and
 * pg_restore as child processes, and otherwise exports every template of the store into a folder
 * as template files. Both tools go through runTool. It finds the program on the search path, gives
 * it its own environment, waits up to ten minutes for it to finish, and turns a failure into a
 * Status that carries the tool's combined output. dump has pg_dump write to a scratch file beside
 * the target and puts that file in place only once the tool has succeeded. restoreDump hands an
 * existing archive file to pg_restore. exportAll writes one file per template and picks a distinct
 * name for each.
 */
#include "output/SharedBackup.h"

#include "output/TemplateFile.h"
#include "store/StoreFiles.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// How long a tool may take: a shared store of an office holds pictures, tens of megabytes.
constexpr int ToolTimeoutMs = 10 * 60 * 1000;

Status runTool(const QString& name, const QStringList& arguments, const QString& password)
{
    // An empty path means the tool was not found on the search path, so the call fails before any
    // process is started.
    const QString program = SharedBackup::tool(name);
    if (program.isEmpty())
        return Status::failure(QStringLiteral("%1 is not installed").arg(name));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    // libpq reads these variables: sslmode prefer tries SSL first and falls back to an unencrypted
    // connection, and a five-second connect timeout makes an unreachable server fail quickly
    // instead of running until the ten-minute limit.
    environment.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("prefer"));
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
    process.setProcessEnvironment(environment);
    // Standard error and standard output are merged, so the failure message below also carries the
    // tool's error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return Status::failure(QStringLiteral("%1 did not start: %2").arg(name, process.errorString()));
    // Closing the tool's input means anything it reads from standard input sees the end at once
    // instead of waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(ToolTimeoutMs)) {
        // After a timeout the process is killed and then waited for, so it has ended before the
        // QProcess object goes away.
        process.kill();
        process.waitForFinished();
        return Status::failure(QStringLiteral("%1 took too long and was stopped").arg(name));
    }
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    // A crash counts as a failure even when the exit code happens to be zero.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Status::failure(QStringLiteral("%1 failed: %2").arg(name, output));
    return Status::success();
}

} // namespace

QString SharedBackup::tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

bool SharedBackup::toolsInstalled()
{
    return !tool(QStringLiteral("pg_dump")).isEmpty() && !tool(QStringLiteral("pg_restore")).isEmpty();
}

QStringList SharedBackup::connectionArguments(const SharedLocation& where)
{
    // --no-password: a tool never stops to ask on a terminal the user does not see.
    return { QStringLiteral("--host=") + where.host, QStringLiteral("--port=") + QString::number(where.port),
        QStringLiteral("--username=") + where.user, QStringLiteral("--dbname=") + where.database,
        QStringLiteral("--no-password") };
}

Status SharedBackup::dump(const SharedLocation& where, const QString& password, const QString& file)
{
    // The scratch file sits beside the target so that StoreFiles::replace can put it in place
    // whole.
    Result<QString> scratch = StoreFiles::scratchBeside(file);
    if (!scratch)
        return scratch.status();
    QStringList arguments = connectionArguments(where);
    arguments << QStringLiteral("--format=custom") << QStringLiteral("--file=") + *scratch;
    Status st = runTool(QStringLiteral("pg_dump"), arguments, password);
    // The file is replaced only after pg_dump succeeded. On any failure the scratch file is
    // removed and the old archive stays as it was; the result of that removal is ignored so the
    // first error is the one reported.
    if (st)
        st = StoreFiles::replace(*scratch, file);
    if (!st)
        (void)StoreFiles::remove(*scratch);
    return st;
}

Status SharedBackup::restoreDump(const SharedLocation& where, const QString& password, const QString& file)
{
    if (!QFileInfo(file).isFile())
        return Status::failure(QStringLiteral("%1 is not a file").arg(file));
    QStringList arguments = connectionArguments(where);
    // "--" ends the options: a file name that begins with "-" stays a file name.
    arguments << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
              << QStringLiteral("--exit-on-error") << QStringLiteral("--no-owner") << QStringLiteral("--")
              << file;
    // With --clean and --if-exists, existing objects are dropped before they are recreated, and no
    // error is raised when they are absent. --single-transaction together with --exit-on-error
    // rolls the whole restore back at the first error. --no-owner leaves the restored objects
    // owned by the connecting user.
    return runTool(QStringLiteral("pg_restore"), arguments, password);
}

Result<int> SharedBackup::exportAll(TemplateStore& store, const QString& folder)
{
    const Result<QList<TemplateListEntry>> list = store.listTemplates();
    if (!list)
        return list.status();
    const QDir dir(folder);
    // The folder must already exist; it is never created here.
    if (!dir.exists())
        return Result<int>::failure(QStringLiteral("%1 is not a folder").arg(folder));
    QStringList used;
    for (const TemplateListEntry& entry : *list) {
        QString name = TemplateFile::suggestedName(entry.name);
        const QString stem = QFileInfo(name).completeBaseName();
        // A name already taken, either earlier in this run or by a file already in the folder,
        // gets a number: a second template named 奖状 becomes 奖状（2）.mjt, then 奖状（3）.mjt. Existing
        // files are therefore never overwritten.
        for (int n = 2; used.contains(name) || dir.exists(name); ++n)
            name = QStringLiteral("%1（%2）.%3").arg(stem).arg(n).arg(TemplateFile::suffix());
        used << name;
        // The first failed export stops the loop. Files already written stay in the folder, and
        // the message names the template that failed.
        if (Status st = TemplateFile::exportTo(store, entry.id, dir.filePath(name)); !st)
            return Result<int>::failure(QStringLiteral("%1: %2").arg(entry.name, st.error()));
    }
    // The count is the whole list, since any failure has already returned.
    return int(list->size());
}
