/*
 * Tests printing, PDF output and picture export when several cards share one page. The first three
 * tests give OutputActions a SheetSource, a TestSource carrying a ten-up layout. They check one
 * print job per sheet, the page count with a start position, the overlap refusal, and picture
 * export that stays one card per file. ScriptedPrompter supplies answers and file names and
 * records every message. The last test opens SheetLayoutDialog over a real store: it applies a
 * preset, checks the margin arithmetic and the overflow message, saves, reloads and clears the
 * record through SheetLayoutStore, and opens the dialog from its menu entry. Window provides the
 * buttons by object name and the actions by text.
 */
#include "DialogDriver.h"
#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "StoreInProgramFolder.h"
#include "TestRegistry.h"
#include "output/StoreOutputSource.h"
#include "output/ui/ExportSizeDialog.h"
#include "output/ui/OutputActions.h"
#include "output/ui/SheetLayoutDialog.h"
#include "store/SheetLayoutStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace OutputTest;

// Printing, PDF and export of a template laid out several to a sheet, as the window's buttons
// start them, and the window "拼版设置" over a real store.
namespace {

// Two columns by five rows of 85.6 × 54 mm cards. 15 + 2 × 85.6 + 5 = 191.2 mm wide and 8 + 5 × 54
// + 4 × 3 = 290 mm high, so ten cards fit within A4's 210 × 297 mm.
SheetLayoutRecord tenUp()
{
    SheetLayoutRecord r;
    r.templateId = QStringLiteral("MB001");
    r.cardWidth = 85.6;
    r.cardHeight = 54;
    r.columns = 2;
    r.rows = 5;
    r.left = 15;
    r.top = 8;
    r.gapX = 5;
    r.gapY = 3;
    r.cropMarks = true;
    return r;
}

// The test source with a stored sheet layout.
class SheetSource : public TestSource {
public:
    // Starts as tenUp(). Tests change it through layout->, and resetting it makes sheets() report
    // no layout.
    std::optional<SheetLayoutRecord> layout = tenUp();
    Result<std::optional<SheetSetup>> sheets(bool) override
    {
        // With no layout the result is an empty optional rather than an error.
        if (!layout)
            return std::optional<SheetSetup>();
        // The layout is built from the record for an 86 × 54 mm card, which matches the pageValue
        // the tests set.
        return std::optional<SheetSetup>(SheetSetup { *layout, SheetLayout::fromRecord(*layout, QSizeF(86, 54)), {} });
    }
};

struct Window {
    QWidget widget;
    Window()
    {
        // Children of widget, which deletes them. The buttons are found later by object name and
        // the actions by text.
        for (const char* name : { "超级按钮_打印当前", "超级按钮_批量打印", "超级按钮_导单图", "超级按钮_批量导图" }) {
            auto* b = new QPushButton(&widget);
            b->setObjectName(QString::fromUtf8(name));
        }
        new QAction(QStringLiteral("批量图片导出"), &widget);
        new QAction(QStringLiteral("导出PDF"), &widget);
    }
    void click(const char* name) { widget.findChild<QAbstractButton*>(QString::fromUtf8(name))->click(); }
    // Triggers every action whose text matches, so two actions with the same text would both run.
    void trigger(const QString& text)
    {
        for (QAction* a : widget.findChildren<QAction*>())
            if (a->text() == text)
                a->trigger();
    }
};

// The batch confirmation with the card count n inserted, e.g. 23 in the first test.
QString batchQuestion(int n)
{
    return QStringLiteral("当前要批量打印的证书共有 ") + QString::number(n)
        + QStringLiteral("张，请在打印机中放好证书芯纸再执行打印。如果已准备好，点确定后继续。");
}

} // namespace

class TestSheetActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchPrintMakesOneJobPerSheet()
    {
        ScriptedPrompter prompter;
        prompter.answers.enqueue(true);
        QTemporaryDir dir;
        Window window;
        SheetSource source;
        source.pageValue = OutputPage { 86, 54, false };
        // 23 cards at ten a sheet need ceil(23 / 10) = 3 sheets.
        for (int i = 0; i < 23; ++i)
            source.values << QStringLiteral("卡-%1").arg(i);
        PdfChooser chooser(dir.filePath(QStringLiteral("卡片.pdf")), 300);
        OutputActions actions(&window.widget, source, &chooser);
        window.click("超级按钮_批量打印");
        // The question counts cards (23), not sheets.
        QCOMPARE(prompter.shown, QStringList({ batchQuestion(23) }));
        QVERIFY(actions.lastOutcome().complete());
        // 23 cards ten a sheet: three jobs, each one A4 page.
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("卡片-1.pdf"), QStringLiteral("卡片-2.pdf"), QStringLiteral("卡片-3.pdf") }));
        for (int i = 1; i <= 3; ++i) {
            const PdfInfo info = pdfInfo(dir.filePath(QStringLiteral("卡片-%1.pdf").arg(i)));
            QCOMPARE(info.pages, 1);
            // 595.28 × 841.89 pt is 210 × 297 mm at 72 / 25.4 points per millimetre, so the A4
            // sheet, not the 86 × 54 card, sets the page.
            QVERIFY(std::abs(info.widthPt - 595.28) < 0.5 && std::abs(info.heightPt - 841.89) < 0.5);
        }
    }

    void pdfHasOnePagePerSheetAndAFaultyLayoutIsRefused()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        Window window;
        SheetSource source;
        source.pageValue = OutputPage { 86, 54, false };
        // Starting at position 4 leaves positions 1–3 of the first sheet empty. That sheet holds
        // seven cards and the other three go to a second sheet, two pages in all.
        source.layout->start = 4;
        for (int i = 0; i < 10; ++i)
            source.values << QStringLiteral("卡-%1").arg(i);
        OutputActions actions(&window.widget, source);
        prompter.answers.enqueue(true);
        // The file name the PDF action is given when it asks where to save.
        prompter.files.enqueue(dir.filePath(QStringLiteral("拼版.pdf")));
        window.trigger(QStringLiteral("导出PDF"));
        QCOMPARE(prompter.shown.value(0),
            QStringLiteral("导出PDF时按拼版排列（2 × 5，每张 10 个位置，从第 4 个位置开始），10 张证书共 2 页。"
                           "现在确定要导出PDF么？"));
        QCOMPARE(prompter.shown.value(1), QStringLiteral("导出完成！"));
        QCOMPARE(pdfInfo(dir.filePath(QStringLiteral("拼版.pdf"))).pages, 2);

        // Cards that overlap are named and nothing is written.
        prompter.clear();
        // A gap of −2 mm makes neighbouring columns overlap by 2 mm, the amount the refusal names.
        source.layout->gapX = -2;
        prompter.answers.enqueue(true);
        window.trigger(QStringLiteral("导出PDF"));
        QCOMPARE(prompter.shown.last(),
            QStringLiteral("拼版设置有误：相邻两列卡片重叠 2 毫米，请加大水平间距或减少列数！"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("重叠.pdf"))));
    }

    void exportedPicturesStayOneCardEachWithoutMarks()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("图片"));
        Window window;
        SheetSource source;
        source.pageValue = OutputPage { 86, 54, false };
        // Two cards, which land on sheet rows 2 and 3, hence 2.jpg and 3.jpg.
        source.values = QStringList({ QStringLiteral("甲"), QStringLiteral("乙") });
        OutputActions actions(&window.widget, source);
        prompter.answers.enqueue(true);
        // Scripts the next ExportSizeDialog to take the folder and confirm.
        const auto answer = scriptDialogOf<ExportSizeDialog>([folder](ExportSizeDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(folder);
            d->findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        }, __FILE__, __LINE__);
        window.trigger(QStringLiteral("批量图片导出"));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("2.jpg"), QStringLiteral("3.jpg") }));
        const QImage picture(folder + QStringLiteral("/2.jpg"));
        // The card's own proportions, and its reference page (the test's orange) right to its
        // edges, where a sheet would have its marks and outlines.
        QVERIFY(std::abs(double(picture.width()) / picture.height() - 86.0 / 54) < 0.01);
        // Three corners, one pixel in, must be the background colour within 24.
        for (const QPoint p : { QPoint(1, 1), QPoint(picture.width() - 2, 1), QPoint(1, picture.height() - 2) })
            QVERIFY(near(QColor(picture.pixel(p)), BackgroundColour, 24));
    }

    void theWindowLaysOutChecksAndStores()
    {
        StoreInProgramFolder f;
        QVERIFY(f.opened);
        // Two 86 × 54 templates and one of 238 × 170: only the other card of the same size may be
        // offered as a back.
        const QString id = f.storeTemplate(QStringLiteral("工作证"), 86, 54);
        const QString back = f.storeTemplate(QStringLiteral("工作证背面"), 86, 54);
        f.storeTemplate(QStringLiteral("大证书"), 238, 170);
        StoreOutputSource source(f.store, [id] { return id; }, [] { return nullptr; });
        SheetLayoutDialog dialog(f.store, source, id);
        // A template's own backs only: the same card size, not itself.
        auto* backs = dialog.findChild<QComboBox*>(QStringLiteral("组合框_背面模板"));
        // Two entries, the second being 工作证背面; 大证书 and 工作证 itself are left out.
        QCOMPARE(backs->count(), 2);
        QCOMPARE(backs->itemText(1), QStringLiteral("工作证背面"));

        // The ID-card stock: 85.6 × 54 two by five on A4, centred.
        auto* presets = dialog.findChild<QComboBox*>(QStringLiteral("组合框_预设"));
        presets->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // signal is emitted by hand to apply the preset.
        emit presets->activated(1);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("编辑框_卡片宽度"))->value(), 85.6);
        QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("编辑框_列数"))->value(), 2);
        QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("编辑框_行数"))->value(), 5);
        // 16.9 = (210 − 2 × 85.6 − 5) / 2 and 7.5 = (297 − 5 × 54 − 4 × 3) / 2: the margins that
        // centre the preset on A4, given gaps of 5 and 3 mm.
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("编辑框_左边距"))->value(), 16.9);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("编辑框_上边距"))->value(), 7.5);
        QVERIFY(dialog.problem().isEmpty());

        // Moved off the sheet: named by how much, and refused by 保存.
        auto* left = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("编辑框_左边距"));
        // 40 + 2 × 85.6 + 5 = 216.2 mm, which is 6.2 mm past the 210 mm sheet, the figure named by
        // both the label and the save refusal.
        left->setValue(40);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("标签_拼版提示"))->text().contains(
                     QStringLiteral("卡片超出纸张右边 6.2 毫米！")),
            true);
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_保存"))->click();
        QCOMPARE(f.prompter.shown.last(), QStringLiteral("拼版设置有误，未保存：卡片超出纸张右边 6.2 毫米！"));
        // The refused save leaves nothing stored for the template.
        QVERIFY(!SheetLayoutStore(f.store).load(id)->has_value());

        // 居中 puts it back; the back template and crop marks go with it into the store.
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_居中"))->click();
        QCOMPARE(left->value(), 16.9);
        backs->setCurrentIndex(1);
        dialog.findChild<QComboBox*>(QStringLiteral("组合框_双面方式"))->setCurrentIndex(1);
        dialog.findChild<QCheckBox*>(QStringLiteral("选择框_裁切线"))->setChecked(true);
        dialog.findChild<QSpinBox*>(QStringLiteral("编辑框_起始位置"))->setValue(4);
        // The preview: the first three cells shaded as used, the cards drawn from the fourth on.
        const QImage sheet = dialog.preview();
        // 420 × 594 is 2 pixels per millimetre of A4, so pixel (40, 40) is 20 mm in from both
        // edges. That lies inside the first cell, which starts at (16.9, 7.5) mm.
        QCOMPARE(sheet.size(), QSize(420, 594));
        QVERIFY(qGray(sheet.pixel(int(20 * 2), int(20 * 2))) < 240); // cell 1, shaded
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_保存"))->click();
        const std::optional<SheetLayoutRecord> stored = SheetLayoutStore(f.store).load(id).value();
        QVERIFY(stored.has_value());
        QCOMPARE(stored->columns, 2);
        QCOMPARE(stored->left, 16.9);
        QCOMPARE(stored->backTemplate, back);
        // Index 1 of 组合框_双面方式 is stored as 短边翻转.
        QCOMPARE(stored->bothSides, QStringLiteral("短边翻转"));
        QCOMPARE(stored->start, 4);
        QVERIFY(stored->cropMarks);
        // The store's source now hands out the sheets, with the back's painter.
        const Result<std::optional<SheetSetup>> setup = source.sheets(false);
        QVERIFY(setup.ok() && setup->has_value());
        QVERIFY(bool((*setup)->back));

        // 不拼版, confirmed, prints one a sheet again.
        f.prompter.answers.enqueue(true);
        SheetLayoutDialog again(f.store, source, id);
        // A second dialog loads the saved record unchanged.
        QCOMPARE(again.record(), *stored);
        again.findChild<QPushButton*>(QStringLiteral("按钮_不拼版"))->click();
        QVERIFY(!SheetLayoutStore(f.store).load(id)->has_value());

        // The menu entry opens the window on the selected template, and asks for one first.
        QWidget window;
        auto* entry = new QAction(QStringLiteral("拼版设置"), &window);
        entry->setObjectName(QStringLiteral("拼版设置"));
        QString selected;
        // The lambda is asked each time the entry fires, so setting selected later takes effect.
        SheetLayoutDialog::attach(&window, f.store, source, [&selected] { return selected; });
        f.prompter.clear();
        entry->trigger();
        // With no template selected, the entry shows only this message.
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("请先在模板列表中选择模板！") });
        selected = id;
        QString opened;
        // Records the dialog's title and rejects it so the test carries on.
        const auto close = scriptDialogOf<SheetLayoutDialog>([&opened](SheetLayoutDialog* d) {
            opened = d->windowTitle();
            d->reject();
        }, __FILE__, __LINE__);
        entry->trigger();
        QCOMPARE(opened, QStringLiteral("拼版设置"));
    }
};

// The moc include that follows supplies the Q_OBJECT code for a class defined in this .cpp file.
MOJIAN_TEST(TestSheetActions)
#include "tst_SheetActions.moc"
