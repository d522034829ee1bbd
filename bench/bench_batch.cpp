// The command line as a script runs it: mojian-batch started as its own process on a program
// folder holding the typical certificate (238 × 170 mm, landscape) and a list of rows. Prints,
// for the whole process (its start-up included) and per file:
//   - one PDF file per row (`pdf --per-row`): files per second and processor time per file;
//   - the start of a run: the processor time of a one-certificate export, what every shard of a
//     batch split over several runs pays before its first certificate.
//   build/bench/bench_batch [rows] [perrow|start|all]
#include "TypicalCertificate.h"
#include "base/AppPaths.h"
#include "layout/BuiltInPicture.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// Processor time of the finished children so far, in milliseconds.
double childrenMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    QString err;
};

Run batch(const QString& folder, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    const double before = childrenMs();
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral(MOJIAN_BATCH),
        QStringList { QStringLiteral("--program-folder"), folder, QStringLiteral("--quiet") } + args);
    Run r;
    r.ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.wallMs = double(timer.nsecsElapsed()) / 1e6;
    r.cpuMs = childrenMs() - before;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The typical certificate stored as template MB001 in the program folder's database.
bool storeTemplate(const QString& background)
{
    if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()))
        return false;
    TemplateStore store;
    if (!store.openDefault())
        return false;
    Certificate c = TypicalCertificate::make(background);
    c.page.name = QStringLiteral("毕业证书");
    c.page.paperType = QStringLiteral("自定义");
    c.page.orientation = QStringLiteral("横向");
    const QString id = c.page.id;
    bool ok = store.addTemplate(c.page).ok();
    for (MainTextItem m : c.mainTexts)
        ok = ok && (m.templateId = id, store.addItem(m).ok());
    for (PositionedTextItem p : c.positionedTexts)
        ok = ok && (p.templateId = id, store.addItem(p).ok());
    for (PictureItem s : c.pictures)
        ok = ok && (s.templateId = id, store.addItem(s).ok());
    for (QrItem q : c.qrCodes)
        ok = ok && (q.templateId = id, q.name = QStringLiteral("编号"), store.addItem(q).ok());
    return ok;
}

bool writeRows(const QString& file, int rows)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "姓名,编号\n";
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("学员%1,NO-%2\n").arg(i + 1).arg(i + 1, 6, 10, QLatin1Char('0')).toUtf8();
    return f.write(text) == text.size();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the certificate's seal is painted with QPainter
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const QString only = argc > 2 && QLatin1String(argv[2]) != QLatin1String("all") ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto wanted = [&](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("程序"));
    for (const char* sub : { "data", "ini", "tmp", "out" })
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
    AppPaths::setProgramFolder(folder);
    const QString background = dir.filePath(QStringLiteral("背景.jpg"));
    const QString list = dir.filePath(QStringLiteral("名单.csv"));
    if (!BuiltInPicture::image().save(background, "JPG") || !storeTemplate(background) || !writeRows(list, rows)) {
        std::printf("failed: cannot set up the program folder in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const QStringList sheet { QStringLiteral("--sheet"), list, QStringLiteral("--header-row"), QStringLiteral("1") };

    // What a run costs before its first certificate: one certificate exported, a few times.
    std::vector<double> startCpu;
    std::vector<double> startWall;
    if (wanted("start") || wanted("perrow")) {
        for (int i = 0; i < 3; ++i) {
            const Run r = batch(folder,
                QStringList { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB001"),
                    QStringLiteral("--out"), folder + QStringLiteral("/out/one"), QStringLiteral("--rows"),
                    QStringLiteral("2") }
                    + sheet);
            if (!r.ok) {
                std::printf("failed: one-certificate export: %s\n", qPrintable(r.err));
                return 1;
            }
            startCpu.push_back(r.cpuMs);
            startWall.push_back(r.wallMs);
        }
        std::printf("start of a run, one certificate exported: %.0f ms processor time, %.0f ms wall\n",
            median(startCpu), median(startWall));
    }
    if (wanted("perrow")) {
        const QString target = folder + QStringLiteral("/out/each/证书.pdf");
        QDir().mkpath(folder + QStringLiteral("/out/each"));
        const Run r = batch(folder,
            QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB001"),
                QStringLiteral("--out"), target, QStringLiteral("--per-row") }
                + sheet);
        const int files = int(QDir(folder + QStringLiteral("/out/each")).entryList(QDir::Files).size());
        if (!r.ok || files != rows) {
            std::printf("failed: pdf --per-row wrote %d of %d files: %s\n", files, rows, qPrintable(r.err));
            return 1;
        }
        std::printf("pdf --per-row, %d files: %.0f ms wall, %.1f files/s, %.2f ms processor time per file "
                    "(%.2f ms without the run's start)\n",
            files, r.wallMs, files * 1000.0 / r.wallMs, r.cpuMs / files, (r.cpuMs - median(startCpu)) / files);
    }
    return 0;
}
