// Times the preview of a typical certificate: the built-in background picture, five main text
// items, three positioned texts, a seal and a QR code, rendered on the board at the screen's
// scale (96 dpi, no fitting) again and again, as a batch of rows would.
//   build/bench/bench_preview [renderings]
#include "TypicalCertificate.h"
#include "base/AppPaths.h"
#include "paint/BoardRendering.h"
#include "layout/BuiltInPicture.h"
#include "layout/CertificateLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int renderings = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    AppPaths::setProgramFolder(dir.path());
    QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    const QString background = dir.path() + QStringLiteral("/荣誉证书.jpg");
    BuiltInPicture::image().save(background, "JPG", 90);

    const Certificate certificate = TypicalCertificate::make(background);
    const double scale = BoardRendering::pixelsPerMm(QSizeF(238, 170), 96);
    int row = 0;
    const ContentResolver resolve = [&row](const QString& content) {
        QString s = content;
        return s.replace(QStringLiteral("{姓名}"), QStringLiteral("学生%1").arg(row))
            .replace(QStringLiteral("{编号}"), QStringLiteral("2024%1").arg(row, 4, 10, QLatin1Char('0')));
    };

    QElapsedTimer first;
    first.start();
    BoardRendering::render(certificate, resolve, scale, Qt::white, 96);
    const double firstMs = first.nsecsElapsed() / 1e6;

    QElapsedTimer timer;
    timer.start();
    QSize size;
    for (row = 1; row <= renderings; ++row)
        size = BoardRendering::render(certificate, resolve, scale, Qt::white, 96).picture.size();
    const double ms = timer.nsecsElapsed() / 1e6 / renderings;

    // The two halves: laying out (QR symbol through its file included) and painting.
    QElapsedTimer part;
    part.start();
    PageLayout layout;
    for (row = 1; row <= renderings; ++row)
        layout = CertificateLayout::build(certificate, resolve);
    const double layoutMs = part.nsecsElapsed() / 1e6 / renderings;
    part.restart();
    for (row = 1; row <= renderings; ++row)
        BoardRendering::paint(layout, scale, Qt::white);
    const double paintMs = part.nsecsElapsed() / 1e6 / renderings;
    std::printf(
        "preview of a typical certificate, board %d x %d px (238 x 170 mm at 96 dpi)\n", size.width(), size.height());
    std::printf("first rendering (fonts and pictures loaded): %.1f ms\n", firstMs);
    std::printf(
        "per rendering over %d rows: %.2f ms (layout %.2f ms, painting %.2f ms)\n", renderings, ms, layoutMs, paintMs);
    return 0;
}
