/*
 * Checks how the design board inside a PreviewArea turns a Certificate into a kept picture and
 * shows it. The picture's size comes from the page's millimetres and the ScreenResolution setting,
 * and the board fits, zooms and reports the pointer through the area's rulers and status line.
 * ScreenResolution is a shared setting that tests change, so cleanup puts it back to 96 after each
 * one. Other tests cover reading a certificate from a TemplateStore, the configured background
 * colour, and the built-in background picture, including in a program folder renamed after its
 * database was made.
 */
#include "RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/IniFile.h"
#include "base/ScreenResolution.h"
#include "layout/BuiltInPicture.h"
#include "output/ui/BoardRuler.h"
#include "output/ui/DesignBoard.h"
#include "output/ui/PreviewArea.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include "layout/CertificateLayout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>

using namespace RenderKit;

class TestDesignBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ScreenResolution is process-wide, so without this reset a test that sets 144 would leave
    // every later test rendering at the wrong scale.
    void cleanup() { ScreenResolution::set(96); }

    void boardTakesThePageSizeAtTheScreensResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("96") << 96;
        QTest::newRow("144") << 144;
    }
    // At 96 dpi a 238 × 170 mm page is qRound(899.53) = 900 by qRound(642.52) = 643 pixels; at 144
    // dpi it is 1349 by 964.
    void boardTakesThePageSizeAtTheScreensResolution()
    {
        QFETCH(int, dpi);
        TempProgramFolder folder;
        ScreenResolution::set(dpi);
        PreviewArea area;
        area.resize(3000, 3000);
        // The board and the area are found by their object names, so renaming either in
        // PreviewArea fails these two checks.
        DesignBoard* board = area.findChild<DesignBoard*>(QStringLiteral("画板1"));
        QVERIFY(board);
        QCOMPARE(area.objectName(), QStringLiteral("图片框1"));
        Certificate c;
        c.page = page(238, 170);
        board->render(c);
        // Room enough: the page at its printed size, 238 mm at the screen's dots per inch.
        QCOMPARE(board->size(), QSize(qRound(238 * dpi / 25.4), qRound(170 * dpi / 25.4)));
        QCOMPARE(board->picture().size(), board->size());
        // mmToPixels returns an unrounded double, so it is compared exactly against the same
        // formula rather than against the rounded widget size.
        QCOMPARE(board->mmToPixels(238), 238 * dpi / 25.4);
    }

    // At 144 dpi an A4 page is about 1191 × 1684 pixels, far more than a 600 × 500 area. The board
    // must shrink it so that its height fills the viewport exactly and its width follows the
    // page's proportions.
    void wholePageFitsThePreviewFrame()
    {
        TempProgramFolder folder;
        ScreenResolution::set(144);
        PreviewArea area;
        area.resize(600, 500);
        // The area is shown so its layout settles and the viewport has a real size to fit into.
        area.show();
        Certificate c;
        c.page = page(210, 297);
        area.board()->render(c);
        // The room beside the rulers and above the status line.
        const QWidget* room = area.scrollArea()->viewport();
        const QRect placed(area.board()->mapTo(room, QPoint(0, 0)), area.board()->size());
        QVERIFY(room->rect().contains(placed));
        QVERIFY(room->height() < 500 && room->width() < 600);
        QCOMPARE(placed.height(), room->height());
        // The tolerance of 1/width allows for the width being rounded to whole pixels.
        QVERIFY(std::abs(double(placed.height()) / placed.width() - 297.0 / 210.0) <= 1.0 / placed.width());
        // Centred across the room.
        QVERIFY(std::abs(placed.center().x() - room->rect().center().x()) <= 1);
    }

    // An 800 × 600 area cannot hold the 900 × 643 pixel page at full size, so the fitted zoom is
    // below 1 and zooming has room in both directions.
    void ctrlWheelZoomsAboutThePointer()
    {
        TempProgramFolder folder;
        ScreenResolution::set(96);
        PreviewArea area;
        area.resize(800, 600);
        area.show();
        DesignBoard* board = area.board();
        Certificate c;
        c.page = page(238, 170);
        board->render(c);
        QVERIFY(board->fitsPage());
        const double fitted = board->zoom();
        QVERIFY(fitted < 1.0);
        QWidget* viewport = area.scrollArea()->viewport();
        // Sends one wheel notch (angle delta 120) at the board position of a page point given in
        // millimetres, so each call is one zoom step when Control is held.
        const auto wheel = [&](const QPointF& mm, Qt::KeyboardModifiers mods) {
            const QPointF at = board->toBoard(mm);
            QWheelEvent e(at, board->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, mods, Qt::NoScrollPhase,
                false);
            QApplication::sendEvent(board, &e);
        };
        // The point's place is taken in viewport coordinates, because zooming about the pointer
        // means scrolling the board so that this place does not move.
        const QPoint before = board->mapTo(viewport, board->toBoard(QPointF(200, 150)).toPoint());
        wheel(QPointF(200, 150), Qt::ControlModifier);
        // One notch multiplies the zoom by 1.25; a fitted 0.7, for example, becomes 0.875.
        QVERIFY(std::abs(board->zoom() - fitted * 1.25) < 1e-9);
        // The page point under the pointer stays under it.
        const QPoint after = board->mapTo(viewport, board->toBoard(QPointF(200, 150)).toPoint());
        // Two pixels of Manhattan distance allow for toPoint rounding and for the scroll bars
        // moving in whole pixels.
        QVERIFY2((after - before).manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 -> %3,%4")
                                                                     .arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
        // The status line ends with the zoom as a whole percentage, fitted × 125 rounded by
        // lround; 0.7 × 125 = 87.5 shows as 88%.
        QCOMPARE(area.statusLine()->text().right(4), QStringLiteral("%1%").arg(std::lround(fitted * 125)).right(4));
        // Far in, it stops at 800 %; a plain wheel does not zoom.
        for (int i = 0; i < 30; ++i)
            wheel(QPointF(200, 150), Qt::ControlModifier);
        // Thirty more notches would pass 8 by far, since 1.25^30 ≈ 808, so the zoom must be held
        // at exactly 8.0.
        QCOMPARE(board->zoom(), 8.0);
        wheel(QPointF(200, 150), Qt::NoModifier);
        QCOMPARE(board->zoom(), 8.0);
        // The pointer's place shows on the rulers and in the status line.
        const QPointF pointer = board->toBoard(QPointF(201, 151));
        QMouseEvent move(QEvent::MouseMove, pointer, board->mapToGlobal(pointer), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(board, &move);
        QVERIFY(area.statusLine()->text().startsWith(QStringLiteral("指针位置：横 201.0 mm，纵 151.0 mm")));
        auto* top = area.findChild<BoardRuler*>(QStringLiteral("标尺_水平"));
        QVERIFY(top && top->mark() && std::abs(*top->mark() - 201) < 0.2);
        // Ctrl+0 fits the page again; the pointer has not moved, so the status line names the
        // page point now under it.
        const QPoint resting = board->mapTo(viewport, pointer.toPoint());
        QTest::keyClick(board, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(board->fitsPage());
        QCOMPARE(board->zoom(), fitted);
        // Maps the unchanged viewport position back through the refitted board into millimetres.
        // Being more than 5 mm from 201 shows that the status line and ruler were worked out again
        // rather than left on the old point.
        const QPointF under = board->toPage(board->mapFrom(viewport, resting));
        QVERIFY(std::abs(under.x() - 201) > 5);
        QVERIFY2(area.statusLine()->text().startsWith(QStringLiteral("指针位置：横 %1 mm，纵 %2 mm")
                                                         .arg(under.x(), 0, 'f', 1)
                                                         .arg(under.y(), 0, 'f', 1)),
            qPrintable(area.statusLine()->text()));
        QVERIFY(top->mark() && std::abs(*top->mark() - under.x()) < 0.2);
    }

    // Hiding, showing, repainting and resizing must all reuse the picture made by render. The
    // rendered signal fires once, and the QImage cacheKey, which changes when an image is rebuilt
    // or altered, stays the same.
    void repaintsShowTheKeptPicture()
    {
        TempProgramFolder folder;
        PreviewArea area;
        area.resize(800, 600);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        DesignBoard* board = area.board();
        QSignalSpy rendered(board, &DesignBoard::rendered);
        Certificate c;
        c.page = page(100, 60);
        c.pictures << picture(QStringLiteral("YZ1"), picturePng(Qt::black), 10, 10, 20, 20);
        board->render(c);
        const qint64 key = board->picture().cacheKey();
        area.hide();
        area.show();
        board->repaint();
        area.resize(700, 500);
        // Flushes the pending show, paint and resize events, so any render they might trigger
        // happens before the count is read.
        QCoreApplication::processEvents();
        QCOMPARE(rendered.count(), 1);
        QCOMPARE(board->picture().cacheKey(), key);
        // What the widget shows is the kept picture.
        const QImage shown = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), board->picture().size());
        QCOMPARE(shown.pixelColor(int(board->mmToPixels(20)), int(board->mmToPixels(20))), QColor(Qt::black));
    }

    // The QR content is longer than version 1 at level 3 can hold. The board still renders the
    // page, and the note names the item by its name and gives the reason.
    void itemsThatCannotBeDrawnAreNamedBelowThePage()
    {
        TempProgramFolder folder;
        PreviewArea area;
        area.resize(800, 600);
        // A dark desk: the note keeps the window's colours.
        QPalette dark = area.palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        area.setPalette(dark);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto* note = area.findChild<QLabel*>(QStringLiteral("标签_绘制提示"));
        QVERIFY(note);
        Certificate c;
        c.page = page(100, 60);
        c.qrCodes << qr(QStringLiteral("EW1"), QStringLiteral("一段放不进版本1最高纠错级别的内容"), 10, 10, 20);
        c.qrCodes[0].name = QStringLiteral("证书码");
        c.qrCodes[0].version = 1;
        c.qrCodes[0].level = 3;
        area.board()->render(c);
        // QTRY_VERIFY keeps polling, because the note may be shown or hidden only after queued
        // events run.
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("未能绘制：二维码“证书码”：内容超出所选版本和纠错级别能容纳的长度"));
        QVERIFY(note->parentWidget()->palette().color(QPalette::Window).lightness() > 150);
        // A page that draws whole says nothing.
        c.qrCodes[0].content = QStringLiteral("A1");
        area.board()->render(c);
        QTRY_VERIFY(!note->isVisible());
        QVERIFY(note->text().isEmpty());
    }

    void backgroundColourComesFromTheConfigurationAndStaysOffThePage()
    {
        TempProgramFolder folder;
        {
            DesignBoard board;
            // With nothing configured, the background defaults to white.
            QCOMPARE(board.background(), QColor(Qt::white));
        }
        // The stored value is read with red in the low byte: 0x00FFFF gives red 255, green 255,
        // blue 0.
        QVERIFY(Config::setPreviewBackground(0x00FFFF).ok()); // yellow: red and green
        DesignBoard board;
        QCOMPARE(board.background(), QColor(255, 255, 0));
        Certificate c;
        c.page = page(50, 50);
        board.render(c);
        // The page is white paper whatever the colour around it.
        QCOMPARE(board.picture().pixelColor(3, 3), QColor(Qt::white));
        // Export takes the picture stretched to any size.
        QCOMPARE(board.picture(QSize(1150, 768)).size(), QSize(1150, 768));
    }

    void certificateIsReadFromTheStore()
    {
        TempProgramFolder folder;
        // The database has to exist in the temporary program folder before openDefault can open
        // it.
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        TemplateRecord t = page(210, 297);
        t.id = QStringLiteral("MB1");
        QVERIFY(store.addTemplate(t).ok());
        for (const char* id : { "ZT3", "ZT1", "ZT2" }) {
            MainTextItem m = mainText(QString::fromLatin1(id), QString::fromLatin1(id));
            m.templateId = t.id;
            m.visible = QByteArray(id) != "ZT2";
            QVERIFY(store.addItem(m).ok());
        }
        QrItem hidden = qr(QStringLiteral("EW1"), QStringLiteral("x"), 1, 1, 10);
        hidden.templateId = t.id;
        hidden.visible = false;
        QVERIFY(store.addItem(hidden).ok());
        PictureItem seal = picture(QStringLiteral("YZ1"), picturePng(Qt::red), 1, 1, 10, 10);
        seal.templateId = t.id;
        QVERIFY(store.addItem(seal).ok());

        // Items are stored as ZT3, ZT1, ZT2 with ZT2 hidden. Load keeps only visible items and
        // returns the main texts as ZT1 then ZT3, drops the hidden QR code, keeps the picture's
        // content unchanged, and fails on an unknown template id.
        const Result<Certificate> c = Certificate::load(store, t.id);
        QVERIFY2(c.ok(), qPrintable(c.error()));
        QCOMPARE(c->page.printHeight, 297);
        QCOMPARE(c->mainTexts.size(), 2);
        QCOMPARE(c->mainTexts[0].id, QStringLiteral("ZT1"));
        QCOMPARE(c->mainTexts[1].id, QStringLiteral("ZT3"));
        QCOMPARE(c->qrCodes.size(), 0);
        QCOMPARE(c->pictures.size(), 1);
        QCOMPARE(c->pictures[0].content, seal.content);
        QVERIFY(!Certificate::load(store, QStringLiteral("MB404")).ok());
    }

    // The example of a new program folder keeps its background after the folder is moved.
    void exampleDrawsItsBackgroundInAMovedProgramFolder()
    {
        // A sample database is made in one folder by the external tool, and then the folder is
        // renamed to a path containing a space. The example loaded from the new place must still
        // lay out its 1024 × 697 background.
        QTemporaryDir dir;
        const QString before = dir.path() + QStringLiteral("/原目录"), after = dir.path() + QStringLiteral("/新 目录");
        QVERIFY(QDir().mkpath(before + QStringLiteral("/data")));
        QVERIFY(QDir().mkpath(before + QStringLiteral("/backgrounds")));
        QVERIFY(QFile::copy(QStringLiteral(MOJIAN_PROGRAM_FOLDER "/backgrounds/荣誉证书.jpg"),
            before + QStringLiteral("/backgrounds/荣誉证书.jpg")));
        QProcess mkdb;
        mkdb.start(QStringLiteral(MOJIAN_BINARY_DIR "/tools/mojian-mkdb"),
            { QStringLiteral("--sample"), before + QStringLiteral("/data/mb.mdb") });
        // The tool gets up to 60 seconds to finish; a non-zero exit code fails the test before the
        // rename.
        QVERIFY(mkdb.waitForFinished(60000));
        QCOMPARE(mkdb.exitCode(), 0);
        QVERIFY(QDir().rename(before, after));

        // The program folder is global: the store is closed and the folder cleared before the size
        // check, so a failing comparison cannot leave it set for later tests.
        AppPaths::setProgramFolder(after);
        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        const auto templates = store.listTemplates();
        QVERIFY(templates && templates->size() == 1);
        const Result<Certificate> example = Certificate::load(store, templates->first().id);
        QVERIFY(example.ok());
        const PageLayout layout = CertificateLayout::build(*example, {}, CertificateLayout::QrPictures::GridOnly);
        store.close();
        AppPaths::setProgramFolder(QString());
        QCOMPARE(layout.background.size(), QSize(1024, 697));
    }

    void builtInPictureShipsWithTheProgram()
    {
        const QImage image = BuiltInPicture::image();
        QCOMPARE(image.size(), QSize(1024, 697));
        // The frame is red; the middle of the sheet is blank paper.
        const QColor frame = image.pixelColor(22, 348);
        QVERIFY(frame.red() > 150 && frame.green() < 80 && frame.blue() < 80);
        const QColor paper = image.pixelColor(512, 450);
        QVERIFY(paper.red() > 230 && paper.green() > 220 && paper.blue() > 190);

        // The build puts it in the program folder's backgrounds/ (looked at, never changed).
        AppPaths::setProgramFolder(QStringLiteral(MOJIAN_PROGRAM_FOLDER));
        // The program folder is set only for this one call and cleared at once, because it is
        // process-wide.
        const QString installed = BuiltInPicture::installedFile();
        AppPaths::setProgramFolder(QString());
        QVERIFY(installed.endsWith(QStringLiteral("/backgrounds/荣誉证书.jpg")));
        QFile shipped(installed);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // The installed file's bytes decode to the same size as the image built into the program.
        QCOMPARE(QImage::fromData(shipped.readAll()).size(), QSize(1024, 697));
    }
};

MOJIAN_TEST(TestDesignBoard)
#include "tst_DesignBoard.moc"
