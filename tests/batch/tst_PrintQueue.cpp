#include "../output/OutputTestSupport.h"
#include "../render/RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/AppPaths.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace OutputTest;

// mojian-batch print through a real PDF printer: a CUPS scheduler of the test's own (started by
// scripts/pdf-printer.sh, reached through its socket only) whose cups-pdf queue turns every job
// into a PDF file, as a printer driver would turn it into paper. What came out is judged by
// poppler: how many files (one job per certificate), their pages, the paper's size, which row
// each one holds, and where a character landed on the paper.
class TestPrintQueue : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    QTemporaryDir m_cups { QDir::tempPath() + QStringLiteral("/mojian-cups-XXXXXX") };
    QString m_socket;
    QString m_queue;
    bool m_started = false;

    static QString script() { return QStringLiteral(MOJIAN_SOURCE_DIR "/scripts/pdf-printer.sh"); }
    QString outFolder() const { return m_cups.path() + QStringLiteral("/out"); }

    // A command that may not hang the test: it is ended when it outlasts seconds.
    static QProcess* started(QProcess& p, const QString& program, const QStringList& args,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        p.setProcessEnvironment(env);
        p.start(program, args);
        return &p;
    }
    static bool finished(QProcess& p, int seconds)
    {
        if (p.waitForFinished(seconds * 1000))
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        p.kill();
        p.waitForFinished(5000);
        return false;
    }

    // The jobs the scheduler still holds (lpstat -o prints one line each).
    int pendingJobs() const
    {
        QProcess p;
        started(p, QStringLiteral("lpstat"), { QStringLiteral("-h"), m_socket, QStringLiteral("-o") });
        if (!finished(p, 10))
            return -1;
        return int(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    }

    // The printed files in the order of their jobs (cups-pdf ends each name with -job_<number>).
    QStringList printedFiles() const
    {
        QList<std::pair<int, QString>> jobs;
        const QRegularExpression number(QStringLiteral("-job_(\\d+)\\.pdf$"));
        for (const QFileInfo& f : QDir(outFolder()).entryInfoList({ QStringLiteral("*.pdf") }, QDir::Files)) {
            const auto m = number.match(f.fileName());
            if (m.hasMatch())
                jobs.append({ m.captured(1).toInt(), f.filePath() });
        }
        std::sort(jobs.begin(), jobs.end());
        QStringList files;
        for (const auto& job : jobs)
            files << job.second;
        return files;
    }

private slots:
    void initTestCase()
    {
        for (const char* tool : { "pdfinfo", "pdftoppm", "lpstat" })
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs it").arg(tool)));
        QVERIFY(m_cups.isValid());
        QProcess start;
        started(start, QStringLiteral("bash"), { script(), QStringLiteral("start"), m_cups.path() });
        const bool ok = finished(start, 60);
        m_started = true; // whatever came of it, cleanupTestCase stops what may run
        QVERIFY2(ok, qPrintable(QStringLiteral("the PDF printer did not start: ") + start.readAllStandardError()));
        const QStringList lines = QString::fromUtf8(start.readAllStandardOutput()).split(QLatin1Char('\n'));
        m_socket = lines.value(0);
        m_queue = lines.value(1);
        QVERIFY2(!m_socket.isEmpty() && !m_queue.isEmpty(), "the printer script named no socket and queue");

        m_folder = std::make_unique<TempProgramFolder>();
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        TemplateRecord t = RenderKit::page(238, 170);
        t.id = QStringLiteral("MB01");
        t.paperType = QStringLiteral("自定义");
        t.orientation = QStringLiteral("横向");
        QVERIFY(store.addTemplate(t).ok());
        PositionedTextItem mark = RenderKit::positioned(QStringLiteral("QT01"), QStringLiteral("口"), 30, 40, 60, 24);
        mark.templateId = t.id;
        mark.name = QStringLiteral("记号");
        mark.font = QStringLiteral("Noto Serif CJK SC");
        QVERIFY(store.addItem(mark).ok());
        QrItem qr = RenderKit::qr(QStringLiteral("EW01"), QStringLiteral("{编号}"), 150, 60, 60);
        qr.templateId = t.id;
        qr.name = QStringLiteral("编号");
        QVERIFY(store.addItem(qr).ok());
        store.close();
    }

    void cleanupTestCase()
    {
        if (m_started) {
            QProcess stop;
            started(stop, QStringLiteral("bash"), { script(), QStringLiteral("stop"), m_cups.path() });
            finished(stop, 30);
        }
        m_folder.reset();
    }

    void threeRowsAreThreeJobsOnTheirPaper()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), m_socket);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess print;
        started(print, QStringLiteral(MOJIAN_PROGRAM_FOLDER "/mojian-batch"),
            { QStringLiteral("--program-folder"), m_folder->path(), QStringLiteral("print"), QStringLiteral("--template"),
                QStringLiteral("MB01"), QStringLiteral("--sheet"), QStringLiteral(MOJIAN_FIXTURES "/output_three_rows.xlsx"),
                QStringLiteral("--header-row"), QStringLiteral("1"), QStringLiteral("--printer"), m_queue },
            env);
        QVERIFY2(finished(print, 120), qPrintable(print.readAllStandardError()));
        QCOMPARE(QString::fromUtf8(print.readAllStandardOutput()), QStringLiteral("已打印 3 张\n"));

        // The scheduler works on after the command has handed its jobs over.
        QTRY_VERIFY_WITH_TIMEOUT(pendingJobs() == 0 && printedFiles().size() >= 3, 90000);
        const QStringList files = printedFiles();
        QCOMPARE(files.size(), 3);

        const QStringList numbers { QStringLiteral("NO-2024-001"), QStringLiteral("NO-2024-002"),
            QStringLiteral("NO-2024-003") };
        constexpr int Dpi = 300;
        constexpr double K = Dpi / 25.4;
        for (int i = 0; i < files.size(); ++i) {
            const PdfInfo info = pdfInfo(files[i]);
            QCOMPARE(info.pages, 1);
            // A landscape certificate goes through the printer as the stock is fed: 170 mm
            // wide, 238 mm long (482 × 675 pt; the PDF printer keeps whole points), the
            // certificate turned a quarter turn counter-clockwise on it.
            QVERIFY2(std::abs(info.widthPt - 481.9) < 1.5 && std::abs(info.heightPt - 674.6) < 1.5,
                qPrintable(QStringLiteral("%1 x %2 pt").arg(info.widthPt).arg(info.heightPt)));
            const QImage paper = rasterise(files[i], Dpi, m_cups.path());
            QVERIFY(!paper.isNull());
            QCOMPARE(decodeQr(paper), numbers[i]);

            // "口" of 24 pt at (30, 40) mm on the certificate: its character box's top at 40 mm, the
            // baseline 0.88 of the box lower. On the paper the certificate's x runs upwards and its
            // y to the right; CUPS asks for the paper in whole points (481 × 674) and centres the
            // 170 × 238 mm page on it, so (x, y) lands at (y + dx, 238 − x + dy).
            const double em = RenderKit::mmOfPoints(24);
            const QRectF ink = RenderKit::glyphInk(
                QStringLiteral("Noto Serif CJK SC"), QStringLiteral("口"), 24, 30, 40 + 0.88 * em);
            QVERIFY(!ink.isEmpty());
            const double dx = (info.widthPt * 25.4 / 72 - 170) / 2, dy = (info.heightPt * 25.4 / 72 - 238) / 2;
            const QPointF centre(ink.center().y() + dx, 238 - ink.center().x() + dy);
            const QSizeF size(ink.height(), ink.width());
            const QRectF expected(centre - QPointF(size.width(), size.height()) / 2, size);
            const RenderKit::Ink found
                = RenderKit::measure(paper, K, expected.adjusted(-3, -3, 3, 3));
            QVERIFY2(!found.isEmpty(), "nothing printed where the character belongs");
            // The way through PostScript and back draws the strokes a little thinner: the
            // character is judged by its centre (0.15 mm) and its size (0.3 mm).
            const QString where = RenderKit::inkAgainst(found.edges, expected);
            QVERIFY2(QLineF(found.edges.center(), centre).length() < 0.15, qPrintable(where));
            QVERIFY2(std::abs(found.edges.width() - size.width()) < 0.3, qPrintable(where));
            QVERIFY2(std::abs(found.edges.height() - size.height()) < 0.3, qPrintable(where));
        }
    }
};

MOJIAN_TEST(TestPrintQueue)
#include "tst_PrintQueue.moc"
