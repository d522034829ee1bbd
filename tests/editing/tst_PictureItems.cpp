/*
 * Tests adding, editing and deleting picture items: choosing files through the prompter's queue,
 * filling empty size boxes from the image proportions, storing the file's bytes, and refusing
 * files that give no image. Helpers build paths under the fixtures folder, copy a fixture into the
 * test's own folder so it can be deleted, read a file's bytes and decode stored bytes in memory.
 * The main test follows one item from dialog to panel to deletion and shows that the store keeps
 * the picture after its file is gone. The data-driven tests cover each kind of bad file and each
 * mix of typed and empty sizes.
 */
#include "EditingFixture.h"
#include "TestRegistry.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {


QString fixture(const char* name)
{
    // MOJIAN_FIXTURES is a string literal, so it joins the slash at compile time.
    return QStringLiteral(MOJIAN_FIXTURES "/") + QString::fromUtf8(name);
}

bool hasPicture(QLabel* box)
{
    return !box->pixmap().isNull();
}

QByteArray bytesOf(const QString& file)
{
    // An empty array comes back when the file cannot be opened.
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A copy below the test's program folder, so that the test may delete it.
QString copyOf(const EditingFixture& f, const char* name, const QString& as)
{
    const QString copy = f.folder.file(as);
    // QFile::copy does not overwrite, so any earlier copy is removed first; an empty string means
    // the copy failed.
    QFile::remove(copy);
    return QFile::copy(fixture(name), copy) ? copy : QString();
}

QImage decoded(const QByteArray& bytes)
{
    // Decodes the stored bytes alone, without the original file.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// The refusal given when a save finds no displayable picture; several tests expect it.
const QString kBadPicture = QStringLiteral("图片内容未正常显示或为空，请选择导入正确图片后再保存！");

} // namespace

class TestPictureItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addEditDeleteWithThePictureKeptInTheStore()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("荣誉证书"));
        // The name has a space and Chinese characters, so path handling is exercised on a
        // deletable copy.
        const QString file = copyOf(f, "seal-60x30.png", QStringLiteral("公章 图片.png"));
        QVERIFY(!file.isEmpty());

        QString id;
        QStringList messages;
        onNextDialog([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("添加印章图片"));
            QCOMPARE(d->size(), QSize(318, 575));
            QCOMPARE(in<QLineEdit>(d, "编辑框_所属模板")->text(), QStringLiteral("荣誉证书"));
            QVERIFY(in<QFrame>(d, "外形框_图片属性编辑"));
            auto* preview = in<QLabel>(d, "图片框1");
            QCOMPARE(preview->size(), QSize(200, 200));
            id = in<QLineEdit>(d, "编辑框_图片编号")->text();
            QVERIFY(in<QCheckBox>(d, "选择框_图片是否显示")->isChecked());

            // Saving with no file chosen gives the path refusal; the name box is never filled.
            EditingFixture::click(d, "按钮_保存印章图片");
            // The next file dialog returns this path.
            f.prompter.files.enqueue(file);
            EditingFixture::click(d, "超级按钮_选择属性图片");
            QCOMPARE(in<QLineEdit>(d, "编辑框_图片路径")->text(), file);
            QVERIFY(hasPicture(preview));
            // The picture's own proportions, 40 mm along its longer edge.
            QCOMPARE(in<QLineEdit>(d, "编辑框_图片宽度")->text(), QStringLiteral("40"));
            QCOMPARE(in<QLineEdit>(d, "编辑框_图片高度")->text(), QStringLiteral("20"));
            in<QLineEdit>(d, "编辑框_图片横位")->setText(QStringLiteral("150.5"));
            in<QLineEdit>(d, "编辑框_图片竖位")->setText(QStringLiteral("120"));
            EditingFixture::click(d, "按钮_保存印章图片");
            messages = f.prompter.shown;
            QVERIFY(!d->isVisible());
        });
        f.click("超级按钮_添加印章图片");
        // No name is needed, and the dialog closes without a message of its own.
        QCOMPARE(messages, QStringList { QStringLiteral("图片路径不能为空！") });
        // The filter handed to the file dialog, recorded by the prompter.
        QCOMPARE(f.prompter.filters,
            QStringList { QStringLiteral("图片文件|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.webp|JPG图片|*.jpg;*.jpeg|PNG图片|*.png|BMP图片|*.bmp|GIF图片|*.gif|TIFF图片|*.tif;*.tiff|WebP图片|*.webp|所有文件|*.*") });
        QVERIFY(id.startsWith(QStringLiteral("YZ")));

        auto* grid = f.find<QTableWidget>("高级表格_印章图片组列表");
        QCOMPARE(EditingFixture::column(grid, 0), QStringList { id });
        // The name column stays empty and the path column shows the chosen file.
        QCOMPARE(EditingFixture::column(grid, 1), QStringList { QString() });
        QCOMPARE(EditingFixture::column(grid, 2), QStringList { file });
        PictureItem stored = f.store.loadPicture(id).value();
        QCOMPARE(stored.templateId, templateId);
        // The store holds the file's bytes, not just its path.
        QCOMPARE(stored.content, bytesOf(file));
        QCOMPARE(stored.width, 40.0);
        QCOMPARE(stored.height, 20.0);
        QCOMPARE(stored.x, 150.5);
        QCOMPARE(stored.y, 120.0);
        QVERIFY(stored.visible);

        // The file goes; the item keeps its picture, and the panel shows it from the store.
        QVERIFY(QFile::remove(file));
        // The stored bytes still decode to 60×30 after the file is deleted.
        QCOMPARE(decoded(f.store.loadPicture(id)->content).size(), QSize(60, 30));
        f.prompter.clear();
        f.click("超级按钮_编辑印章图片");
        QFrame* panel = f.window->panels[ItemKind::Picture];
        QVERIFY(panel->isVisible());
        auto* panelPreview = in<QLabel>(panel, "图片框_印章图片预览");
        // The panel preview is smaller than the dialog's 200×200 one.
        QCOMPARE(panelPreview->size(), QSize(150, 150));
        QVERIFY(hasPicture(panelPreview));
        QCOMPARE(in<QLineEdit>(panel, "编辑框_图片路径")->text(), file);

        // A broken file chosen in the panel is refused and the stored picture stays.
        f.prompter.files.enqueue(fixture("truncated.png"));
        EditingFixture::click(panel, "超级按钮_选择属性图片");
        // The broken file clears the preview, and the save below is refused with the same message
        // as in the dialog.
        QVERIFY(!hasPicture(panelPreview));
        f.click("超级按钮_保存图片属性");
        QCOMPARE(f.prompter.shown, QStringList { kBadPicture });
        QCOMPARE(f.store.loadPicture(id)->content, stored.content);

        // Another picture chosen in the panel replaces the stored one; the typed sizes stay.
        QImage tall(20, 50, QImage::Format_RGB32);
        tall.fill(Qt::blue);
        const QString tallFile = f.folder.file(QStringLiteral("印章二.bmp"));
        QVERIFY(tall.save(tallFile));
        f.prompter.clear();
        f.prompter.files.enqueue(tallFile);
        EditingFixture::click(panel, "超级按钮_选择属性图片");
        in<QLineEdit>(panel, "编辑框_图片名称")->setText(QStringLiteral("校章"));
        f.click("超级按钮_保存图片属性");
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("印章图片信息保存完毕！") });
        stored = f.store.loadPicture(id).value();
        QCOMPARE(stored.content, bytesOf(tallFile));
        QCOMPARE(stored.path, tallFile);
        QCOMPARE(stored.name, QStringLiteral("校章"));
        // The size boxes already held 40 and 20, so the new picture does not change them.
        QCOMPARE(stored.width, 40.0);
        QCOMPARE(stored.height, 20.0);
        QCOMPARE(EditingFixture::column(grid, 1), QStringList { QStringLiteral("校章") });

        f.prompter.clear();
        f.prompter.answers.enqueue(true);
        grid->setCurrentCell(0, 0);
        f.click("超级按钮_删除印章图片");
        // The question names the item by its new name.
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("确定要删除印章图片“校章”么？") });
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(f.store.listItems(ItemKind::Picture, templateId)->isEmpty());
    }

    void aFileThatGivesNoPictureIsRefusedAtSave_data()
    {
        // Each row gives a file and every prompt expected up to and including the refused save.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("text file through 所有文件") << fixture("not-a-picture.txt") << QStringList { kBadPicture };
        QTest::newRow("truncated PNG") << fixture("truncated.png") << QStringList { kBadPicture };
        // Too large has its own words when it is chosen, then the save is refused.
        QTest::newRow("PNG claiming 100000 × 100000 pixels")
            << fixture("huge-header.png")
            << QStringList { QStringLiteral("图片过大，超出可绘制的上限（JPG图片3亿像素，其他格式8000万像素），请缩小图片！"),
                   kBadPicture };
        // A path with no file behind it gets only the save refusal.
        QTest::newRow("missing file") << fixture("no-such-picture.png") << QStringList { kBadPicture };
    }
    void aFileThatGivesNoPictureIsRefusedAtSave()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, said);
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("结业证书"));

        QStringList messages;
        onNextDialog([&](QDialog* d) {
            // A good picture first: a bad one chosen after it must not leave it behind.
            f.prompter.files.enqueue(fixture("seal-60x30.png"));
            EditingFixture::click(d, "超级按钮_选择属性图片");
            // The sizes are cleared so that the bad file can be shown not to refill them.
            in<QLineEdit>(d, "编辑框_图片宽度")->clear();
            in<QLineEdit>(d, "编辑框_图片高度")->clear();
            f.prompter.files.enqueue(file);
            EditingFixture::click(d, "超级按钮_选择属性图片");
            QCOMPARE(in<QLineEdit>(d, "编辑框_图片路径")->text(), file);
            // The bad file replaces the good preview instead of leaving it behind.
            QVERIFY(!hasPicture(in<QLabel>(d, "图片框1")));
            QVERIFY(in<QLineEdit>(d, "编辑框_图片宽度")->text().isEmpty());
            EditingFixture::click(d, "按钮_保存印章图片");
            messages = f.prompter.shown;
            // A refused save leaves the dialog open with the bad path still in its box.
            QVERIFY(d->isVisible());
            QCOMPARE(in<QLineEdit>(d, "编辑框_图片路径")->text(), file);
        });
        f.click("超级按钮_添加印章图片");
        QCOMPARE(messages, said);
        QVERIFY(f.store.listItems(ItemKind::Picture, templateId)->isEmpty());
    }

    void choosingAPictureFillsOnlyEmptySizes_data()
    {
        QTest::addColumn<QString>("typedWidth");
        QTest::addColumn<QString>("typedHeight");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // The fixture is 60×30, so a 2 to 1 ratio fills whichever box is empty; with both empty
        // the longer edge becomes 40.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "40"
                                    << "20";
        // A typed width of 30 gives a height of 30 / 2 = 15.
        QTest::newRow("width typed") << "30"
                                     << ""
                                     << "30"
                                     << "15";
        // A typed height of 7.5 gives a width of 7.5 × 2 = 15.
        QTest::newRow("height typed") << ""
                                      << "7.5"
                                      << "15"
                                      << "7.5";
        // With both boxes typed neither changes, even though 25×25 does not match the picture's
        // ratio.
        QTest::newRow("both typed") << "25"
                                    << "25"
                                    << "25"
                                    << "25";
    }
    void choosingAPictureFillsOnlyEmptySizes()
    {
        QFETCH(QString, typedWidth);
        QFETCH(QString, typedHeight);
        QFETCH(QString, width);
        QFETCH(QString, height);
        EditingFixture f;
        QVERIFY(f.opened);
        f.attachWithTemplate(QStringLiteral("结业证书"));
        QStringList sizes;
        onNextDialog([&](QDialog* d) {
            in<QLineEdit>(d, "编辑框_图片宽度")->setText(typedWidth);
            in<QLineEdit>(d, "编辑框_图片高度")->setText(typedHeight);
            f.prompter.files.enqueue(fixture("seal-60x30.png"));
            EditingFixture::click(d, "超级按钮_选择属性图片");
            // Read inside the handler; nothing is saved and the dialog closes when the handler
            // ends.
            sizes << in<QLineEdit>(d, "编辑框_图片宽度")->text() << in<QLineEdit>(d, "编辑框_图片高度")->text();
        });
        f.click("超级按钮_添加印章图片");
        QCOMPARE(sizes, (QStringList { width, height }));
    }
};

// Registers the test class with the project's test runner.
MOJIAN_TEST(TestPictureItems)
#include "tst_PictureItems.moc"
