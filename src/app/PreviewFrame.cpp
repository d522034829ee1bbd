/*
 * Builds the preview group box as a vertical stack: a wrapping magenta hint above, and below it a
 * surface that takes all the spare height. The rendering can later swap in its own surface, and
 * each swap deletes the one it replaces.
 */
#include "app/PreviewFrame.h"

#include <QLabel>
#include <QVBoxLayout>

PreviewFrame::PreviewFrame(QWidget* parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("分组框2"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_layout->setSpacing(6);

    m_hint = new QLabel(QStringLiteral("提示：在不同电脑上由于分辩率不一样，文字和图片左起位上起位等相关参数值可能也不"
                                       "一样，请据实调整，直到预览显示正常为止后保存。"),
        this);
    m_hint->setObjectName(QStringLiteral("透明标签5"));
    m_hint->setWordWrap(true);
    m_hint->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = m_hint->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0xFF));
    m_hint->setPalette(pal);
    m_layout->addWidget(m_hint);

    // Until the rendering puts its surface in, an empty area keeps the frame's shape.
    m_preview = new QWidget(this);
    m_layout->addWidget(m_preview, 1);
}

void PreviewFrame::setPreviewWidget(QWidget* widget)
{
    // Setting the current surface again would delete the widget now in use, so it leaves
    // everything as it is.
    if (!widget || widget == m_preview)
        return;
    QWidget* old = m_preview;
    m_layout->replaceWidget(old, widget);
    // The stretch is set again so the new surface, like the old one, takes the frame's spare
    // height.
    m_layout->setStretchFactor(widget, 1);
    widget->setParent(this);
    widget->show();
    m_preview = widget;
    delete old;
}
