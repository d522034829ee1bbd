#include "RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "layout/CertificateLayout.h"
#include "paint/CertificatePainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace RenderKit;

// The painter on a vector device, as the printer uses it: the same layout lands at the same
// millimetres, with real text in the file.
class TestPdfPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textLandsAtItsPositionOnAPdfPage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
        TempProgramFolder folder;
        Certificate c;
        c.page = page(100, 80);
        c.positionedTexts << positioned(QStringLiteral("QT1"), QStringLiteral("证书"), 20, 30, 0, 24);
        const PageLayout layout = CertificateLayout::build(c);

        const QString file = folder.path() + QStringLiteral("/page.pdf");
        {
            QPdfWriter pdf(file);
            pdf.setPageSize(QPageSize(QSizeF(100, 80), QPageSize::Millimeter));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setResolution(1200);
            QPainter painter(&pdf);
            painter.setTransform(CertificatePainter::millimetresTo(1200));
            CertificatePainter::paint(painter, layout, {});
        }
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
        QVERIFY(tool.waitForFinished(20000));
        const QString html = QString::fromUtf8(tool.readAllStandardOutput());
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        const QRegularExpressionMatch m = word.match(html);
        QVERIFY2(m.hasMatch(), qPrintable(html));
        QCOMPARE(m.captured(5), QStringLiteral("证书"));
        const double pt = 25.4 / 72;
        // Two ideographs of 24 pt from x = 20 mm: 20 mm to 20 + 2 × 8.467 mm.
        QVERIFY(std::abs(m.captured(1).toDouble() * pt - 20) < 0.1);
        QVERIFY(std::abs(m.captured(3).toDouble() * pt - (20 + 2 * 24 * pt)) < 0.1);
        // Vertically the word sits on the line whose em box starts at 30 mm.
        const double middle = (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2 * pt;
        QVERIFY(middle > 30 && middle < 30 + 24 * pt);
    }
};

MOJIAN_TEST(TestPdfPage)
#include "tst_PdfPage.moc"
