/*
 * Ties a toggle, a header bar and a body into one collapsible group: a click on the toggle flips
 * setExpanded, which sets the "-"/"+" text and the body's visibility and emits expandedChanged;
 * placeAt stacks the widgets from a given y.
 */
#include "widgets/PropertyGroup.h"

#include "widgets/LineFrame.h"
#include "widgets/PictureButton.h"

PropertyGroup::PropertyGroup(PictureButton* toggle, LineFrame* header, QWidget* body, QObject* parent)
    : QObject(parent)
    , m_toggle(toggle)
    , m_header(header)
    , m_body(body)
{
    m_toggle->setText(QStringLiteral("-"));
    connect(m_toggle, &PictureButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

void PropertyGroup::setExpanded(bool expanded)
{
    // Setting the same state again changes nothing and emits nothing.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_toggle->setText(expanded ? QStringLiteral("-") : QStringLiteral("+"));
    m_body->setVisible(expanded);
    Q_EMIT expandedChanged(expanded);
}

int PropertyGroup::placeAt(int y, int bodyHeight)
{
    m_toggle->setGeometry(ToggleX, y, 16, HeaderHeight);
    m_header->setGeometry(HeaderX, y, HeaderWidth, HeaderHeight);
    y += HeaderHeight;
    if (m_expanded) {
        m_body->setGeometry(HeaderX, y + BodyGap, HeaderWidth, bodyHeight);
        // placeAt(0, 200) returns 0 + 30 + 1 + 200 = 231 when the group is open; when it is shut
        // it returns 30, and the hidden body keeps its old geometry.
        y += BodyGap + bodyHeight;
    }
    return y;
}
