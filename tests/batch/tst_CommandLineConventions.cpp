/*
 * Runs both built programs as child processes against a throwaway program folder and checks, from
 * outside, the conventions a script depends on: exit statuses, what goes to standard output versus
 * standard error, and exact message texts. initTestCase must run first, because it creates the
 * database in the temporary program folder and stores the two templates and the one text item that
 * later batch calls read. run starts a program with no display variables, working in the scratch
 * folder. batchRun adds the program-folder option so each call sees that store. Each Run holds the
 * exit code, the raw standard output and the decoded standard error for the assertions.
 */
#include "../output/OutputTestSupport.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/AppPaths.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace OutputTest;

// The conventions a script relies on, for both programs: --version and --help, standard input
// and output as files ("-"), a failed write on standard output, progress that suits a pipe,
// JSON listings, and short usage errors.
class TestCommandLineConventions : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 when the process outlasts the wait or does not exit normally, so a hang or a
        // crash can never pass as success or as a usage error.
        int status = -1;
        // Kept as raw bytes because some commands write JSON or PDF data here, and runs are
        // compared byte for byte.
        QByteArray out;
        QString err;
    };

    // Created in initTestCase and released in cleanupTestCase; batchRun dereferences it, so batch
    // calls rely on initTestCase having run.
    std::unique_ptr<TempProgramFolder> m_folder;
    // Working directory of every child process, so a file wrongly created under a relative name
    // such as "-" would show up here and be caught.
    QTemporaryDir m_scratch;

    // The paths come from compile-time definitions, so the tests drive the built programs and
    // fixtures wherever the build places them.
    static QString batch() { return QStringLiteral(MOJIAN_PROGRAM_FOLDER "/mojian-batch"); }
    static QString window() { return QStringLiteral(MOJIAN_PROGRAM_FOLDER "/mojian"); }
    static QString fixture(const char* name) { return QStringLiteral(MOJIAN_FIXTURES "/") + QString::fromUtf8(name); }
    QString scratch(const QString& name) const { return m_scratch.filePath(name); }

    // program with args in the scratch folder, without a display; stdin from a file when given,
    // stdout into a file when given.
    Run run(const QString& program, const QStringList& args, const QString& input = {}, const QString& output = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing every display variable puts the window program on a machine without a display,
        // which both the version/help check and the no-display check depend on.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_scratch.path());
        // A file given here becomes the child's standard input, which is how a "-" workbook
        // argument receives its bytes.
        if (!input.isEmpty())
            p.setStandardInputFile(input);
        // Redirecting to a file lets PDF output be inspected as a file, and lets /dev/full give a
        // standard output on which every write fails; r.out is then empty.
        if (!output.isEmpty())
            p.setStandardOutputFile(output);
        p.start(program, args);
        Run r;
        // Two-minute cap; on timeout the default Run, with status -1 and no output, is returned.
        if (!p.waitForFinished(120000))
            return r;
        // A crash maps to -1 rather than a signal-derived code, so only a real exit code can match
        // the expected 0, 1 or 2.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    Run batchRun(const QStringList& args, const QString& input = {}, const QString& output = {}) const
    {
        // The program-folder option goes before the command and its arguments, the same order the
        // usage lines checked below show.
        return run(batch(), QStringList { QStringLiteral("--program-folder"), m_folder->path() } + args, input, output);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        m_folder = std::make_unique<TempProgramFolder>();
        // The database has to exist in the temporary folder before the store can open it; later
        // batch runs reach the same file through --program-folder.
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        TemplateRecord t;
        // MB01 is the template used by every pdf, export and proof call; its text item's content
        // names the 姓名 column that the fixture sheets carry.
        t.id = QStringLiteral("MB01");
        t.name = QStringLiteral("毕业证书");
        t.paperType = QStringLiteral("自定义");
        t.printWidth = 238;
        t.printHeight = 170;
        t.orientation = QStringLiteral("横向");
        t.layout = QStringLiteral("横排");
        t.alignment = QStringLiteral("左对齐");
        t.contentWidth = 120;
        QVERIFY(store.addTemplate(t).ok());
        // MB02 copies MB01, but its name holds a tab, a double quote and a newline, all of which
        // must be escaped in JSON; listingsAsJson reads the name back unchanged.
        TemplateRecord odd = t;
        odd.id = QStringLiteral("MB02");
        odd.name = QStringLiteral("甲\t乙\"丙\n丁");
        QVERIFY(store.addTemplate(odd).ok());
        MainTextItem text;
        text.id = QStringLiteral("ZT01");
        text.templateId = t.id;
        text.name = QStringLiteral("姓名");
        text.content = QStringLiteral("{姓名} 同学");
        text.fontSize = 20;
        QVERIFY(store.addItem(text).ok());
    }

    void cleanupTestCase() { m_folder.reset(); }

    void versionAndHelpOfBothPrograms()
    {
        // Anchored at both ends: program name, one space, a three-part numeric version and one
        // newline, with nothing else before or after.
        const QRegularExpression version(QStringLiteral("^(mojian|mojian-batch) \\d+\\.\\d+\\.\\d+\\n$"));
        const Run batchVersion = run(batch(), { QStringLiteral("--version") });
        QCOMPARE(batchVersion.status, 0);
        QVERIFY2(QString::fromUtf8(batchVersion.out).startsWith(QStringLiteral("mojian-batch ")),
            batchVersion.out.constData());
        QVERIFY(version.match(QString::fromUtf8(batchVersion.out)).hasMatch());
        // /dev/full accepts the redirection but fails every write, so status 1 shows that a failed
        // write of the version line is noticed; the check is skipped where the device does not
        // exist.
        if (QFileInfo::exists(QStringLiteral("/dev/full")))
            QCOMPARE(run(batch(), { QStringLiteral("--version") }, {}, QStringLiteral("/dev/full")).status, 1);

        // The window program answers without a display, and never opens a window for these.
        const Run windowVersion = run(window(), { QStringLiteral("--version") });
        QCOMPARE(windowVersion.status, 0);
        // Compares everything after the first space, so both programs must report the same
        // version.
        QCOMPARE(QString::fromUtf8(windowVersion.out).section(QLatin1Char(' '), 1),
            QString::fromUtf8(batchVersion.out).section(QLatin1Char(' '), 1));
        QVERIFY(QString::fromUtf8(windowVersion.out).startsWith(QStringLiteral("mojian ")));
        const Run help = run(window(), { QStringLiteral("--help") });
        QCOMPARE(help.status, 0);
        // Help goes to standard output with exit 0 and an empty standard error, the opposite of
        // the usage errors checked further down.
        QVERIFY2(help.out.startsWith("usage: mojian [--program-folder DIR] [--screenshot FILE]\n"), help.out.constData());
        QVERIFY(help.out.contains("--version"));
        QVERIFY(help.err.isEmpty());
    }

    // Without a display the window program says so and fails, instead of Qt's abort (134).
    void windowWithoutDisplaySaysSo()
    {
        // No arguments and no display. Because run reports a crash as -1, status 1 proves an
        // orderly exit.
        const Run r = run(window(), {});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("没有可用的图形显示")), qPrintable(r.err));
        // The message must also point to the batch program as the way to work without a display.
        QVERIFY(r.err.contains(QStringLiteral("mojian-batch")));
    }

    // A listing that cannot be written is a failure, whatever else went well.
    void writeErrorOnStandardOutputFails_data()
    {
        // Each row is a command that writes to standard output: a plain listing, a JSON listing, a
        // sheet listing, and a PDF sent to "-".
        QTest::addColumn<QStringList>("args");
        QTest::newRow("templates") << QStringList { QStringLiteral("templates") };
        QTest::newRow("templates --json") << QStringList { QStringLiteral("templates"), QStringLiteral("--json") };
        QTest::newRow("sheet") << QStringList { QStringLiteral("sheet"), fixture("output_three_rows.xlsx"),
            QStringLiteral("--header-row"), QStringLiteral("1") };
        QTest::newRow("pdf to standard output")
            << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                   QStringLiteral("--out"), QStringLiteral("-") };
    }

    void writeErrorOnStandardOutputFails()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QFETCH(QStringList, args);
        // Standard output is /dev/full, and every row must end with status 1 and the write-error
        // message prefix on standard error.
        const Run r = batchRun(args, {}, QStringLiteral("/dev/full"));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("mojian-batch: 无法写入标准输出：")), qPrintable(r.err));
    }

    // On a pipe: at most one line per whole percent, the last one at 100 %; --quiet: none.
    void progressOnAPipeIsOneLinePerPercent()
    {
        // Exporting 200 rows writes 200 files; the output path is left off here and appended per
        // run, so each run writes into its own folder.
        const QStringList args { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
            QStringLiteral("--sheet"), fixture("output_200_rows.xlsx"), QStringLiteral("--header-row"),
            QStringLiteral("1"), QStringLiteral("--size"), QStringLiteral("60x43"), QStringLiteral("--out") };
        const Run r = batchRun(args + QStringList { scratch(QStringLiteral("进度")) });
        QCOMPARE(r.status, 0);
        // Standard error is a pipe here, not a terminal, so progress comes as separate lines;
        // empty pieces are dropped before counting.
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With 200 rows each row is half a percent, so there are 100 whole percents; one line
        // each, with room for one extra line, gives 100 or 101.
        QVERIFY2(lines.size() >= 100 && lines.size() <= 101, qPrintable(QString::number(lines.size())));
        QSet<QString> percents;
        for (const QString& line : lines) {
            QVERIFY2(line.startsWith(QStringLiteral("导出 ")) && line.endsWith(QLatin1Char('%')), qPrintable(line));
            // The last space-separated field is the percent. A set of them as large as the list of
            // lines proves that no percent was printed twice.
            percents.insert(line.section(QLatin1Char(' '), -1));
        }
        QCOMPARE(percents.size(), lines.size());
        QVERIFY2(lines.last().startsWith(QStringLiteral("导出 200/200")) && lines.last().endsWith(QStringLiteral(" 100%")),
            qPrintable(lines.last()));
        QCOMPARE(r.out.count('\n'), 200); // the files written, one a line

        // --quiet is tried both before the command and after its options, so its position must not
        // matter. Each run writes to a fresh folder and still lists its 200 files on standard
        // output.
        const Run before = batchRun(QStringList { QStringLiteral("--quiet") } + args
            + QStringList { scratch(QStringLiteral("静默 一")) });
        const Run after = batchRun(args + QStringList { scratch(QStringLiteral("静默 二")), QStringLiteral("--quiet") });
        for (const Run& silent : { before, after }) {
            QCOMPARE(silent.status, 0);
            QVERIFY2(silent.err.isEmpty(), qPrintable(silent.err));
            QCOMPARE(silent.out.count('\n'), 200);
        }
    }

    // "-": the workbook from standard input (any kind, told by its content), the PDF to
    // standard output, and no file named "-".
    void standardInputAndOutputAsFiles()
    {
        // The listing read from the named file is the reference that the standard-input runs must
        // match byte for byte.
        const Run fromFile = batchRun({ QStringLiteral("sheet"), fixture("output_three_rows.xlsx"),
            QStringLiteral("--header-row"), QStringLiteral("1") });
        QCOMPARE(fromFile.status, 0);
        // The same workbook fed through standard input as "-", with no file name to reveal its
        // kind.
        const Run fromInput = batchRun({ QStringLiteral("sheet"), QStringLiteral("-"), QStringLiteral("--header-row"),
                                           QStringLiteral("1") },
            fixture("output_three_rows.xlsx"));
        QCOMPARE(fromInput.status, 0);
        QCOMPARE(fromInput.out, fromFile.out);
        const QString csv = scratch(QStringLiteral("名单.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Same header and three rows as the xlsx fixture, so this CSV on standard input must be
        // recognised from its bytes and yield an identical listing.
        f.write("编号,姓名\nNO-2024-001,张三\nNO-2024-002,李四\nNO-2024-003,王五\n");
        f.close();
        const Run csvInput = batchRun(
            { QStringLiteral("sheet"), QStringLiteral("-"), QStringLiteral("--header-row"), QStringLiteral("1") }, csv);
        QCOMPARE(csvInput.status, 0);
        QCOMPARE(csvInput.out, fromFile.out);

        const QString pdf = scratch(QStringLiteral("标准输出.pdf"));
        // Both ends are "-": the workbook comes in on standard input and the PDF leaves on
        // standard output into the file pdf, while --quiet keeps progress off standard error.
        const Run both = batchRun({ QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                                      QStringLiteral("--sheet"), QStringLiteral("-"), QStringLiteral("--header-row"),
                                      QStringLiteral("1"), QStringLiteral("--out"), QStringLiteral("-"),
                                      QStringLiteral("--quiet") },
            fixture("output_three_rows.xlsx"), pdf);
        QVERIFY2(both.status == 0, qPrintable(both.err));
        // Three rows make three pages, and text from the third row must be present.
        QCOMPARE(pdfInfo(pdf).pages, 3);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("王五")));
        // A file literally named "-" in the child's working directory would mean "-" had been
        // treated as a path.
        QVERIFY(!QFileInfo::exists(scratch(QStringLiteral("-"))));
        // The proof sheet goes to standard output the same way.
        const QString proof = scratch(QStringLiteral("校对单.pdf"));
        const Run proofRun = batchRun({ QStringLiteral("proof"), QStringLiteral("--template"), QStringLiteral("MB01"),
                                          QStringLiteral("--sheet"), fixture("output_three_rows.xlsx"),
                                          QStringLiteral("--header-row"), QStringLiteral("1"), QStringLiteral("--out"),
                                          QStringLiteral("-") },
            {}, proof);
        QVERIFY2(proofRun.status == 0, qPrintable(proofRun.err));
        QCOMPARE(pdfInfo(proof).pages, 1);
        QVERIFY(pdfText(proof).contains(QStringLiteral("王五")));
        QVERIFY(!QFileInfo::exists(scratch(QStringLiteral("-"))));
        // Also checked relative to the test's own working directory, not only the child's.
        QVERIFY(!QFileInfo::exists(QStringLiteral("-")));
        // Nothing of the workbook or the PDF is left in the temporary folder.
        const QStringList left = QDir::temp().entryList({ QStringLiteral("mojian-batch-*") }, QDir::Dirs);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }

    void listingsAsJson()
    {
        const Run templates = batchRun({ QStringLiteral("templates"), QStringLiteral("--json") });
        QCOMPARE(templates.status, 0);
        QJsonParseError error;
        const QJsonDocument list = QJsonDocument::fromJson(templates.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        // Exactly the two templates stored in initTestCase, MB01 first, then MB02.
        QCOMPARE(list.array().size(), 2);
        QCOMPARE(list.array()[0].toObject()[QStringLiteral("id")].toString(), QStringLiteral("MB01"));
        QCOMPARE(list.array()[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("毕业证书"));
        // The tab, the quote and the newline must survive JSON encoding and decoding unchanged.
        QCOMPARE(list.array()[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("甲\t乙\"丙\n丁"));

        const Run sheet = batchRun({ QStringLiteral("sheet"), fixture("output_three_rows.xlsx"),
            QStringLiteral("--header-row"), QStringLiteral("1"), QStringLiteral("--json") });
        QCOMPARE(sheet.status, 0);
        // The sheet listing is a single object holding a columns array and a rows array of objects
        // with row and values.
        const QJsonObject rows = QJsonDocument::fromJson(sheet.out, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(rows[QStringLiteral("columns")].toArray(),
            (QJsonArray { QStringLiteral("编号"), QStringLiteral("姓名") }));
        const QJsonArray data = rows[QStringLiteral("rows")].toArray();
        QCOMPARE(data.size(), 3);
        // Row numbers are the workbook's own: with the header on row 1, the three data rows are 2,
        // 3 and 4, so the third reports 4.
        QCOMPARE(data[2].toObject()[QStringLiteral("row")].toInt(), 4);
        QCOMPARE(data[2].toObject()[QStringLiteral("values")].toArray(),
            (QJsonArray { QStringLiteral("NO-2024-003"), QStringLiteral("王五") }));
    }

    // A refused call: the reason, the usage line of the command it names, and where to read more.
    void usageErrorIsShort_data()
    {
        // why is the reason that follows the "mojian-batch: " prefix; usage is the expected start
        // of the second line.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("usage"); // empty: no command named
        const QStringList exportTo { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01") };
        // Without a command there is no command usage to show, so this row and the next expect
        // only two lines.
        QTest::newRow("no command") << QStringList {} << QStringLiteral("no command given") << QString();
        QTest::newRow("unknown option") << QStringList { QStringLiteral("--colour") }
                                        << QStringLiteral("unknown option here: --colour") << QString();
        QTest::newRow("export without --out")
            << exportTo << QStringLiteral("--out is required")
            << QStringLiteral("usage: mojian-batch [--program-folder DIR] export --template ID --out DIR ");
        // --out is present here, so the refusal comes from its value "-" and not from the
        // missing-option check.
        QTest::newRow("export to standard output")
            << (exportTo + QStringList { QStringLiteral("--out"), QStringLiteral("-") })
            << QStringLiteral("export writes one file per row: --out - is for pdf only")
            << QStringLiteral("usage: mojian-batch [--program-folder DIR] export ");
        QTest::newRow("one PDF per row to standard output")
            << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                   QStringLiteral("--out"), QStringLiteral("-"), QStringLiteral("--per-row") }
            << QStringLiteral("--per-row and --out - exclude each other")
            << QStringLiteral("usage: mojian-batch [--program-folder DIR] pdf ");
        // --json is refused on export as an unknown option, yet the usage line still names export.
        QTest::newRow("json where there is no listing")
            << (exportTo + QStringList { QStringLiteral("--out"), scratch(QStringLiteral("不写")), QStringLiteral("--json") })
            << QStringLiteral("unknown option here: --json")
            << QStringLiteral("usage: mojian-batch [--program-folder DIR] export ");
    }

    void usageErrorIsShort()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        QFETCH(QString, usage);
        const Run r = batchRun(args);
        // Exit 2 marks a refused call, apart from a failed run (1) and success (0).
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // For example, "no command" expects the reason and the help pointer, 2 lines, while
        // "export without --out" adds the export usage line for 3.
        QCOMPARE(lines.size(), usage.isEmpty() ? 2 : 3);
        QCOMPARE(lines.first(), QStringLiteral("mojian-batch: ") + why);
        if (!usage.isEmpty())
            QVERIFY2(lines[1].startsWith(usage), qPrintable(lines[1]));
        QCOMPARE(lines.last(), QStringLiteral("详见 mojian-batch --help"));
    }
};

MOJIAN_TEST(TestCommandLineConventions)
#include "tst_CommandLineConventions.moc"
