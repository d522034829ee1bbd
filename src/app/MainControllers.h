#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class BoardInteraction;
class BoardMenu;
class DataSourcePanel;
class DesignBoard;
class MainWindow;
class OutputActions;
class PreviewController;
class QWidget;
class StoreOutputSource;
class TemplateEditing;
class TemplateStore;

// Gives the main window its behaviour: template editing, the data source, the preview and its
// redraws, printing and export, and the placeholder menus of the content boxes. The window
// lays out the controls; each part attaches to them by name and owns what it does; this only
// creates the parts and connects what one tells the other.
class MainControllers : public QObject {
    Q_OBJECT
public:
    MainControllers(MainWindow& window, TemplateStore& store);
    ~MainControllers() override;

    TemplateEditing* editing() const { return m_editing; }
    DataSourcePanel* dataSource() const { return m_dataSource; }
    DesignBoard* board() const { return m_board; }
    PreviewController* preview() const { return m_preview; }
    OutputActions* output() const { return m_output; }
    BoardInteraction* boardInteraction() const { return m_interaction; }
    BoardMenu* boardMenu() const { return m_menu; }

    // After the database was replaced (restore, initialisation): list, panels and board anew.
    void reloadTemplates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& m_window;
    TemplateEditing* m_editing = nullptr;
    DataSourcePanel* m_dataSource = nullptr;
    DesignBoard* m_board = nullptr;
    PreviewController* m_preview = nullptr;
    std::unique_ptr<StoreOutputSource> m_outputSource;
    OutputActions* m_output = nullptr;
    BoardInteraction* m_interaction = nullptr;
    BoardMenu* m_menu = nullptr;
    QPointer<QWidget> m_area;
    QTimer m_refit;
};
