// What fitting merged text costs per certificate. The typical certificate gets a name box that
// shrinks its value to fit 40 mm (a third of the names are too long for it at 20 pt, one in
// ten even at the minimum), and the layout of a row, the check before a batch and the export
// of a row are timed with and without the fitting settings.
//   build/bench/bench_fitting [rows]
#include "TypicalCertificate.h"
#include "base/AppPaths.h"
#include "layout/BuiltInPicture.h"
#include "layout/CertificateLayout.h"
#include "paint/CertificatePainter.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const char* const kNames[] = { "张三", "李小龙", "欧阳娜娜", "司马相如慕容", "王五", "东方不败令狐冲", "赵六",
    "孙七", "诸葛孔明司马懿曹孟德", "周八" };

ContentResolver rowContents(int row)
{
    const QString name = QString::fromUtf8(kNames[row % 10]);
    const QString number = QStringLiteral("NO-%1").arg(row + 1, 6, 10, QLatin1Char('0'));
    return [name, number](const QString& content) {
        return QString(content).replace(QStringLiteral("{姓名}"), name).replace(QStringLiteral("{编号}"), number);
    };
}

Certificate withName(const QString& background, bool fitting)
{
    Certificate c = TypicalCertificate::make(background);
    PositionedTextItem name;
    name.id = QStringLiteral("QT9");
    name.content = QStringLiteral("{姓名}");
    name.fontSize = 20;
    name.x = 34;
    name.y = 40;
    name.width = 40;
    if (fitting) {
        name.overflow = QStringLiteral("缩小字号");
        name.minFontSize = 14;
    }
    c.positionedTexts << name;
    if (fitting)
        c.mainTexts[1].maxLines = 4; // the main text checked for its lines too
    return c;
}

// Microseconds per row of work(row) over rows rows.
template <class F> double perRow(int rows, F work)
{
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < rows; ++row)
        work(row);
    return timer.nsecsElapsed() / 1000.0 / rows;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 300;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    AppPaths::setProgramFolder(dir.path());
    const QString background = dir.filePath(QStringLiteral("背景.jpg"));
    BuiltInPicture::image().save(background, "JPG");
    const Certificate plain = withName(background, false);
    const Certificate fitted = withName(background, true);
    const auto lay = [](const Certificate& c) {
        return [&c](int row) {
            volatile auto n = CertificateLayout::build(c, rowContents(row), CertificateLayout::QrPictures::GridOnly)
                                  .positionedTexts.size();
            (void)n;
        };
    };
    const auto check = [](const Certificate& c) {
        return [&c](int row) {
            volatile auto n = CertificateLayout::omissions(c, rowContents(row)).size();
            (void)n;
        };
    };
    // One export: laid out, painted at 300 dpi, encoded as JPG.
    const auto exportRow = [](const Certificate& c) {
        return [&c](int row) {
            const PageLayout page = CertificateLayout::build(c, rowContents(row), CertificateLayout::QrPictures::GridOnly);
            QImage picture(2811, 2008, QImage::Format_RGB32);
            picture.fill(Qt::white);
            {
                QPainter p(&picture);
                p.setTransform(CertificatePainter::millimetresTo(300));
                CertificatePainter::paint(p, page, {});
            }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPG", 90);
        };
    };
    perRow(20, lay(fitted)); // fonts and pictures warm
    const double layPlain = perRow(rows, lay(plain));
    const double layFitted = perRow(rows, lay(fitted));
    const double checkPlain = perRow(rows, check(plain));
    const double checkFitted = perRow(rows, check(fitted));
    const int exports = std::max(1, rows / 10);
    const double exportPlain = perRow(exports, exportRow(plain));
    const double exportFitted = perRow(exports, exportRow(fitted));
    const double cost = (layFitted - layPlain) + (checkFitted - checkPlain);
    std::printf("rows %d (exports %d)\n", rows, exports);
    std::printf("layout per row:            %8.1f us plain, %8.1f us fitted\n", layPlain, layFitted);
    std::printf("check before batch per row:%8.1f us plain, %8.1f us fitted\n", checkPlain, checkFitted);
    std::printf("export per row (300 dpi):  %8.1f us plain, %8.1f us fitted\n", exportPlain, exportFitted);
    std::printf("fitting costs %.1f us per certificate: %.2f %% of an export\n", cost, 100 * cost / exportPlain);
    return 0;
}
