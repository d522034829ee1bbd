#include "app/MainControllers.h"

#include "app/MainWindow.h"
#include "app/PropertiesColumn.h"
#include "app/UndoMenu.h"
#include "editing/BoardInteraction.h"
#include "editing/PictureForm.h"
#include "editing/TemplateEditing.h"
#include "editing/TemplateList.h"
#include "editing/UndoStacks.h"
#include "layout/SheetContents.h"
#include "output/StoreOutputSource.h"
#include "output/ui/DesignBoard.h"
#include "output/ui/OutputActions.h"
#include "output/ui/PreviewArea.h"
#include "output/ui/PreviewController.h"
#include "sheet/ui/DataSourcePanel.h"
#include "sheet/ui/PlaceholderMenu.h"
#include "store/ui/MaintenanceActions.h"
#include "widgets/ColourPicker.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {
// The boxes whose contents may name sheet columns, in the editor panels and the add dialogs.
bool isContentBox(const QObject* object)
{
    const QString name = object->objectName();
    return name == QStringLiteral("编辑框_主体项目内容") || name == QStringLiteral("编辑框_其他文本内容")
        || name == QStringLiteral("编辑框_二维码文本");
}
const char* const kHooked = "mojianPlaceholderMenu";
}

MainControllers::MainControllers(MainWindow& window, TemplateStore& store)
    : QObject(&window)
    , m_window(window)
{
    m_editing = new TemplateEditing(&window, store);
    m_dataSource = new DataSourcePanel(&window);

    auto* area = new PreviewArea;
    window.setPreviewWidget(area);
    m_board = area->board();
    // The preview colour is the desk the page lies on; the page itself is white paper, on the
    // board as in every print and export.
    auto surroundings = [area, this](const QColor& colour) {
        QPalette palette = area->palette();
        palette.setColor(QPalette::Window, colour);
        area->setPalette(palette);
        // Around the page too, where the scroll area shows no board: else a white page ends
        // in white with no edge to see.
        QWidget* desk = area->scrollArea()->viewport();
        QPalette deskPalette = desk->palette();
        deskPalette.setColor(QPalette::Window, colour);
        desk->setPalette(deskPalette);
        m_board->setBackground(colour);
    };
    surroundings(window.previewBackground());

    auto templateId = [this] { return m_editing->currentTemplateId(); };
    m_preview = new PreviewController(&window, store, m_board, templateId,
        [this]() -> ContentResolver { return SheetContents::forRow(&m_dataSource->sheet(), -1); });
    connect(m_editing, &TemplateEditing::certificateChanged, m_preview, &PreviewController::redraw);
    // Edits that were not saved are asked about before the window closes, whichever way.
    window.setCloseGuard([this] { return m_editing->settleUnsavedEdits(); });
    // A new size of the preview frame fits the page to it again, once the resizing pauses.
    m_area = area;
    m_refit.setSingleShot(true);
    m_refit.setInterval(80);
    connect(&m_refit, &QTimer::timeout, m_preview, &PreviewController::redraw);
    connect(m_dataSource, &DataSourcePanel::contentsChanged, m_preview, &PreviewController::redraw);
    if (auto* picker = window.findChild<ColourPicker*>(QStringLiteral("颜色选择器_预览背景色"))) {
        connect(picker, &ColourPicker::colourChosen, this, surroundings);
    }

    // Working on the page: the board's selection opens its group in the properties column.
    m_interaction = new BoardInteraction(m_board, m_editing);
    connect(m_interaction, &BoardInteraction::itemChosen, this, [this](ItemKind kind, bool mainBlock) {
        m_window.setGroupExpanded(mainBlock ? 0 : 1 + int(kind), true);
        // What the board selected shows in the column: the item's row, or the block's place.
        PropertiesColumn* column = m_window.properties();
        if (mainBlock) {
            const auto* x = column->findChild<QWidget*>(QStringLiteral("编辑框_内容横坐标"));
            const auto* y = column->findChild<QWidget*>(QStringLiteral("编辑框_内容纵坐标"));
            if (x && y && column->isAncestorOf(x) && column->isAncestorOf(y))
                column->reveal(QRect(x->mapTo(column, QPoint(0, 0)), x->size())
                                   .united(QRect(y->mapTo(column, QPoint(0, 0)), y->size())));
        } else {
            column->revealCurrentRow(int(kind));
        }
        m_window.keepPanelsOffSelection();
    });
    // A moved, resized or undone item may now lie under an open panel: the panel moves aside.
    connect(m_board, &DesignBoard::rendered, &m_window, &MainWindow::keepPanelsOffSelection);
    UndoMenu::build(&window, m_editing->undoStacks()->group());
    UndoMenu::addSnapping(&window, m_interaction);

    m_outputSource = std::make_unique<StoreOutputSource>(store, templateId, [this] { return &m_dataSource->sheet(); });
    m_output = new OutputActions(&window, *m_outputSource);

    // After a restore or an initialisation no earlier selection is meaningful: the list is
    // filled anew with nothing selected, which empties the panels and the board.
    auto* maintenance = new MaintenanceActions(&window, store);
    connect(maintenance, &MaintenanceActions::databaseReplaced, this, &MainControllers::reloadTemplates);

    qApp->installEventFilter(this);
}

MainControllers::~MainControllers()
{
    qApp->removeEventFilter(this);
}

void MainControllers::reloadTemplates()
{
    m_editing->undoStacks()->forgetAll();
    m_editing->templateList()->refill();
    m_preview->redraw();
}

bool MainControllers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize && !m_board->picture().isNull())
        m_refit.start();
    // Content boxes appear in editor panels and in add dialogs made on demand: each gets the
    // menu that inserts a column's placeholder the first time it is shown.
    if (event->type() == QEvent::Show && isContentBox(watched) && !watched->property(kHooked).toBool()) {
        watched->setProperty(kHooked, true);
        const DataSourcePanel* source = m_dataSource;
        auto columns = [source] { return source->sheet().columnNames(); };
        if (auto* box = qobject_cast<QPlainTextEdit*>(watched))
            PlaceholderMenu::attach(box, columns);
        else if (auto* line = qobject_cast<QLineEdit*>(watched))
            PlaceholderMenu::attach(line, columns);
    }
    // The picture forms link a photo to a column of the same sheet.
    if (event->type() == QEvent::Show && !watched->property(kHooked).toBool()) {
        if (auto* form = qobject_cast<PictureForm*>(watched)) {
            form->setProperty(kHooked, true);
            const DataSourcePanel* source = m_dataSource;
            form->setColumns([source] { return source->sheet().columnNames(); });
        }
    }
    return QObject::eventFilter(watched, event);
}
