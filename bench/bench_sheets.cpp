// Cards several to a sheet: a PDF of N ID cards (85.6 × 54 mm: a name, a number, a seal and a
// QR code linked to the row) ten to an A4 sheet with crop marks, against the same cards one a
// page, both through the printing code into one document. Prints sheets and cards per second
// and the process's peak memory; run a part alone to see its own peak.
//   build/bench/bench_sheets [cards] [oneup|sheets]
#include "TypicalCertificate.h"
#include "base/AppPaths.h"
#include "base/HeapSettings.h"
#include "layout/Certificate.h"
#include "output/PrintJob.h"
#include "output/SheetOutput.h"
#include "paint/CertificateRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// Reads the process's peak resident size from getrusage and divides by 1024, which gives MiB where
// ru_maxrss is in KiB, as on Linux. The peak only grows, so when both parts run, the sheets line
// shows the larger peak of the two.
long peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Builds an 86 × 54 mm landscape card in code rather than loading it from the store. Its texts and
// QR code carry {姓名} and {编号}, so each row resolves to different text and a different QR symbol.
Certificate card()
{
    Certificate c;
    c.page.id = QStringLiteral("MB000001");
    c.page.printWidth = 86;
    c.page.printHeight = 54;
    c.page.orientation = QStringLiteral("横向");
    c.page.layout = QStringLiteral("横排");
    c.page.alignment = QStringLiteral("左对齐");
    const auto text = [](const QString& id, const QString& content, double x, double y, double points) {
        PositionedTextItem t;
        t.id = id;
        t.templateId = QStringLiteral("MB000001");
        t.content = content;
        t.font = QStringLiteral("黑体");
        t.fontSize = points;
        t.x = x;
        t.y = y;
        t.width = 50;
        return t;
    };
    c.positionedTexts = { text(QStringLiteral("QT1"), QStringLiteral("{姓名}"), 8, 18, 14),
        text(QStringLiteral("QT2"), QStringLiteral("编号：{编号}"), 8, 30, 9),
        text(QStringLiteral("QT3"), QStringLiteral("墨笺科技有限公司 工作证"), 8, 6, 9) };
    PictureItem seal;
    seal.id = QStringLiteral("YZ1");
    seal.templateId = c.page.id;
    seal.content = TypicalCertificate::seal();
    seal.x = 40;
    seal.y = 24;
    seal.width = 20;
    seal.height = 20;
    c.pictures = { seal };
    QrItem qr;
    qr.id = QStringLiteral("EW1");
    qr.templateId = c.page.id;
    // The QR content is the row's number, so a new symbol has to be made for every card instead of
    // one shared picture.
    qr.content = QStringLiteral("{编号}");
    qr.x = 62;
    qr.y = 18;
    qr.displaySize = 20;
    qr.pixelSize = 240;
    qr.level = 1;
    c.qrCodes = { qr };
    return c;
}

// Cards are counted only when the whole batch completed, otherwise 0. Both rates divide by at
// least 1 ms, so a run timed at 0 ms counts as 1 ms and never divides by zero.
void report(const char* what, const BatchOutcome& outcome, int cards, qint64 ms)
{
    std::printf("%-36s %6d pages %7d cards  %8lld ms  %8.1f pages/s  %8.1f cards/s  peak %ld MiB\n", what,
        outcome.done, outcome.complete() ? cards : 0, static_cast<long long>(ms),
        outcome.done * 1000.0 / std::max<qint64>(ms, 1), (outcome.complete() ? cards : 0) * 1000.0 / std::max<qint64>(ms, 1),
        peakMiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    HeapSettings::keepFreedMemory();
    QGuiApplication app(argc, argv);
    // atoi gives 0 for a non-numeric argument, which leaves no rows.
    const int cards = argc > 1 ? std::atoi(argv[1]) : 10000;
    // With no second argument both parts run, one after the other.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    // The temporary directory becomes the program folder, and it is removed with dir when main
    // returns.
    AppPaths::setProgramFolder(dir.path());

    QList<BatchRow> rows;
    for (int i = 0; i < cards; ++i)
        rows.append(BatchRow { i, i + 2 });
    // One painter serves both parts. The resolver for a row pads its number to six digits, so row
    // 41 gives NO-000042.
    const PaintCertificate paint = CertificateRows::painter(
        std::make_shared<const Certificate>(card()),
        [](int row) -> ContentResolver {
            const QString name = QStringLiteral("学员%1").arg(row + 1);
            const QString number = QStringLiteral("NO-%1").arg(row + 1, 6, 10, QLatin1Char('0'));
            return [name, number](const QString& content) {
                return QString(content).replace(QStringLiteral("{姓名}"), name).replace(QStringLiteral("{编号}"), number);
            };
        },
        false);
    // Each call makes its own high-resolution PDF printer writing into the temporary directory, so
    // the two parts share no printer state.
    const auto document = [&](const QString& name, const OutputPage& page, const PaintCertificate& painter,
                              const QList<BatchRow>& pages) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        return PrintJob::printDocument(printer, page, painter, pages, nullptr);
    };
    QElapsedTimer timer;
    bool complete = true;
    if (only.isEmpty() || only == QLatin1String("oneup")) {
        timer.start();
        // The one-up page is the card's own 86 × 54 mm size, one page per row.
        const BatchOutcome outcome = document(QStringLiteral("一张一页.pdf"), OutputPage { 86, 54, false }, paint, rows);
        report("one card a page", outcome, cards, timer.elapsed());
        complete = complete && outcome.complete();
    }
    if (only.isEmpty() || only == QLatin1String("sheets")) {
        // Two columns of five cards. Across: 15 + 2 × 85.6 + 5 = 191.2 mm. Down: 8 + 5 × 54 + 4 ×
        // 3 = 290 mm.
        SheetLayoutRecord r;
        r.cardWidth = 85.6;
        r.cardHeight = 54;
        r.columns = 2;
        r.rows = 5;
        r.left = 15;
        r.top = 8;
        r.gapX = 5;
        r.gapY = 3;
        SheetOutput::Choice choice;
        choice.cropMarks = true;
        // The layout is built before the timer restarts, so building it is not timed. If it cannot
        // be built, main returns 1 at once.
        const Result<SheetJob> job
            = SheetOutput::make(SheetSetup { r, SheetLayout::fromRecord(r, QSizeF(86, 54)), {} }, choice, paint, rows);
        if (!job)
            return 1;
        timer.restart();
        // The job supplies its own page, painter and page list, and these replace the card page
        // and the row list used by the one-up part.
        const BatchOutcome outcome = document(QStringLiteral("拼版.pdf"), job->page, job->paint, job->pages);
        report("ten a sheet (A4, crop marks)", outcome, cards, timer.elapsed());
        // The file size is in KiB, rounded down by integer division.
        std::printf("PDF size %lld KiB\n", static_cast<long long>(QFile(dir.filePath(QStringLiteral("拼版.pdf"))).size() / 1024));
        complete = complete && outcome.complete();
    }
    // Returns 0 only when every part that ran completed.
    return complete ? 0 : 1;
}
