/*
 * Qt Test cases that build the program's main window and check its captions, tooltips, fonts,
 * pictures, initial visibility, menus and layout, and how group toggles, the scroll bar, the mouse
 * wheel, resizing, editor panels and the preview surface behave. The helpers in the anonymous
 * namespace build a window that is fully placed, find children by object name and read their
 * positions and captions. Each test function runs inside a fresh temporary program folder, created
 * in init and dropped in cleanup, so settings files never carry over from one test to the next.
 * Some tests build a bare MainWindow; others use shownWindow and first check that it is not null.
 */
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "base/ScreenResolution.h"
#include "widgets/ColourPicker.h"
#include "app/EditorPanel.h"
#include "app/MainWindow.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"
#include "app/PreviewFrame.h"
#include "app/StartUp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <memory>

namespace {

// Builds the window, finishes it with 96 as the DPI argument, shows it and waits. It returns null
// if the window is never exposed, or if WindowPlacement still reports it pending when qWaitFor's
// default timeout runs out, so callers must QVERIFY the result before using it.
std::unique_ptr<MainWindow> shownWindow()
{
    auto window = std::make_unique<MainWindow>();
    StartUp::finishWindow(*window, 96);
    window->show();
    // The outer size is corrected after the first show.
    if (!QTest::qWaitForWindowExposed(window.get()) || !QTest::qWaitFor([&] { return !WindowPlacement::isPending(window.get()); }))
        return nullptr;
    return window;
}

// Searches recursively by object name and returns null when no child has that name or the child is
// not a T; several tests use the result without checking it.
template <class T = QWidget> T* child(const QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

// Maps the widget's origin into the ancestor's coordinates, so widgets nested at different depths
// can be compared on one vertical axis.
int yIn(const QWidget* w, const QWidget* ancestor)
{
    return w->mapTo(ancestor, QPoint(0, 0)).y();
}

// Returns the caption of a label or button, and the fixed marker "<no text>" for any other widget;
// the caption rows for frames, grids and editors expect exactly that marker.
QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QStringLiteral("<no text>");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fresh temporary program folder per test function keeps the settings file from earlier
    // tests out of the way; colourPickerWritesTheSettingAtOnce relies on it being absent at the
    // start.
    void init() { m_folder = std::make_unique<TempProgramFolder>(); }
    void cleanup() { m_folder.reset(); }

    void windowHasTitleSizeAndPlace()
    {
        // A window that has not been through StartUp::finishWindow has a different title from a
        // finished one; the second comparison shows that finishing changes it.
        MainWindow laidOut;
        QCOMPARE(laidOut.windowTitle(), QStringLiteral("墨笺2.5.1"));
        auto window = shownWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("墨笺V2.5.1"));
        // The outer frame, not the client area, must be exactly 1099 by 814 once placement has
        // finished.
        QCOMPARE(window->frameGeometry().size(), QSize(1099, 814));
        const QRect screen = window->screen()->availableGeometry();
        // Centring is only checked when the whole frame fits; the centres may differ by at most 2
        // pixels in Manhattan length to allow for odd-pixel rounding.
        if (screen.width() >= 1099 && screen.height() >= 814)
            QVERIFY((window->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        else // a small screen keeps the title bar reachable
            QVERIFY(screen.contains(window->frameGeometry().topLeft()));
        // The window must keep its maximize button.
        QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void initialStates()
    {
        auto window = shownWindow();
        QVERIFY(window);
        const QWidget* w = window.get();
        // The four editor panels and the four group grids start hidden, and each failure message
        // names the missing or visible child.
        for (const char16_t* hidden : { u"外形框_主体项目属性编辑", u"外形框_其他文本属性编辑", u"外形框_图片属性编辑",
                 u"外形框_二维码属性编辑", u"编辑框_日志", u"高级表格_主体内容组列表", u"高级表格_其他文本组列表",
                 u"高级表格_印章图片组列表", u"高级表格_二维码信息组列表" }) {
            QWidget* c = child(w, QString::fromUtf16(hidden));
            QVERIFY2(c, qPrintable(QString::fromUtf16(hidden)));
            QVERIFY2(!c->isVisible(), qPrintable(QString::fromUtf16(hidden)));
        }
        QVERIFY(child(w, QStringLiteral("外形框_基本属性"))->isVisible());
        // 247 is the basic panel's height; togglesFlipAndMoveTheGroupsBelow expects collapsing it
        // to lift the groups below by at least this much.
        QCOMPARE(child<QFrame>(w, QStringLiteral("外形框_基本属性"))->size(), QSize(257, 247));
        // Group 0 is the basic group and groups 1 to 4 are the four item groups, in the order
        // their headers appear in the column.
        QVERIFY(window->isGroupExpanded(0));
        for (int group = 1; group <= 4; ++group)
            QVERIFY(!window->isGroupExpanded(group));
        QVERIFY(child<QRadioButton>(w, QStringLiteral("单选框_本地"))->isChecked());
        QVERIFY(!child<QRadioButton>(w, QStringLiteral("单选框_外部"))->isChecked());
        QVERIFY(!child<QCheckBox>(w, QStringLiteral("选择框_背景打印"))->isChecked());

        // The property column's scroll bar is always shown and starts at its minimum of 1, not 0;
        // scrollBarAndWheelScrollTheColumn returns to 1 to mean "top".
        auto* bar = child<QScrollBar>(w, QStringLiteral("纵向滚动条_属性"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 1);
        QCOMPARE(bar->pageStep(), 10);
        QCOMPARE(bar->singleStep(), 1);
        QVERIFY(bar->hasTracking());

        // Three of the grids share the same three headers; the picture grid differs only in its
        // third header, which is checked separately below.
        for (const char16_t* grid :
            { u"高级表格_主体内容组列表", u"高级表格_其他文本组列表", u"高级表格_二维码信息组列表" }) {
            auto* table = child<QTableWidget>(w, QString::fromUtf16(grid));
            QCOMPARE(table->columnCount(), 3);
            QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("编号"));
            QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("名称"));
            QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("内容"));
        }
        QCOMPARE(child<QTableWidget>(w, QStringLiteral("高级表格_印章图片组列表"))->horizontalHeaderItem(2)->text(),
            QStringLiteral("路径"));
    }

    void captionsHintsAndKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // Each row is tagged with the object name, so a failure report names the widget. Kind is
        // compared by class name, and caption and hint as exact strings.
        auto row = [](const char16_t* name, const char* kind, const char16_t* caption, const char16_t* hint) {
            QTest::newRow(QString::fromUtf16(name).toUtf8().constData())
                << QString::fromUtf16(name) << QString::fromLatin1(kind) << QString::fromUtf16(caption)
                << QString::fromUtf16(hint);
        };
        // Top bar.
        row(u"透明标签32", "QLabel", u"预览背景色", u"");
        row(u"选择框_背景打印", "QCheckBox", u"是否打印参考背景图", u"");
        row(u"超级按钮_预览", "PictureButton", u"预览", u"预览制作的效果");
        row(u"超级按钮_导单图", "PictureButton", u"导出当前图片", u"导出当前图片");
        row(u"超级按钮_批量导图", "PictureButton", u"批量导出图片", u"批量导出从EXCEL导入内容生成的图片");
        row(u"超级按钮_打印当前", "PictureButton", u"打印当前", u"打印当前预览内容");
        row(u"超级按钮_批量打印", "PictureButton", u"批量打印", u"批量打印从EXCEL导入的内容");
        // Template list.
        row(u"标签1", "QLabel", u"模板列表", u"");
        // Icon-only buttons have an empty caption and carry their meaning in the tooltip.
        row(u"超级按钮_刷新模板", "PictureButton", u"", u"刷新模板列表");
        row(u"超级按钮_添加模板", "PictureButton", u"", u"添加新模板");
        row(u"超级按钮_修改模板", "PictureButton", u"", u"修改当前选中模板");
        row(u"超级按钮_删除模板", "PictureButton", u"", u"删除当前选中模板");
        row(u"标签_属性列表标题", "QLabel", u" 模板属性（选中模板后再操作）", u"");
        // Group headers.
        row(u"超级按钮_基本属性开合", "PictureButton", u"-", u"展开或收缩基本属性面板");
        row(u"透明标签27", "QLabel", u"证书或证件基本属性", u"");
        row(u"超级按钮_保存基本属性", "PictureButton", u"", u"保存模板基本属性值");
        row(u"超级按钮_主体内容组开合", "PictureButton", u"+", u"展开或收缩主体文本项目面板");
        row(u"透明标签28", "QLabel", u"证书主体文本项目", u"");
        row(u"超级按钮_添加主体", "PictureButton", u"", u"添加证书主体文本项目");
        row(u"超级按钮_编辑主体", "PictureButton", u"", u"打开文本属性编辑面板修改当前选中的文本项目");
        row(u"超级按钮_删除主体", "PictureButton", u"", u"删除当前选中的文本项目");
        row(u"超级按钮_其他文本组开合", "PictureButton", u"+", u"展开或收缩定位输出本项目组面板");
        row(u"透明标签29", "QLabel", u"定位输出文本项目", u"");
        row(u"超级按钮_添加其他文本", "PictureButton", u"", u"添加定位输出文本项目");
        row(u"超级按钮_编辑其他文本", "PictureButton", u"", u"打开定位文本属性编辑面板");
        row(u"超级按钮_删除其他文本", "PictureButton", u"", u"删除当前选中的定位文本项目");
        row(u"超级按钮_印章图片组开合", "PictureButton", u"+", u"展开或收缩印章与图片组面板");
        row(u"透明标签30", "QLabel", u"印章或图片项目", u"");
        row(u"超级按钮_添加印章图片", "PictureButton", u"", u"添加印章或其他图片项目");
        row(u"超级按钮_编辑印章图片", "PictureButton", u"", u"打开图片属性编辑面板");
        row(u"超级按钮_删除印章图片", "PictureButton", u"", u"删除当前选中的图片项目");
        row(u"超级按钮_二维码信息组开合", "PictureButton", u"+", u"展开或收缩二维码项目面板");
        row(u"透明标签31", "QLabel", u"二维码项目", u"");
        row(u"超级按钮_添加二维码", "PictureButton", u"", u"添加新的二维码项目");
        row(u"超级按钮_编辑二维码", "PictureButton", u"", u"打开二维码属性编辑面板");
        row(u"超级按钮_删除二维码", "PictureButton", u"", u"删除当前选中的二维码项目");
        // Data source.
        row(u"单选框_本地", "QRadioButton", u"无数据源", u"");
        row(u"单选框_外部", "QRadioButton", u"外部数据", u"");
        row(u"按钮_导入EXCLE", "QPushButton", u"从EXCEL导入", u"");
        row(u"按钮_上一条", "QPushButton", u"上一条", u"");
        row(u"按钮_下一条", "QPushButton", u"下一条", u"");
        // Editor panels.
        row(u"超级按钮_保存主体内容属性", "PictureButton", u"", u"保存属性内容");
        row(u"超级按钮_关闭主体内容属性面板", "PictureButton", u"", u"关闭文本属性编辑面板");
        row(u"超级按钮_保存其他文本属性", "PictureButton", u"", u"保存属性内容");
        row(u"超级按钮_关闭其他文本属性面板", "PictureButton", u"", u"关闭文本属性编辑面板");
        row(u"超级按钮_保存图片属性", "PictureButton", u"", u"保存图片属性值");
        row(u"超级按钮_关闭图片属性面板", "PictureButton", u"", u"关闭属性编辑面板");
        row(u"超级按钮_保存二维码信息", "PictureButton", u"", u"保存属性内容");
        row(u"超级按钮_关闭二维码编辑面板", "PictureButton", u"", u"关闭属性编辑面板");
        // Containers and other controls.
        row(u"分组框1", "QGroupBox", u"<no text>", u"");
        row(u"分组框2", "QGroupBox", u"<no text>", u"");
        row(u"外形框2", "QFrame", u"<no text>", u"");
        row(u"外形框_属性列表外框", "QFrame", u"<no text>", u"");
        row(u"外形框_数据源", "QFrame", u"<no text>", u"");
        row(u"列表框1", "QListWidget", u"<no text>", u"");
        row(u"颜色选择器_预览背景色", "ColourPicker", u"<no text>", u"");
        row(u"编辑框_日志", "QPlainTextEdit", u"<no text>", u"");
        row(u"透明标签5", "QLabel",
            u"提示：在不同电脑上由于分辩率不一样，文字和图片左起位上起位等相关参数值可能也不一样，请据实调整，直到预览"
            u"显示正常为止后保存。",
            u"");
    }
    void captionsHintsAndKinds()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        MainWindow window;
        // findChildren must return exactly one match, so each object name is unique in the window.
        const QList<QWidget*> found = window.findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        // inherits walks the meta-object chain, so a subclass of the expected kind also passes; on
        // failure the message gives the actual class name.
        QVERIFY2(found[0]->inherits(kind.toLatin1().constData()), found[0]->metaObject()->className());
        QCOMPARE(textOf(found[0]), caption);
        QCOMPARE(found[0]->toolTip(), hint);
    }

    void fontsOfTheCaptions()
    {
        MainWindow window;
        const QFont preview = child(&window, QStringLiteral("超级按钮_预览"))->font();
        // The preview button is the only large bold caption in the top bar; the other four share a
        // 14-pixel regular font.
        QCOMPARE(preview.pixelSize(), 19);
        QVERIFY(preview.bold());
        for (const char16_t* name :
            { u"超级按钮_导单图", u"超级按钮_批量导图", u"超级按钮_打印当前", u"超级按钮_批量打印" }) {
            const QFont f = child(&window, QString::fromUtf16(name))->font();
            QCOMPARE(f.pixelSize(), 14);
            QVERIFY(!f.bold());
        }
        // The toggle's 20-pixel font makes its single "+" or "-" character large enough to read.
        QCOMPARE(child(&window, QStringLiteral("超级按钮_二维码信息组开合"))->font().pixelSize(), 20);
        const QPalette red = child(&window, QStringLiteral("选择框_背景打印"))->palette();
        QCOMPARE(red.color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(child(&window, QStringLiteral("透明标签5"))->palette().color(QPalette::WindowText),
            QColor(0xFF, 0x00, 0xFF));
    }

    void everyPictureButtonHasItsPicture()
    {
        MainWindow window;
        const QList<PictureButton*> buttons = window.findChildren<PictureButton*>();
        // 5 + 4 + 6 + 16 + 10 = 41 picture buttons in all; any added or removed button changes
        // this count.
        QCOMPARE(buttons.size(), 5 + 4 + 6 + 16 + 10); // top bar, list, toggles, headers, panels
        for (PictureButton* b : buttons) {
            // Toggles show their "+" or "-" caption instead of a picture, so they are skipped.
            if (b->objectName().endsWith(QStringLiteral("开合")))
                continue;
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        }
        // The icon is asked for at 40 by 40 pixels, the size the top bar uses.
        const QPixmap top = child<PictureButton>(&window, QStringLiteral("超级按钮_批量打印"))->icon().pixmap(40, 40);
        QCOMPARE(top.size(), QSize(40, 40));
        // White is see-through: the corner of the picture lets the bar show.
        QCOMPARE(qAlpha(top.toImage().pixel(0, 0)), 0);
        QCOMPARE(child<QLabel>(&window, QStringLiteral("图片框_模板属性指示"))->pixmap().size(), QSize(32, 20));
    }

    void escClosesTheWindow()
    {
        auto window = shownWindow();
        QVERIFY(window);
        // Escape hides the window even when no template is loaded.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void togglesFlipAndMoveTheGroupsBelow()
    {
        auto window = shownWindow();
        QVERIFY(window);
        QWidget* column = child(window.get(), QStringLiteral("外形框_属性列表外框"));
        auto* mainToggle = child<QAbstractButton>(window.get(), QStringLiteral("超级按钮_主体内容组开合"));
        auto* basicToggle = child<QAbstractButton>(window.get(), QStringLiteral("超级按钮_基本属性开合"));
        QWidget* mainHeader = child(window.get(), QStringLiteral("外形框_主体内容组菜单"));
        QWidget* otherHeader = child(window.get(), QStringLiteral("外形框_其他文本组菜单"));
        QWidget* qrHeader = child(window.get(), QStringLiteral("外形框_二维码信息组菜单"));
        auto* grid = child<QTableWidget>(window.get(), QStringLiteral("高级表格_主体内容组列表"));
        QWidget* basic = child(window.get(), QStringLiteral("外形框_基本属性"));

        // Collapsed groups follow each other without room for a grid.
        const int otherBefore = yIn(otherHeader, column);
        // Collapsed, two neighbouring headers are less than 40 pixels apart, too little for any
        // grid between them.
        QVERIFY(otherBefore - yIn(mainHeader, column) < 40);

        // A real click goes through the button's signal, so the caption, the grid and the
        // positions below must all change together.
        QTest::mouseClick(mainToggle, Qt::LeftButton);
        QCOMPARE(mainToggle->text(), QStringLiteral("-"));
        QVERIFY(grid->isVisible());
        QVERIFY(grid->height() > 40);
        // The grid lies directly under its header bar and the next group directly under the grid.
        QVERIFY(yIn(grid, column) >= yIn(mainHeader, column) + 30);
        QVERIFY(yIn(grid, column) <= yIn(mainHeader, column) + 32);
        QVERIFY(yIn(otherHeader, column) >= yIn(grid, column) + grid->height());
        QVERIFY(yIn(otherHeader, column) <= yIn(grid, column) + grid->height() + 6);

        // Collapsing the basic group lifts everything below it by the panel's height.
        const int mainBefore = yIn(mainHeader, column);
        const int qrBefore = yIn(qrHeader, column);
        QTest::mouseClick(basicToggle, Qt::LeftButton);
        QCOMPARE(basicToggle->text(), QStringLiteral("+"));
        QVERIFY(!basic->isVisible());
        QVERIFY(!window->isGroupExpanded(0));
        // The main header rises by at least the basic panel's 247 pixels, and the QR header rises
        // by exactly the same amount, so the whole stack moves as one.
        QVERIFY(mainBefore - yIn(mainHeader, column) >= 247);
        QCOMPARE(mainBefore - yIn(mainHeader, column), qrBefore - yIn(qrHeader, column));

        // And the services do what the toggles do.
        window->setGroupExpanded(1, false);
        QCOMPARE(mainToggle->text(), QStringLiteral("+"));
        QVERIFY(!grid->isVisible());
        // With group 1 collapsed again and the basic group expanded, the layout is back to its
        // starting state, so the other-text header returns to the position it had before any
        // click.
        window->setGroupExpanded(0, true);
        QCOMPARE(basicToggle->text(), QStringLiteral("-"));
        QCOMPARE(yIn(otherHeader, column), otherBefore);
    }

    void expandedGridGrowsWithItsRows()
    {
        auto window = shownWindow();
        QVERIFY(window);
        // Group 2 is the other-text group, whose grid is checked here; the picture group's header
        // sits directly below it.
        window->setGroupExpanded(2, true);
        auto* grid = child<QTableWidget>(window.get(), QStringLiteral("高级表格_其他文本组列表"));
        QWidget* below = child(window.get(), QStringLiteral("外形框_印章图片组菜单"));
        const int emptyHeight = grid->height();
        // Six rows make the grid taller, the header below keeps clear of it, and zero rows return
        // the grid to exactly its empty height, so the height follows the row count both ways.
        grid->setRowCount(6);
        QVERIFY(grid->height() > emptyHeight);
        QVERIFY(below->y() >= grid->y() + grid->height());
        grid->setRowCount(0);
        QCOMPARE(grid->height(), emptyHeight);
    }

    void scrollBarAndWheelScrollTheColumn()
    {
        auto window = shownWindow();
        QVERIFY(window);
        // Expanding all four item groups makes the column longer than its visible height, which
        // the scroll bar needs in order to do anything.
        for (int group = 1; group <= 4; ++group)
            window->setGroupExpanded(group, true);
        QWidget* column = child(window.get(), QStringLiteral("外形框_属性列表外框"));
        auto* bar = child<QScrollBar>(window.get(), QStringLiteral("纵向滚动条_属性"));
        QWidget* lastHeader = child(window.get(), QStringLiteral("外形框_二维码信息组菜单"));
        auto* lastGrid = child<QTableWidget>(window.get(), QStringLiteral("高级表格_二维码信息组列表"));
        const int top = yIn(lastHeader, column);
        // Everything no longer fits; at the end of the bar the last grid's bottom is in view.
        QVERIFY(yIn(lastGrid, column) + lastGrid->height() > column->height());
        // 100 is the bar's maximum; at that end the bottom of the last grid must lie within the
        // column.
        bar->setValue(100);
        QVERIFY(yIn(lastHeader, column) < top);
        QVERIFY(yIn(lastGrid, column) + lastGrid->height() <= column->height());
        // Back at the minimum of 1, the header returns to exactly the position it had before
        // scrolling.
        bar->setValue(1);
        QCOMPARE(yIn(lastHeader, column), top);

        // The wheel over the column (what its controls leave unused reaches it) moves it by
        // three lines of 24 pixels a notch, whatever the column's length (the bar's positions
        // step by a few pixels: the move is as near as they allow).
        const QPointF at(40, 10);
        // An angle delta of -120 is one wheel notch down, with no pixel delta; the event is sent
        // to the column itself, not to a control inside it.
        QWheelEvent down(at, column->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(column, &down);
        const int moved = top - yIn(lastHeader, column);
        // 3 lines × 24 pixels = 72 pixels per notch; the tolerance of 8 covers the rounding to the
        // bar's coarser positions.
        QVERIFY2(qAbs(moved - 72) <= 8, qPrintable(QString::number(moved)));
        // +240 is two notches up, more than enough to undo the single notch down; the bar stops at
        // its minimum of 1 and the header returns to its starting position.
        QWheelEvent up(at, column->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(column, &up);
        QCOMPARE(bar->value(), 1);
        QCOMPARE(yIn(lastHeader, column), top);
    }

    void editorPanelsShowAndHide()
    {
        auto window = shownWindow();
        QVERIFY(window);
        const QList<std::pair<ItemKind, QString>> panels {
            { ItemKind::MainText, QStringLiteral("外形框_主体项目属性编辑") },
            { ItemKind::PositionedText, QStringLiteral("外形框_其他文本属性编辑") },
            { ItemKind::Picture, QStringLiteral("外形框_图片属性编辑") },
            { ItemKind::Qr, QStringLiteral("外形框_二维码属性编辑") },
        };
        // For each kind, a shown panel must lie wholly inside the central widget. The panel is
        // then hidden once through hideEditorPanel and once through its own close button.
        for (const auto& [kind, name] : panels) {
            QWidget* panel = child(window.get(), name);
            window->showEditorPanel(kind);
            QVERIFY(panel->isVisible());
            QVERIFY(window->centralWidget()->rect().contains(panel->geometry()));
            window->hideEditorPanel(kind);
            QVERIFY(!panel->isVisible());
            window->showEditorPanel(kind);
            QTest::mouseClick(window->editorPanel(kind)->closeButton(), Qt::LeftButton);
            QVERIFY(!panel->isVisible());
        }
        // At the design size the QR panel has a fixed rectangle: 280 wide starting at x 808, so
        // its last column is 1087.
        QCOMPARE(window->editorPanel(ItemKind::Qr)->geometry(), QRect(808, 240, 280, 432));
    }

    void resizingGrowsThePreviewWithoutOverlaps_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design") << QSize(1099, 814);
        QTest::newRow("large") << QSize(1600, 1100);
        // The smallest row covers a request far below the design size; each row only checks the
        // layout that results.
        QTest::newRow("smallest") << QSize(200, 200);
    }
    void resizingGrowsThePreviewWithoutOverlaps()
    {
        QFETCH(QSize, size);
        auto window = shownWindow();
        QVERIFY(window);
        window->resize(size);
        // The layout follows the resize event: wait for the preview frame to reach the edge.
        QTRY_COMPARE(child(window.get(), QStringLiteral("分组框2"))->geometry().right(),
            window->centralWidget()->rect().right() - 11);
        const QRect client = window->centralWidget()->rect();
        const QRect left = child(window.get(), QStringLiteral("分组框1"))->geometry();
        const QRect top = child(window.get(), QStringLiteral("外形框2"))->geometry();
        const QRect preview = child(window.get(), QStringLiteral("分组框2"))->geometry();
        for (const QRect& r : { left, top, preview })
            QVERIFY(client.contains(r));
        // The left column, top bar and preview frame must not overlap each other at any size.
        QVERIFY(!left.intersects(top) && !left.intersects(preview) && !top.intersects(preview));
        QCOMPARE(preview.right(), client.right() - 11);
        QCOMPARE(preview.bottom(), client.bottom() - 8);
        // The data-source frame stays whole at the bottom of the left column.
        QWidget* buttons = child(window.get(), QStringLiteral("外形框_按钮区"));
        // The button frame's geometry is in the left group's own coordinates, so it is compared
        // with a rectangle at the origin of the left group's size.
        QVERIFY(QRect(QPoint(0, 0), left.size()).contains(buttons->geometry()));
        // The last big button is not cut off by the bar.
        QVERIFY(child(window.get(), QStringLiteral("超级按钮_批量打印"))->geometry().right() < top.width());
        // Every editor panel must still fit in the client area at each size.
        for (ItemKind kind : { ItemKind::MainText, ItemKind::PositionedText, ItemKind::Picture, ItemKind::Qr }) {
            window->showEditorPanel(kind);
            QVERIFY(client.contains(window->editorPanel(kind)->geometry()));
        }
    }

    void previewWidgetFillsTheFrame()
    {
        auto window = shownWindow();
        QVERIFY(window);
        // Created without a parent; setPreviewWidget makes the preview frame its parent, as the
        // comparison below checks.
        auto* board = new QWidget;
        window->setPreviewWidget(board);
        // The surface only gets a height after the layout has run, hence the retry.
        QTRY_VERIFY(board->height() > 0);
        QWidget* frame = child(window.get(), QStringLiteral("分组框2"));
        QCOMPARE(board->parentWidget(), frame);
        const int before = board->height();
        window->resize(window->width() + 200, window->height() + 150);
        // Growing the window by 150 pixels in height must add at least those 150 pixels to the
        // surface.
        QTRY_VERIFY(board->height() >= before + 150);
        // Only the frame's margins lie between the surface and the frame's edges.
        QVERIFY(frame->height() - board->geometry().bottom() <= 12);
        QVERIFY(frame->width() - board->geometry().right() <= 12);
        // The surface starts below the hint label, so the hint stays visible above it.
        QVERIFY(board->y() > child(window.get(), QStringLiteral("透明标签5"))->geometry().bottom());
    }

    void menusHaveTheirEntriesAndNoShortcuts()
    {
        MainWindow window;
        const QList<QPair<QString, QStringList>> expected {
            { QStringLiteral("程序功能"),
                { QStringLiteral("模板数据备份"), QStringLiteral("模板数据恢复"), QStringLiteral("系统初始化"),
                    QStringLiteral("打印校准"), QStringLiteral("拼版设置"), QStringLiteral("系统维护"),
                QStringLiteral("退出程序") } },
            { QStringLiteral("导出图片"),
                { QStringLiteral("当前图片导出"), QStringLiteral("批量图片导出"), QStringLiteral("导出PDF"),
                    QStringLiteral("打印校对单") } },
            { QStringLiteral("程序帮助"), { QStringLiteral("关于程序"), QStringLiteral("操作说明") } },
        };
        // The menu bar's actions are the menus, in order; each one's menu() holds its entries.
        const QList<QAction*> menus = window.menuBar()->actions();
        QCOMPARE(menus.size(), expected.size());
        for (int m = 0; m < menus.size(); ++m) {
            QCOMPARE(menus[m]->text(), expected[m].first);
            // No menu title or entry may contain an & mnemonic, and no entry may have a keyboard
            // shortcut.
            QVERIFY(QKeySequence::mnemonic(menus[m]->text()).isEmpty());
            const QList<QAction*> entries = menus[m]->menu()->actions();
            QCOMPARE(entries.size(), expected[m].second.size());
            for (int e = 0; e < entries.size(); ++e) {
                QAction* a = entries[e];
                QCOMPARE(a->text(), expected[m].second[e]);
                // Each entry's object name equals its text, and findChild by that text must return
                // the same action, so the names are unique in the window.
                QCOMPARE(a->objectName(), expected[m].second[e]);
                QVERIFY(a->shortcuts().isEmpty());
                QVERIFY(QKeySequence::mnemonic(a->text()).isEmpty());
                QVERIFY(!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->isChecked());
                QCOMPARE(window.findChild<QAction*>(a->text()), a);
            }
        }
    }

    void exitEntryClosesTheWindow()
    {
        auto window = shownWindow();
        QVERIFY(window);
        // The exit entry hides the window just as Escape does.
        window->findChild<QAction*>(QStringLiteral("退出程序"))->trigger();
        QVERIFY(!window->isVisible());
    }

    void colourPickerWritesTheSettingAtOnce()
    {
        auto window = shownWindow();
        QVERIFY(window);
        auto* picker = child<ColourPicker>(window.get(), QStringLiteral("颜色选择器_预览背景色"));
        // With no stored setting the picker shows mid grey, and the settings file does not exist
        // until a colour is chosen.
        QCOMPARE(picker->colour(), QColor(0x80, 0x80, 0x80)); // nothing stored yet
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("ini/sys.ini"))));
        // Choosing writes the file at once, with CRLF line ends. The value packs red + green × 256
        // + blue × 65536, so pure red is 255.
        picker->choose(QColor(255, 0, 0));
        QFile ini(m_folder->file(QStringLiteral("ini/sys.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(ini.readAll()), QStringLiteral("[程序配置]\r\nbgcolor=255\r\n"));
        ini.close();
        // Pure blue gives 255 × 65536 = 16711680, read back through IniFile, which returns an
        // optional and yields an empty string when the key is missing.
        picker->choose(QColor(0, 0, 255));
        QCOMPARE(
            IniFile::read(ini.fileName(), QStringLiteral("程序配置"), QStringLiteral("bgcolor")).value_or(QString()),
            QStringLiteral("16711680"));

        // The next start shows the stored colour.
        MainWindow next;
        StartUp::finishWindow(next, 96);
        QCOMPARE(next.previewBackground(), QColor(0, 0, 255));
    }

    void startUpLogsIntoTheHiddenBox()
    {
        // The log is shared through Log::instance(), so it is cleared before and after the test so
        // that other tests' lines do not leak in.
        Log::instance().clear();
        MainWindow window;
        // At 144 DPI the scale is 144 / 96 = 1.5 and the change is 1.5 − 1 = 0.5. The log keeps
        // CRLF line ends, while the hidden box shows the same lines with plain newlines.
        StartUp::logScale(144);
        StartUp::finishWindow(window, 144);
        QCOMPARE(Log::instance().text(), QStringLiteral("比例计算动态值：1.5\r\n变化比例值：0.5\r\n本机DPI：144\r\n"));
        QCOMPARE(child<QPlainTextEdit>(&window, QStringLiteral("编辑框_日志"))->toPlainText(),
            QStringLiteral("比例计算动态值：1.5\n变化比例值：0.5\n本机DPI：144\n"));
        const int dpi = StartUp::measureDpi();
        // measureDpi must round the primary screen's logical DPI, and ScreenResolution::dpi must
        // then report the same value.
        QCOMPARE(dpi, qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
        QCOMPARE(ScreenResolution::dpi(), dpi);
        // Clearing the log also empties the window's log box, so the box follows the log rather
        // than keeping its own copy.
        Log::instance().clear();
        QVERIFY(child<QPlainTextEdit>(&window, QStringLiteral("编辑框_日志"))->toPlainText().isEmpty());
    }

private:
    // Owns the temporary program folder for the running test function; init replaces it and
    // cleanup destroys it.
    std::unique_ptr<TempProgramFolder> m_folder;
};

// Passes the test class to the MOJIAN_TEST macro from TestRegistry.h; the moc include below
// supplies the meta-object code for the Q_OBJECT class defined in this .cpp file.
MOJIAN_TEST(TestMainWindow)
#include "tst_MainWindow.moc"
