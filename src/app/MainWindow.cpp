#include "app/MainWindow.h"

#include "base/Log.h"
#include "base/Version.h"
#include "app/AboutWindow.h"
#include "widgets/Artwork.h"
#include "widgets/ColourPicker.h"
#include "app/EditorPanel.h"
#include "app/InstructionsWindow.h"
#include "app/LeftColumn.h"
#include "app/MainMenus.h"
#include "app/PreviewFrame.h"
#include "app/PropertiesColumn.h"
#include "app/TopBar.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {
// Design geometry of the regions in the client area, and the margins that stay fixed when
// the window is resized.
constexpr int kMargin = 8;
constexpr int kRightMargin = 11;
constexpr int kTopBarX = 344;
constexpr int kTopBarY = 10;
constexpr int kTopBarHeight = 60;
// The preview frame lines up with the top bar: the design's gap between the left column and
// the preview was an empty strip that only the main-text editor panel ever covered.
constexpr int kPreviewX = 344;
constexpr int kPreviewY = 80;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // The laid-out title; start-up sets the real one.
    setWindowTitle(QStringLiteral("墨笺" MOJIAN_VERSION));
    setWindowIcon(QIcon(Artwork::picture("mojian")));
    MainMenus::build(this);

    m_central = new QWidget(this);
    setCentralWidget(m_central);
    m_left = new LeftColumn(m_central);
    m_topBar = new TopBar(m_central);
    m_preview = new PreviewFrame(m_central);
    for (ItemKind kind : { ItemKind::MainText, ItemKind::PositionedText, ItemKind::Picture, ItemKind::Qr })
        m_panels[int(kind)] = new EditorPanel(kind, m_central);

    m_log = new QPlainTextEdit(m_central);
    m_log->setObjectName(QStringLiteral("编辑框_日志"));
    m_log->setGeometry(352, 408, 128, 64);
    m_log->hide();
    m_log->setPlainText(QString(Log::instance().text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    connect(&Log::instance(), &Log::lineAppended, m_log, [this](const QString& line) {
        m_log->moveCursor(QTextCursor::End);
        m_log->insertPlainText(QString(line).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    });
    connect(&Log::instance(), &Log::cleared, m_log, &QPlainTextEdit::clear);

    connect(findChild<QAction*>(QStringLiteral("退出程序")), &QAction::triggered, this, &QWidget::close);
    connect(findChild<QAction*>(QStringLiteral("关于程序")), &QAction::triggered, this, &MainWindow::openAboutWindow);
    connect(findChild<QAction*>(QStringLiteral("操作说明")), &QAction::triggered, this,
        &MainWindow::openInstructionsWindow);

    m_central->setMinimumSize(kTopBarX + TopBar::MinWidth + kRightMargin,
        2 * kMargin + LeftColumn::PropertiesTop + LeftColumn::MinPropertiesHeight + LeftColumn::BelowProperties);
    m_central->installEventFilter(this);
    WindowPlacement::setOuterSize(this, QSize(DesignWidth, DesignHeight));
}

PropertiesColumn* MainWindow::properties() const
{
    return m_left->properties();
}

void MainWindow::showEditorPanel(ItemKind kind)
{
    EditorPanel* panel = editorPanel(kind);
    placeBesidePage(panel);
    panel->keepInside(m_central->rect());
    panel->show();
    panel->raise();
}

void MainWindow::revealGroup(ItemKind kind)
{
    setGroupExpanded(1 + int(kind), true);
}

void MainWindow::placeBesidePage(EditorPanel* panel)
{
    // The page drawn in the preview frame, in the client area's coordinates.
    const QWidget* board = m_preview->findChild<QWidget*>(QStringLiteral("画板1"));
    if (!board || !board->isVisible() || board->width() <= 1)
        return;
    const QRect page(board->mapTo(m_central, QPoint(0, 0)), board->size());
    if (!panel->geometry().intersects(page))
        return;
    // Right of the page, else left of it, where the window leaves room; else it stays where
    // it is and the user may drag it aside.
    constexpr int gap = 6;
    const int top = qBound(kPreviewY, panel->y(), qMax(kPreviewY, m_central->height() - panel->height() - kMargin));
    if (m_central->width() - kRightMargin - page.right() - gap >= panel->width())
        panel->move(page.right() + 1 + gap, top);
    else if (page.left() - gap - kPreviewX >= panel->width())
        panel->move(page.left() - gap - panel->width(), top);
}

void MainWindow::hideEditorPanel(ItemKind kind)
{
    editorPanel(kind)->hide();
}

void MainWindow::setGroupExpanded(int group, bool expanded)
{
    properties()->setGroupExpanded(group, expanded);
}

bool MainWindow::isGroupExpanded(int group) const
{
    return properties()->isGroupExpanded(group);
}

void MainWindow::relayoutProperties()
{
    properties()->relayout();
}

void MainWindow::setPreviewWidget(QWidget* widget)
{
    m_preview->setPreviewWidget(widget);
}

QColor MainWindow::previewBackground() const
{
    return m_topBar->colourPicker()->colour();
}

void MainWindow::setPreviewBackground(const QColor& colour)
{
    m_topBar->colourPicker()->setColour(colour);
}

namespace {
template <class Window> Window* openOnce(QPointer<Window>& window)
{
    // Without a parent: each is a window of its own in the taskbar. The main window closes
    // them when it closes.
    if (!window) {
        window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
}

AboutWindow* MainWindow::openAboutWindow()
{
    return openOnce(m_about);
}

InstructionsWindow* MainWindow::openInstructionsWindow()
{
    return openOnce(m_instructions);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    if (m_about)
        m_about->close();
    if (m_instructions)
        m_instructions->close();
    QMainWindow::closeEvent(event);
}

void MainWindow::layoutRegions()
{
    const int w = m_central->width();
    const int h = m_central->height();
    m_left->setGeometry(kMargin, kMargin, LeftColumn::Width, h - 2 * kMargin);
    m_topBar->setGeometry(kTopBarX, kTopBarY, w - kTopBarX - kRightMargin, kTopBarHeight);
    m_preview->setGeometry(kPreviewX, kPreviewY, w - kPreviewX - kRightMargin, h - kPreviewY - kMargin);
    // Panels stay where they are (the user may have moved them) but never leave the window.
    for (EditorPanel* panel : m_panels)
        panel->keepInside(m_central->rect());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_central && event->type() == QEvent::Resize)
        layoutRegions();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc reaches the window when no control used it: it closes the window as the close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
