#include "../render/RenderKit.h"
#include "DialogDriver.h"
#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "output/ImageExport.h"
#include "output/PrintJob.h"
#include "output/StoreOutputSource.h"
#include "output/ui/ExportSizeDialog.h"
#include "output/ui/OutputActions.h"
#include "sheet/DataSheet.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace OutputTest;

// A photo per row: a picture item linked to the workbook's column 照片 exported, printed and
// checked through the program's own output source and actions.
class TestPhotoExport : public QObject {
    Q_OBJECT

    static constexpr int Rows = 50;
    const QColor m_grey { 128, 128, 128 };

    // Each row's marker: 50 of the 64 colours whose channels are 30, 100, 170 or 240, so any
    // two differ by 70 in some channel.
    static QColor marker(int row)
    {
        const int levels[] = { 30, 100, 170, 240 };
        return QColor(levels[row % 4], levels[row / 4 % 4], levels[row / 16 % 4]);
    }
    static bool missing(int row) { return row == 7 || row == 23 || row == 41; }

    struct Fixture {
        TempProgramFolder folder;
        QTemporaryDir scratch;
        TemplateStore store;
        DataSheet sheet;
        QString templateId;
        QWidget window;
        std::unique_ptr<StoreOutputSource> source;

        QString workbookFolder() const { return scratch.filePath(QStringLiteral("2025 名单")); }
    };

    // A wide photo (2 : 1), grey with the row's marker in its middle third each way.
    bool writePhoto(const QString& file, int row) const
    {
        QImage image(240, 120, QImage::Format_RGB32);
        image.fill(m_grey);
        QPainter(&image).fillRect(QRect(80, 40, 80, 40), marker(row));
        return QDir().mkpath(QFileInfo(file).absolutePath()) && image.save(file, "PNG");
    }

    // A 100 × 120 mm portrait template whose only item is the photo, linked to 照片, in a tall
    // box of 30 × 60 mm at (20, 30); its stored picture is black. The workbook lists 50 rows in
    // "2025 名单/名单.csv": most photos relative to it, every fifth by its full path; rows 7,
    // 23 and 41 name a file that is not there, a text file and a folder.
    bool make(Fixture& fx, bool background = false) const
    {
        if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword())
            || !fx.store.openDefault())
            return false;
        TemplateRecord t;
        t.id = fx.store.newTemplateId().value();
        t.name = QStringLiteral("学员证");
        t.paperType = QStringLiteral("自定义");
        t.printWidth = 100;
        t.printHeight = 120;
        t.orientation = QStringLiteral("纵向");
        t.layout = QStringLiteral("横排");
        t.alignment = QStringLiteral("左对齐");
        t.contentWidth = 80;
        if (background) {
            // White paper as a picture: the export then reuses each worker's picture row after row.
            QImage paper(400, 480, QImage::Format_RGB32);
            paper.fill(Qt::white);
            t.background = fx.scratch.filePath(QStringLiteral("paper.png"));
            if (!paper.save(t.background))
                return false;
        }
        if (!fx.store.addTemplate(t))
            return false;
        fx.templateId = t.id;
        PictureItem photo = RenderKit::picture(fx.store.newItemId(ItemKind::Picture, t.id).value(),
            RenderKit::picturePng(Qt::black, QSize(30, 60)), 20, 30, 30, 60);
        photo.templateId = t.id;
        photo.name = QStringLiteral("照片");
        photo.path = QStringLiteral("{照片}");
        if (!fx.store.addItem(photo))
            return false;

        const QString base = fx.workbookFolder();
        QString csv = QStringLiteral("姓名,照片\n");
        for (int i = 0; i < Rows; ++i) {
            QString named = QStringLiteral("照片/学员 %1.png").arg(i + 1);
            if (i % 5 == 1)
                named = base + QLatin1Char('/') + named;
            if (i == 7)
                named = QStringLiteral("照片/没有这张.png");
            else if (i == 23)
                named = QStringLiteral("照片/说明.jpg");
            else if (i == 41)
                named = QStringLiteral("照片/文件夹.png");
            else if (!writePhoto(base + QStringLiteral("/照片/学员 %1.png").arg(i + 1), i))
                return false;
            csv += QStringLiteral("学员%1,%2\n").arg(i + 1).arg(named);
        }
        QFile note(base + QStringLiteral("/照片/说明.jpg"));
        if (!note.open(QIODevice::WriteOnly) || note.write("不是图片") <= 0 || !QDir().mkpath(base + QStringLiteral("/照片/文件夹.png")))
            return false;
        note.close();
        QFile list(base + QStringLiteral("/名单.csv"));
        if (!list.open(QIODevice::WriteOnly) || list.write(csv.toUtf8()) <= 0)
            return false;
        list.close();
        Result<DataSheet> imported = DataSheet::import(list.fileName(), 1);
        if (!imported || imported->rowCount() != Rows)
            return false;
        fx.sheet = std::move(imported).value();
        for (const char* name : { "超级按钮_批量导图", "超级按钮_批量打印" }) {
            auto* b = new QPushButton(&fx.window);
            b->setObjectName(QString::fromUtf8(name));
        }
        fx.source = std::make_unique<StoreOutputSource>(
            fx.store, [&fx] { return fx.templateId; }, [&fx] { return &fx.sheet; }, [] { return QColor(Qt::white); });
        return true;
    }

    static QColor at(const QImage& picture, double xMm, double yMm)
    {
        return picture.pixelColor(
            int(xMm * picture.width() / 100.0), int(yMm * picture.height() / 120.0));
    }

private Q_SLOTS:
    void eachCertificateShowsItsOwnPhoto_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("plain paper") << false;
        QTest::newRow("a background picture") << true;
    }
    void eachCertificateShowsItsOwnPhoto()
    {
        QFETCH(bool, background);
        ScriptedPrompter prompter;
        Fixture fx;
        QVERIFY(make(fx, background));
        const QString folder = fx.scratch.filePath(QStringLiteral("导出"));
        OutputActions actions(&fx.window, *fx.source);
        prompter.answers.enqueue(true); // the batch question
        prompter.answers.enqueue(true); // go on without the three photos
        whenDialogOpens(ExportSizeDialog, [folder](ExportSizeDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(folder);
            d->findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        });
        fx.window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_批量导图"))->click();

        QCOMPARE(prompter.shown.size(), 3);
        QCOMPARE(prompter.shown[1],
            QStringLiteral("以下 3 张证书的照片缺失或无法读取：\n"
                           "第 9 行：印章图片“照片”：图片文件不存在或无法打开（照片/没有这张.png）\n"
                           "第 25 行：印章图片“照片”：不是可用的图片（只接受JPG、PNG、BMP、GIF、TIFF、WebP格式）（照片/说明.jpg）\n"
                           "第 43 行：印章图片“照片”：不是普通文件（可能是管道、设备或文件夹），无法读取（照片/文件夹.png）\n\n"
                           "点“确定”照常输出，这 3 张证书不带照片；点“取消”不输出。"));
        QCOMPARE(prompter.shown[2], QStringLiteral("导出完成！"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), Rows);

        for (int i = 0; i < Rows; ++i) {
            const QImage picture(ImageExport::batchFileName(folder, i + 2));
            QVERIFY(!picture.isNull());
            const QColor centre = at(picture, 35, 60);
            const QString where = QStringLiteral("sheet row %1: %2").arg(i + 2).arg(centre.name());
            // The photo keeps its 2 : 1 in the 30 × 60 mm box: 15 mm high, centred, the bands
            // above and below it unpainted. Without its photo the box is empty paper, never
            // the stored stand-in.
            QVERIFY2(near(at(picture, 35, 40), Qt::white, 12), qPrintable(where));
            QVERIFY2(near(at(picture, 35, 80), Qt::white, 12), qPrintable(where));
            if (missing(i)) {
                QVERIFY2(near(centre, Qt::white, 12), qPrintable(where));
                continue;
            }
            QVERIFY2(near(centre, marker(i), 20), qPrintable(where));
            QVERIFY2(near(at(picture, 22, 60), m_grey, 20), qPrintable(where)); // the photo's full width
        }
    }

    // Printing draws the row's photo as the export does; a PDF of the rows shows it too.
    void printedPagesShowTheRowsPhoto()
    {
        Fixture fx;
        QVERIFY(make(fx));
        const QString file = fx.scratch.filePath(QStringLiteral("证书.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        const BatchOutcome outcome = PrintJob::printDocument(printer, fx.source->page().value(),
            fx.source->painter(false).value(), { BatchRow { 12, 14 } }, nullptr);
        QVERIFY(outcome.complete());
        const QImage page = rasterise(file, 127, fx.scratch.path()); // 5 pixels a millimetre
        QCOMPARE(page.size(), QSize(500, 600));
        QVERIFY2(near(at(page, 35, 60), marker(12), 20), qPrintable(at(page, 35, 60).name()));
        QVERIFY(near(at(page, 35, 40), Qt::white, 12));
    }
};

MOJIAN_TEST(TestPhotoExport)
#include "tst_RowPhotoExport.moc"
