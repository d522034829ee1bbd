#include "TestRegistry.h"
#include "render/ReusedCanvas.h"

#include <QTest>

// What a reused canvas keeps from the last row and what it puts back: the exported pictures'
// sameness with rows drawn alone rests on it (tst_RealCertificate checks the whole).
class TestReusedCanvas : public QObject {
    Q_OBJECT
private:
    static QImage background()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

private Q_SLOTS:
    void keepsOnlyWhatNoChangeReaches()
    {
        ReusedCanvas canvas;
        const QImage page = background();
        QVERIFY(!canvas.takeBackground(page)); // a new background: copied whole, all drawn
        const QRect nameArea(10, 10, 60, 20), lineArea(10, 40, 150, 20), sealArea(120, 30, 60, 60),
            qrArea(170, 5, 25, 25);
        using Piece = ReusedCanvas::Piece;
        ReusedCanvas::Plan plan = canvas.plan({ Piece { "T0", "张三", nameArea }, Piece { "T1", "第二行", lineArea },
            Piece { "P0", "印章", sealArea }, Piece { "Q0", "", qrArea } });
        QCOMPARE(plan.draw, QList<bool>({ true, true, true, true }));

        // The next row: another name, a second line no longer there, the same seal, a QR code
        // that is never compared. The seal lay under the second line: it is drawn again.
        QVERIFY(canvas.ready(page));
        QVERIFY(canvas.takeBackground(page));
        plan = canvas.plan(
            { Piece { "T0", "李四", nameArea }, Piece { "P0", "印章", sealArea }, Piece { "Q0", "", qrArea } });
        QCOMPARE(plan.draw, QList<bool>({ true, true, true }));
        QVERIFY(plan.restore.contains(lineArea));
        QVERIFY(plan.restore.contains(sealArea));

        // Then the same row again: everything is kept but the QR code, and only it is put back.
        QVERIFY(canvas.ready(page));
        QVERIFY(canvas.takeBackground(page));
        plan = canvas.plan(
            { Piece { "T0", "李四", nameArea }, Piece { "P0", "印章", sealArea }, Piece { "Q0", "", qrArea } });
        QCOMPARE(plan.draw, QList<bool>({ false, false, true }));
        QCOMPARE(plan.restore, QList<QRect>({ qrArea }));

        // A piece drawn the same but elsewhere is a change at both places.
        QVERIFY(canvas.takeBackground(page));
        const QRect moved = nameArea.translated(1, 0);
        plan = canvas.plan({ Piece { "T0", "李四", moved }, Piece { "P0", "印章", sealArea } });
        QCOMPARE(plan.draw, QList<bool>({ true, false }));
        QVERIFY(plan.restore.contains(nameArea) && plan.restore.contains(moved) && plan.restore.contains(qrArea));

        // Another picture of the same size starts over; a picture of another size is not ours.
        QImage other = background();
        other.fill(Qt::black);
        QVERIFY(!canvas.takeBackground(other));
        QCOMPARE(canvas.plan({ Piece { "T0", "李四", moved } }).draw, QList<bool>({ true }));
        QVERIFY(!canvas.ready(QImage(100, 100, QImage::Format_RGB32)));
        QVERIFY(!canvas.holdsBackground());
    }
};

MOJIAN_TEST(TestReusedCanvas)
#include "tst_ReusedCanvas.moc"
