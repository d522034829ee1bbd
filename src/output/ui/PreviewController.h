#pragma once

#include "layout/Certificate.h"

#include <QObject>
#include <QPointer>
#include <functional>

class DesignBoard;
class QWidget;
class TemplateStore;

// The preview button and the redraws after an edit: reads the selected template from the
// store and renders it on the design board with the contents the data source gives.
class PreviewController : public QObject {
    Q_OBJECT
public:
    using TemplateIdFn = std::function<QString()>;
    using ResolverFn = std::function<ContentResolver()>;

    // Attaches to 超级按钮_预览 below `window`.
    PreviewController(
        QWidget* window, TemplateStore& store, DesignBoard* board, TemplateIdFn templateId, ResolverFn resolver);

    // "预览": the waiting window stays up while the board is drawn; tells the user when there
    // is nothing to draw.
    void preview();
    // Draws the selected template again at once (after a selection, a save or a row move);
    // with no template selected the board is cleared. Says nothing.
    void redraw();

private:
    bool render(bool tellUser);

    QPointer<QWidget> m_window;
    TemplateStore& m_store;
    DesignBoard* m_board;
    TemplateIdFn m_templateId;
    ResolverFn m_resolver;
    bool m_busy = false;
};
