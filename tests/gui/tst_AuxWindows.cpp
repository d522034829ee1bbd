/*
 * Checks the program's small windows, built alone or opened from a shown main window: the about
 * box, the instructions window and its file reading, the start-up progress window and the preview
 * wait window. init gives each test a fresh TempProgramFolder and cleanup drops it, so the data
 * folder shown in the about box and any help.txt a test writes exist only for that test. Windows
 * and controls are found by object name and compared with fixed titles, texts, sizes and flags.
 */
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "app/AboutWindow.h"
#include "widgets/InitProgressWindow.h"
#include "app/InstructionsWindow.h"
#include "app/MainWindow.h"
#include "widgets/PreviewWaitWindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <sys/stat.h>

class TestAuxWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_folder = std::make_unique<TempProgramFolder>(); }
    void cleanup() { m_folder.reset(); }

    void aboutWindowShowsNameAndVersion()
    {
        AboutWindow about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于程序"));
        auto* name = about.findChild<QLineEdit*>(QStringLiteral("编辑框_软件名称"));
        auto* version = about.findChild<QLineEdit*>(QStringLiteral("编辑框_软件版本"));
        QVERIFY(name && version);
        QCOMPARE(name->text(), QStringLiteral("程序名称：墨笺"));
        QCOMPARE(version->text(), QStringLiteral("程序版本：V2.5.1"));
        QVERIFY(name->isReadOnly() && version->isReadOnly());
        // The three further read-only lines need only be non-empty.
        for (const char* line : { "编辑框_软件版本1", "编辑框_软件版本2", "编辑框_软件版本3" })
            QVERIFY(!about.findChild<QLineEdit*>(QString::fromUtf8(line))->text().isEmpty());
        // Where the data are: the program folder in use (a temporary one here).
        QVERIFY(about.findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))
                    ->toPlainText()
                    .contains(QStringLiteral("数据目录：") + m_folder->path() + QLatin1Char('\n')));
        // The width ratio 88/336 ≈ 0.262 and the height ratio 104/448 ≈ 0.232; the smaller one
        // wins, and 336 × 0.232 ≈ 78 gives 78 x 104.
        const QPixmap picture = about.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap();
        // 336 x 448 scaled down proportionally into 88 x 104.
        QCOMPARE(picture.size(), QSize(78, 104));
        QCOMPARE(about.size(), QSize(369, 342));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Outer size, frame included (the controls fit in what the frame leaves).
        QTRY_COMPARE(about.frameGeometry().size(), QSize(369, 342));
        // Every child lies inside the client area, so no control is cut off by the frame.
        QVERIFY(QRect(QPoint(0, 0), about.size()).contains(about.childrenRect()));
        const QRect screen = about.screen()->availableGeometry();
        // Centred on the screen's available area, allowing two pixels in total over both axes for
        // rounding.
        QVERIFY((about.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void escClosesTheHelpWindows()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The menu action is triggered first, then openAboutWindow hands over the window to test.
        // The QPointer turns null once the object is deleted, and QTRY_VERIFY keeps processing
        // events until it does.
        window.findChild<QAction*>(QStringLiteral("关于程序"))->trigger();
        AboutWindow* about = window.openAboutWindow();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QPointer<AboutWindow> aboutAlive(about);
        QTest::keyClick(about, Qt::Key_Escape);
        QTRY_VERIFY(!aboutAlive); // closed and deleted

        window.findChild<QAction*>(QStringLiteral("操作说明"))->trigger();
        InstructionsWindow* instructions = window.openInstructionsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(instructions));
        QPointer<InstructionsWindow> instructionsAlive(instructions);
        QCOMPARE(instructions->windowTitle(), QStringLiteral("操作说明"));
        // Escape goes to the text box rather than the window, so the window must close even when
        // the focused editor receives the key.
        QTest::keyClick(instructions->findChild<QPlainTextEdit*>(QStringLiteral("编辑框1")), Qt::Key_Escape);
        QTRY_VERIFY(!instructionsAlive);
    }

    void helpFileIsShownWithItsLineBreaks()
    {
        // The fixture becomes the program folder's help.txt, the file the window then reads.
        QVERIFY(
            QFile::copy(QStringLiteral(MOJIAN_FIXTURES "/help-gbk.txt"), m_folder->file(QStringLiteral("help.txt"))));
        InstructionsWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
        QVERIFY(box);
        const QStringList lines = box->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 5),
            QStringList({ QStringLiteral("第一段：说明文字。"), QStringLiteral("第二行，含全角标点“引号”。"), QString(),
                QStringLiteral("第二段：打印前请先预览。"), QStringLiteral("第1行：滚动测试") }));
        // Index 4 holds 第1行, so the sixtieth numbered line sits at 4 + 59 = 63.
        QCOMPARE(lines.at(63), QStringLiteral("第60行：滚动测试"));
        QCOMPARE(box->font().pixelSize(), 14);
        // Read-only, and long enough to scroll.
        QVERIFY(box->isReadOnly());
        // Typing x must leave the text unchanged, which shows the box refuses edits and does not
        // merely report itself read-only.
        QTest::keyClicks(box, QStringLiteral("x"));
        QVERIFY(!box->toPlainText().contains(QLatin1Char('x')));
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        // The box follows the window's size.
        window.resize(800, 600);
        // A width of exactly 800 means the box fills the window with no margin around it.
        QTRY_COMPARE(box->width(), 800);
    }

    void missingOrUtf8HelpFile()
    {
        const QString file = m_folder->file(QStringLiteral("help.txt"));
        // First with no help.txt at all.
        QVERIFY(InstructionsWindow::textOf(file).contains(QStringLiteral("找不到操作说明文件")));
        // A pipe in its place is named at once, never waited on.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        const QString piped = InstructionsWindow::textOf(file);
        QVERIFY2(piped.startsWith(QStringLiteral("无法读取操作说明文件")) && piped.contains(QStringLiteral("不是普通文件")),
            qPrintable(piped));
        QVERIFY(QFile::remove(file));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // UTF-8 text with CRLF line ends must come back with plain LF.
        out.write(QStringLiteral("一、制作模板\r\n二、打印").toUtf8());
        out.close();
        QCOMPARE(InstructionsWindow::textOf(file), QStringLiteral("一、制作模板\n二、打印"));
    }

    void progressWindowCountsToFifteen()
    {
        // The window is expected to be visible with no show() call, so constructing it shows it.
        // The QPointer afterwards proves that delete destroys the object.
        auto* progress = new InitProgressWindow;
        QVERIFY(progress->isVisible());
        QVERIFY(progress->windowFlags() & Qt::FramelessWindowHint);
        auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("进度条1"));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 15);
        QCOMPARE(bar->value(), 0);
        // Twenty advances against a maximum of 15: the bar must stop at 15.
        for (int i = 0; i < 20; ++i)
            progress->advance();
        QCOMPARE(bar->value(), 15);
        QCOMPARE(progress->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(),
            QStringLiteral("正在执行初始化，请稍候...."));
        QCOMPARE(progress->size(), QSize(514, 133));
        QPointer<InitProgressWindow> alive(progress);
        delete progress;
        QVERIFY(!alive);
    }

    void waitingWindowStaysOnTop()
    {
        // Also expected to be visible right after construction.
        PreviewWaitWindow waiting;
        QVERIFY(waiting.isVisible());
        QVERIFY(waiting.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(waiting.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(waiting.palette().color(QPalette::Window), QColor(0x00, 0x80, 0x00));
        auto* text = waiting.findChild<QLabel*>(QStringLiteral("透明标签1"));
        QCOMPARE(text->text(), QStringLiteral("正在生成预览，请稍等。。。。。"));
        QCOMPARE(text->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(text->font().bold());
        QCOMPARE(text->font().pixelSize(), 37);
        // The whole text fits.
        QVERIFY(QFontMetrics(text->font()).horizontalAdvance(text->text()) <= text->width());
        QCOMPARE(waiting.size(), QSize(606, 134));
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

MOJIAN_TEST(TestAuxWindows)
#include "tst_AuxWindows.moc"
