#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/EditorPanel.h"
#include "app/InstructionsWindow.h"
#include "app/LeftColumn.h"
#include "app/MainMenus.h"
#include "app/PanelPlacement.h"
#include "app/PreviewFrame.h"
#include "app/PropertiesColumn.h"
#include "app/TopBar.h"
#include "base/Log.h"
#include "base/Version.h"
#include "output/ui/DesignBoard.h"
#include "widgets/Artwork.h"
#include "widgets/ColourPicker.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>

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
    // A screen smaller than the design (1024 × 768) gets a window that fits on it, when the
    // window can be that small at all.
    QSize outer(DesignWidth, DesignHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        const QSize least = m_central->minimumSize() + QSize(0, menuBar()->sizeHint().height());
        if (room.width() >= least.width() && room.height() >= least.height())
            outer = outer.boundedTo(room);
    }
    WindowPlacement::setOuterSize(this, outer);
}

PropertiesColumn* MainWindow::properties() const
{
    return m_left->properties();
}

void MainWindow::showEditorPanel(ItemKind kind)
{
    EditorPanel* panel = editorPanel(kind);
    // A panel that opens, or that follows another item while it hides it, moves aside.
    if (!panel->isVisible() || PanelPlacement::hidesItem(panel->geometry(), scene(panel)))
        placePanel(panel);
    panel->show();
    panel->raise();
}

void MainWindow::revealGroup(ItemKind kind)
{
    setGroupExpanded(1 + int(kind), true);
}

PanelPlacement::Scene MainWindow::scene(const EditorPanel* panel) const
{
    PanelPlacement::Scene scene;
    scene.area = m_central->rect();
    scene.preview = m_preview->geometry();
    scene.essentials = { m_topBar->geometry() };
    if (const auto* basic = m_left->findChild<QWidget*>(QStringLiteral("外形框_基本属性"));
        basic && basic->isVisible()) {
        // Only the part the properties column shows.
        const QRect shown = basic->visibleRegion().boundingRect();
        if (!shown.isEmpty())
            scene.essentials.append(QRect(basic->mapTo(m_central, shown.topLeft()), shown.size()));
    }
    scene.controls = { m_left->geometry() };
    for (const EditorPanel* other : m_panels)
        if (other != panel && other->isVisible())
            scene.others.append(other->geometry());
    const auto* board = m_preview->findChild<DesignBoard*>(QStringLiteral("画板1"));
    if (!board || !board->isVisible() || board->layout().page.isEmpty())
        return scene;
    // What of the board the scroll area shows, in the client area's coordinates.
    QRect shown(board->mapTo(m_central, QPoint(0, 0)), board->size());
    if (const QWidget* viewport = board->parentWidget())
        shown &= QRect(viewport->mapTo(m_central, QPoint(0, 0)), viewport->size());
    scene.page = shown;
    const QRectF outline = board->selectionOutline();
    if (!outline.isNull()) {
        const QRectF onBoard(board->toBoard(outline.topLeft()), board->toBoard(outline.bottomRight()));
        // The handles stand half outside the outline.
        const QRect item
            = onBoard.toAlignedRect().adjusted(-4, -4, 4, 4).translated(board->mapTo(m_central, QPoint(0, 0)));
        scene.item = item & shown;
    }
    return scene;
}

void MainWindow::placePanel(EditorPanel* panel)
{
    panel->move(PanelPlacement::place(panel->geometry(), scene(panel)));
}

void MainWindow::keepPanelsOffSelection()
{
    for (EditorPanel* panel : m_panels)
        if (panel->isVisible() && PanelPlacement::hidesItem(panel->geometry(), scene(panel)))
            placePanel(panel);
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
