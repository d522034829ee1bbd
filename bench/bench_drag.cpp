// Times one frame of dragging an item on the design board: finding the item under the pointer,
// laying out the page with the item where it is going and painting the board, as every mouse
// move of a drag does. The certificate is the typical one (the built-in background picture,
// five main text items, three positioned texts, a seal and a QR code) at 96 dpi, 100 % and 200 %.
//   build/bench/bench_drag [frames]
#include "TypicalCertificate.h"
#include "base/AppPaths.h"
#include "base/ScreenResolution.h"
#include "layout/BuiltInPicture.h"
#include "output/ui/DesignBoard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace {

template <class Record> const Record& find(const QList<Record>& list, const QString& id)
{
    for (const Record& r : list)
        if (r.id == id)
            return r;
    return list.first();
}

// The milliseconds of one frame: `changed(i)` gives the item's record at frame i.
double frame(DesignBoard& board, QImage& target, int frames, const QPointF& grab,
    const std::function<ItemRecord(int)>& changed)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= frames; ++i) {
        const QPointF pointer = grab + QPointF(i % 40 * 0.5, i % 17 * 0.5);
        (void)board.handleAt(board.toBoard(pointer));
        (void)board.itemAt(pointer);
        board.showItem(changed(i));
        static_cast<QWidget&>(board).render(&target);
    }
    const double ms = timer.nsecsElapsed() / 1e6 / frames;
    board.endLive();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    AppPaths::setProgramFolder(dir.path());
    QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    const QString background = dir.path() + QStringLiteral("/荣誉证书.jpg");
    BuiltInPicture::image().save(background, "JPG", 90);
    ScreenResolution::set(96);

    const Certificate certificate = TypicalCertificate::make(background);
    const PictureItem seal = find(certificate.pictures, QStringLiteral("YZ1"));
    const PositionedTextItem text = find(certificate.positionedTexts, QStringLiteral("QT1"));

    for (double zoom : { 1.0, 2.0 }) {
        DesignBoard board;
        board.setZoom(zoom);
        board.render(certificate);
        QImage target(board.size(), QImage::Format_RGB32);
        // Warm the glyph and picture caches as the first frames of a real drag would.
        frame(board, target, 5, QPointF(seal.x + 2, seal.y + 2), [&](int) { return ItemRecord(seal); });

        const double moveSeal = frame(board, target, frames, QPointF(seal.x + 2, seal.y + 2), [&](int i) {
            PictureItem p = seal;
            p.x += i % 40 * 0.5;
            return ItemRecord(p);
        });
        const double moveText = frame(board, target, frames, QPointF(text.x + 2, text.y + 2), [&](int i) {
            PositionedTextItem t = text;
            t.y += i % 17 * 0.5;
            return ItemRecord(t);
        });
        const double widenText = frame(board, target, frames, QPointF(text.x + text.width, text.y + 2), [&](int i) {
            PositionedTextItem t = text;
            t.width = 30 + i % 40 * 0.5;
            return ItemRecord(t);
        });
        std::printf("drag frame at %.0f %%, board %d x %d px: seal moved %.2f ms, text moved %.2f ms, "
                    "text width changed %.2f ms\n",
            zoom * 100, board.width(), board.height(), moveSeal, moveText, widenText);
    }
    return 0;
}
