#include "RenderKit.h"
#include "TestRegistry.h"
#include "paint/BoardRendering.h"
#include "layout/CertificateLayout.h"
#include "output/OutputCheck.h"
#include "layout/RowPhoto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace RenderKit;

namespace {

const QColor kGrey(128, 128, 128);
const QColor kStored(255, 0, 255);
constexpr double kPxPerMm = 4;

// A photo of size: grey, with a marker of its own colour in its middle third each way.
bool writePhoto(const QString& file, QSize size, const QColor& marker, const char* format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kGrey);
    QPainter p(&image);
    p.fillRect(QRect(size.width() / 3, size.height() / 3, size.width() / 3, size.height() / 3), marker);
    p.end();
    QDir().mkpath(QFileInfo(file).absolutePath());
    return image.save(file, format);
}

// A 100 × 120 mm page with one picture item linked to the column 照片, its stored picture
// magenta, in the box at (x, y) of w × h mm.
Certificate linkedCertificate(double x, double y, double w, double h)
{
    Certificate c;
    c.page = page(100, 120);
    PictureItem item = picture(QStringLiteral("YZ01"), picturePng(kStored), x, y, w, h);
    item.name = QStringLiteral("照片");
    item.path = QStringLiteral("{照片}");
    c.pictures << item;
    return c;
}

// Contents whose column 照片 holds value; the folder is the workbook's.
ContentResolver row(const QString& value, const QString& folder)
{
    return ContentResolver(
        [value](const QString& content) {
            return content == QStringLiteral("{照片}") ? value : content;
        },
        folder);
}

// A photo of real detail (random noise, so that every encoder writes data all the way), written
// by Qt's encoder for format and then cut: its header stays sound, its data ends at `keep`
// (a fraction of the file, or the bytes just past the first start-of-scan marker when negative).
QByteArray cutPhoto(const char* format, double keep)
{
    QImage image(160, 200, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, noise.generate() | 0xff000000u);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return QByteArray();
    const QByteArray whole = buffer.data();
    if (keep < 0)
        return whole.left(whole.indexOf("\xff\xda") + 16);
    return whole.left(qsizetype(whole.size() * keep));
}

QColor at(const QImage& board, double xMm, double yMm)
{
    return board.pixelColor(int(xMm * kPxPerMm), int(yMm * kPxPerMm));
}

bool near(const QColor& a, const QColor& b, int tolerance = 10)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestRowPhotos : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QImage drawn(const Certificate& c, const ContentResolver& resolve) const
    {
        return BoardRendering::paint(CertificateLayout::build(c, resolve), kPxPerMm, Qt::white);
    }

private Q_SLOTS:
    void aRowNamesItsFile_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        const QString workbook = QStringLiteral("/data/2025 名单");
        QTest::newRow("relative, Chinese and spaces")
            << QStringLiteral("照片/张 三.jpg") << workbook << QStringLiteral("/data/2025 名单/照片/张 三.jpg");
        QTest::newRow("absolute") << QStringLiteral("/srv/照片/a.png") << workbook << QStringLiteral("/srv/照片/a.png");
        QTest::newRow("Windows separators")
            << QStringLiteral("照片\\李四.jpg") << workbook << QStringLiteral("/data/2025 名单/照片/李四.jpg");
        QTest::newRow("a folder up") << QStringLiteral("../照片/a.jpg") << workbook << QStringLiteral("/data/照片/a.jpg");
        QTest::newRow("blanks around") << QStringLiteral("  a.jpg\t") << workbook << QStringLiteral("/data/2025 名单/a.jpg");
        QTest::newRow("blank") << QStringLiteral("   ") << workbook << QString();
        // Never the working folder, nor one of Qt's built-in resources.
        QTest::newRow("relative without a workbook") << QStringLiteral("a.jpg") << QString() << QString();
        QTest::newRow("relative to a relative folder") << QStringLiteral("a.jpg") << QStringLiteral("名单") << QString();
        QTest::newRow("resource-like") << QStringLiteral(":/icons/a.png") << workbook
                                       << QStringLiteral("/data/2025 名单/:/icons/a.png");
    }
    void aRowNamesItsFile()
    {
        QFETCH(QString, named);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QCOMPARE(RowPhoto::locate(named, folder), file);
    }

    void onlyAWholePlaceholderLinks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("linked");
        QTest::newRow("name") << QStringLiteral("{照片}") << true;
        QTest::newRow("full-width braces") << QStringLiteral("｛照片｝") << true;
        QTest::newRow("position") << QStringLiteral(" {#3} ") << true;
        QTest::newRow("chosen file with braces") << QStringLiteral("/home/证书/{2024}/章.png") << false;
        QTest::newRow("placeholder and more") << QStringLiteral("{照片}.jpg") << false;
        QTest::newRow("literal braces") << QStringLiteral("{{照片}}") << false;
        QTest::newRow("chosen file") << QStringLiteral("/home/证书/章.png") << false;
    }
    void onlyAWholePlaceholderLinks()
    {
        QFETCH(QString, path);
        QFETCH(bool, linked);
        PictureItem item;
        item.path = path;
        QCOMPARE(RowPhoto::isLinked(item), linked);
    }

    // The row's photo keeps its proportions, centred in the box; what the photo does not cover
    // stays unpainted. Where no row is linked the stored picture fills the box as ever.
    void thePhotoKeepsItsProportions_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<QPointF>("blank"); // a point of the box the photo leaves blank
        QTest::addColumn<QPointF>("grey"); // a point of the photo outside its marker
        // A wide photo (2 : 1) in a tall box 30 × 60 mm: drawn 30 × 15 mm from y = 52.5.
        QTest::newRow("wide photo, tall box")
            << QSize(240, 120) << QRectF(20, 30, 30, 60) << QPointF(35, 40) << QPointF(22, 60);
        // A tall photo (1 : 2) in a wide box 60 × 30 mm: drawn 15 × 30 mm from x = 42.5.
        QTest::newRow("tall photo, wide box")
            << QSize(120, 240) << QRectF(20, 30, 60, 30) << QPointF(30, 45) << QPointF(50, 32);
    }
    void thePhotoKeepsItsProportions()
    {
        QFETCH(QSize, photo);
        QFETCH(QRectF, box);
        QFETCH(QPointF, blank);
        QFETCH(QPointF, grey);
        const QString file = m_dir.filePath(QStringLiteral("照片/学员 1.png"));
        const QColor marker(20, 160, 60);
        QVERIFY(writePhoto(file, photo, marker));
        const Certificate c = linkedCertificate(box.x(), box.y(), box.width(), box.height());
        const QPointF centre = box.center();

        const QImage own = drawn(c, row(QStringLiteral("照片/学员 1.png"), m_dir.path()));
        QVERIFY2(near(at(own, centre.x(), centre.y()), marker), qPrintable(at(own, centre.x(), centre.y()).name()));
        QVERIFY(near(at(own, grey.x(), grey.y()), kGrey));
        QCOMPARE(at(own, blank.x(), blank.y()), QColor(Qt::white));
        // The mirror of the blank point about the centre is blank too: centred.
        const QPointF mirrored = 2 * centre - blank;
        QCOMPARE(at(own, mirrored.x(), mirrored.y()), QColor(Qt::white));

        // The design view, no row linked: the stored picture, over the whole box.
        const QImage design = drawn(c, ContentResolver());
        QVERIFY(near(at(design, centre.x(), centre.y()), kStored));
        QVERIFY(near(at(design, blank.x(), blank.y()), kStored));
    }

    // A photo that cannot be drawn is named with the row's value; the certificate is made
    // without it, unlike one that loses anything else.
    void aRowWithoutItsPhotoIsMadeWithoutIt_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QStringLiteral("照片/没有 这张.png")
                                 << QStringLiteral("印章图片“照片”：图片文件不存在或无法打开（照片/没有 这张.png）");
        QTest::newRow("not a picture")
            << QStringLiteral("说明.jpg")
            << QStringLiteral("印章图片“照片”：不是可用的图片（只接受JPG、PNG、BMP、GIF、TIFF、WebP格式）（说明.jpg）");
        QTest::newRow("a folder") << QStringLiteral("照片")
                                  << QStringLiteral("印章图片“照片”：不是普通文件（可能是管道、设备或文件夹），无法读取（照片）");
        // Reading a pipe would wait for ever: it is refused unread.
        QTest::newRow("a pipe") << QStringLiteral("管道.png")
                                << QStringLiteral("印章图片“照片”：不是普通文件（可能是管道、设备或文件夹），无法读取（管道.png）");
        QTest::newRow("empty cell") << QString() << QStringLiteral("印章图片“照片”：表格中这一行没有填写照片文件");
        QTest::newRow("no such column") << QStringLiteral("{照片}")
                                        << QStringLiteral("印章图片“照片”：表格中没有对应的列（{照片}）");
    }
    void aRowWithoutItsPhotoIsMadeWithoutIt()
    {
        QFETCH(QString, value);
        QFETCH(QString, said);
        QVERIFY(writePhoto(m_dir.filePath(QStringLiteral("照片/学员 1.png")), QSize(30, 40), Qt::red));
        QFile text(m_dir.filePath(QStringLiteral("说明.jpg")));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("这不是图片\n") > 0);
        text.close();
        const QByteArray pipe = QFile::encodeName(m_dir.filePath(QStringLiteral("管道.png")));
        QVERIFY(QFileInfo::exists(QString::fromUtf8(pipe)) || ::mkfifo(pipe.constData(), 0600) == 0);

        const Certificate c = linkedCertificate(20, 30, 30, 40);
        const PageLayout layout = CertificateLayout::build(c, row(value, m_dir.path()));
        QVERIFY(layout.pictures.isEmpty());
        QCOMPARE(layout.omissions.size(), 1);
        QCOMPARE(layout.omissions[0].text(), said);
        QVERIFY(layout.omissions[0].rowPhoto);
        QCOMPARE(layout.omittedAreas.size(), 1); // the board marks the box

        const QList<BatchRow> rows { BatchRow { 0, 2 }, BatchRow { 1, 3 } };
        const auto contents = [&](int r) {
            return row(r == 0 ? QStringLiteral("照片/学员 1.png") : value, m_dir.path());
        };
        const QList<IncompleteRow> incomplete = OutputCheck::incomplete(c, rows, contents, true);
        QCOMPARE(incomplete.size(), 1);
        QCOMPARE(incomplete[0].row.sheetRow, 3);
        QVERIFY(!incomplete[0].leftOut());
        QCOMPARE(OutputCheck::without(rows, incomplete).size(), 2);
        QCOMPARE(OutputCheck::batchQuestion(incomplete, 2),
            QStringLiteral("以下 1 张证书的照片缺失或无法读取：\n第 3 行：") + said
                + QStringLiteral("\n\n点“确定”照常输出，这 1 张证书不带照片；点“取消”不输出。"));
    }

    // A photo whose header is sound but whose data is cut is named as damaged before the batch,
    // like a missing one, and its certificate is then made without it: never with a grey or
    // half-drawn photo. The same data as a seal or a background is refused as damaged too.
    void aCutPhotoIsNamedAndNeverDrawnHalf_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<double>("keep");
        QTest::newRow("PNG cut in half") << QByteArray("png") << 0.5;
        QTest::newRow("JPEG cut in half") << QByteArray("jpeg") << 0.5;
        QTest::newRow("JPEG cut after its header") << QByteArray("jpeg") << -1.0;
        QTest::newRow("BMP cut in half") << QByteArray("bmp") << 0.5;
    }
    void aCutPhotoIsNamedAndNeverDrawnHalf()
    {
        QFETCH(QByteArray, format);
        QFETCH(double, keep);
        const QByteArray cut = cutPhoto(format.constData(), keep);
        QVERIFY(!cut.isEmpty());
        const QString name = QStringLiteral("照片/残缺.") + QString::fromLatin1(format);
        QDir().mkpath(m_dir.filePath(QStringLiteral("照片")));
        QFile out(m_dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(cut) == cut.size());
        out.close();
        QVERIFY(writePhoto(m_dir.filePath(QStringLiteral("照片/完好.") + QString::fromLatin1(format)), QSize(30, 40),
            Qt::red, format.constData()));

        const Certificate c = linkedCertificate(20, 30, 30, 40);
        const QList<BatchRow> rows { BatchRow { 0, 2 }, BatchRow { 1, 3 } };
        const auto contents = [&](int r) {
            return row(r == 0 ? QStringLiteral("照片/完好.") + QString::fromLatin1(format) : name, m_dir.path());
        };
        const QList<IncompleteRow> incomplete = OutputCheck::incomplete(c, rows, contents, true);
        QCOMPARE(incomplete.size(), 1);
        QCOMPARE(incomplete[0].row.sheetRow, 3);
        QCOMPARE(Omission::line(incomplete[0].omissions),
            QStringLiteral("印章图片“照片”：图片数据已损坏，无法解码（") + name + QStringLiteral("）"));
        QVERIFY(!incomplete[0].leftOut()); // made without the photo when the user agrees

        // Made without it: the box shows neither the photo nor a grey stand-in.
        const PageLayout made = CertificateLayout::build(c, contents(1));
        QVERIFY(made.pictures.isEmpty());
        QCOMPARE(made.omissions.size(), 1);

        // As a seal's stored bytes and as a background file.
        QCOMPARE(Picture::fromBytes(cut).fault(), PictureFault::Damaged);
        QCOMPARE(Picture::fromFile(m_dir.filePath(name)).fault(), PictureFault::Damaged);
        Certificate sealed;
        sealed.page = page(100, 120);
        sealed.pictures << picture(QStringLiteral("YZ02"), cut, 10, 10, 20, 20);
        sealed.pictures[0].name = QStringLiteral("公章");
        QCOMPARE(Omission::line(CertificateLayout::omissions(sealed)),
            QStringLiteral("印章图片“公章”：图片数据已损坏，无法解码"));
    }

    // Rows that lose more than their photo are still left out, in the same one question.
    void photosAndOtherOmissionsInOneQuestion()
    {
        QVERIFY(writePhoto(m_dir.filePath(QStringLiteral("a.png")), QSize(30, 40), Qt::red));
        Certificate c = linkedCertificate(20, 30, 30, 40);
        c.qrCodes << qr(QStringLiteral("EW01"), QStringLiteral("{编号}"), 60, 10, 30);
        c.qrCodes[0].name = QStringLiteral("编号");
        QList<BatchRow> rows;
        for (int i = 0; i < 4; ++i)
            rows << BatchRow { i, i + 2 };
        // Row 0 whole; row 1 without its photo; row 2 without its QR code; row 3 without both.
        const auto contents = [&](int r) {
            const QString photo = r % 2 ? QStringLiteral("b.png") : QStringLiteral("a.png");
            const QString number = r >= 2 ? QString() : QStringLiteral("NO-1");
            return ContentResolver(
                [photo, number](const QString& content) {
                    return content == QStringLiteral("{照片}") ? photo : number;
                },
                m_dir.path());
        };
        const QList<IncompleteRow> incomplete = OutputCheck::incomplete(c, rows, contents, true);
        QCOMPARE(incomplete.size(), 3);
        QCOMPARE(OutputCheck::leftOut(incomplete).size(), 2);
        QList<int> kept;
        for (const BatchRow& r : OutputCheck::without(rows, incomplete))
            kept << r.sheetRow;
        QCOMPARE(kept, QList<int>({ 2, 3 }));
        const QString missing = QStringLiteral("印章图片“照片”：图片文件不存在或无法打开（b.png）");
        const QString empty = QStringLiteral("二维码“编号”：二维码内容为空");
        QCOMPARE(OutputCheck::batchQuestion(incomplete, 4),
            QStringLiteral("以下 2 张证书有项目无法绘制，输出会缺少这些项目：\n第 4 行：") + empty
                + QStringLiteral("\n第 5 行：") + missing + QStringLiteral("；") + empty
                + QStringLiteral("\n\n以下 1 张证书的照片缺失或无法读取：\n第 3 行：") + missing
                + QStringLiteral("\n\n点“确定”跳过无法绘制的 2 行，输出其余 2 张证书，其中 1 张不带照片；点“取消”不输出。"));
    }

    // A photo turned by its camera's orientation tag is measured and drawn as shown.
    void theOrientationTagTurnsThePhoto()
    {
        const QString file = m_dir.filePath(QStringLiteral("竖拍.jpg"));
        QImage stored(240, 120, QImage::Format_RGB32); // stored lying, left half blue
        stored.fill(kGrey);
        QPainter(&stored).fillRect(QRect(0, 0, 120, 120), Qt::blue);
        QImageWriter writer(file, "jpeg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(stored));
        const Picture photo = Picture::whenDrawn(file);
        QCOMPARE(photo.size(), QSize(120, 240));
        // Drawn standing in a tall box it fills it; turned clockwise, the blue half is on top.
        const Certificate c = linkedCertificate(20, 30, 30, 60);
        const QImage own = drawn(c, row(file, QString()));
        QVERIFY2(near(at(own, 35, 40), QColor(Qt::blue), 24), qPrintable(at(own, 35, 40).name()));
        QVERIFY(near(at(own, 35, 80), kGrey, 24));
        QVERIFY(near(at(own, 21, 31), QColor(Qt::blue), 24)); // no blank band
    }

    // Drawing a small photo must not narrow what other pictures may take to decode: a larger
    // photo on the other worker at the same moment, or any picture read after it.
    void drawingAPhotoLeavesOtherPicturesTheirRoom()
    {
        const QString small = m_dir.filePath(QStringLiteral("小.png"));
        const QString large = m_dir.filePath(QStringLiteral("大.png"));
        QVERIFY(writePhoto(small, QSize(60, 80), Qt::red));
        QVERIFY(writePhoto(large, QSize(4000, 3000), Qt::green)); // 46 MiB decoded
        QVERIFY(!drawn(linkedCertificate(20, 30, 30, 40), row(small, QString())).isNull());
        QImageReader reader(large);
        const QImage read = reader.read();
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(read.size(), QSize(4000, 3000));
    }
};

MOJIAN_TEST(TestRowPhotos)
#include "tst_RowPhotos.moc"
