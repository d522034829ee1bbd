/*
 * Wires the preview button to drawing the selected template on the design board. preview() and
 * redraw() both check that a template is selected and then go through render(), which loads the
 * certificate from the store and hands it, with the resolver's contents, to the board. m_busy
 * keeps a second rendering from starting while one is under way.
 */
#include "output/ui/PreviewController.h"

#include "widgets/PreviewWaitWindow.h"
#include "widgets/Prompter.h"
#include "output/StoreOutputSource.h"
#include "output/ui/DesignBoard.h"

#include <QAbstractButton>
#include <QWidget>

PreviewController::PreviewController(
    QWidget* window, TemplateStore& store, DesignBoard* board, TemplateIdFn templateId, ResolverFn resolver)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_board(board)
    , m_templateId(std::move(templateId))
    , m_resolver(std::move(resolver))
{
    // Without a child of this object name nothing is connected; preview() can still be called
    // directly.
    if (auto* button = window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_预览")))
        connect(button, &QAbstractButton::clicked, this, &PreviewController::preview);
}

void PreviewController::preview()
{
    if (m_busy)
        return;
    if ((m_templateId ? m_templateId() : QString()).isEmpty()) {
        Prompter::instance().message(m_window, StoreOutputSource::noTemplateMessage());
        return;
    }
    // The wait window lives on the stack until render() returns, so it stays up for the whole
    // drawing.
    PreviewWaitWindow wait(m_window);
    render(true);
}

void PreviewController::redraw()
{
    if (m_busy)
        return;
    if ((m_templateId ? m_templateId() : QString()).isEmpty()) {
        m_board->clear();
        return;
    }
    render(false);
}

bool PreviewController::render(bool tellUser)
{
    m_busy = true;
    const Result<Certificate> certificate = Certificate::load(m_store, m_templateId());
    if (!certificate) {
        m_busy = false;
        qWarning("preview: %s", qPrintable(certificate.error()));
        m_board->clear();
        if (tellUser)
            Prompter::instance().message(m_window, QStringLiteral("读取模板数据失败！"));
        return false;
    }
    m_board->render(*certificate, m_resolver ? m_resolver() : ContentResolver());
    m_busy = false;
    return true;
}
