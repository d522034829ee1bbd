#pragma once

#include "app/PanelPlacement.h"
#include "editing/EditingHost.h"
#include "store/Records.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class AboutWindow;
class EditorPanel;
class InstructionsWindow;
class LeftColumn;
class PreviewFrame;
class PropertiesColumn;
class QPlainTextEdit;
class TopBar;

// The main window. It composes the regions (left column, top bar, preview frame, the four
// editor panels, menus) and offers the few services the editing code needs; what the
// controls do is attached by the code that owns each behaviour, which finds them by name.
//
// Resizing: the left column keeps its width and stretches down (its properties column takes
// the extra height), the top bar stretches to the right, and the preview frame takes all the
// remaining width and height. Editor panels keep their places and are pushed back inside
// when the window gets smaller than they need. A panel that opens, or that would hide the item
// selected on the board, takes a place where it hides neither that item nor more of the page
// than it must (PanelPlacement).
class MainWindow : public QMainWindow, public EditingHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Outer size at start, centred on the screen.
    static constexpr int DesignWidth = 1099;
    static constexpr int DesignHeight = 814;

    void showEditorPanel(ItemKind kind) override;
    void hideEditorPanel(ItemKind kind) override;
    void revealGroup(ItemKind kind) override;
    bool guardPanelClose(ItemKind kind, std::function<bool()> settle) override;
    // Moves every open panel that hides the item selected on the board out of its way (after
    // the item moved, or another one was selected).
    void keepPanelsOffSelection();

    // Asked before the window closes (close box, Esc, "退出程序"); false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
    EditorPanel* editorPanel(ItemKind kind) const { return m_panels.at(int(kind)); }
    // Esc leaves the program only once nothing else is open: first it closes the open editor
    // panel, then `unwind` may use it (it clears the board's selection and answers true), and
    // when `atStake` says work would be lost (a workbook, undo steps) "确定要退出程序么？" is asked.
    void setEscapeSteps(std::function<bool()> unwind, std::function<bool()> atStake)
    {
        m_unwind = std::move(unwind);
        m_atStake = std::move(atStake);
    }

    // Groups of the properties column: 0 basic properties, 1..4 the item kinds in store order.
    void setGroupExpanded(int group, bool expanded);
    bool isGroupExpanded(int group) const;
    // Not needed after a grid's rows change (the column follows its grids); for other changes.
    void relayoutProperties();

    LeftColumn* leftColumn() const { return m_left; }
    PropertiesColumn* properties() const;
    TopBar* topBar() const { return m_topBar; }
    PreviewFrame* previewFrame() const { return m_preview; }
    void setPreviewWidget(QWidget* widget);
    QPlainTextEdit* logBox() const { return m_log; }

    // The colour shown by 颜色选择器_预览背景色.
    QColor previewBackground() const;
    void setPreviewBackground(const QColor& colour);

    // The help menu's windows; opening one that is already open brings it to the front.
    AboutWindow* openAboutWindow();
    InstructionsWindow* openInstructionsWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutRegions();
    PanelPlacement::Scene scene(const EditorPanel* panel) const;
    void placePanel(EditorPanel* panel);
    // The open editor panel in front, if any.
    EditorPanel* frontPanel() const;

    QWidget* m_central;
    LeftColumn* m_left;
    TopBar* m_topBar;
    PreviewFrame* m_preview;
    std::array<EditorPanel*, std::size(AllItemKinds)> m_panels {};
    QPlainTextEdit* m_log;
    QPointer<AboutWindow> m_about;
    QPointer<InstructionsWindow> m_instructions;
    std::function<bool()> m_closeGuard;
    std::function<bool()> m_unwind;
    std::function<bool()> m_atStake;
};
