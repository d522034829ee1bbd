/*
 * Flips a group between expanded and collapsed on each click of one button, labelling it "-" when
 * expanded and "+" when collapsed. It is parented to the button and lives as long as the button
 * does.
 */
#include "editing/GroupToggle.h"

#include "editing/EditingHost.h"

#include <QAbstractButton>

GroupToggle::GroupToggle(QAbstractButton* button, int group, QWidget* body, EditingHost* host, bool expanded)
    : QObject(button)
    , m_button(button)
    , m_group(group)
    , m_body(body)
    , m_host(host)
    , m_expanded(expanded)
{
    m_button->setText(expanded ? QStringLiteral("-") : QStringLiteral("+"));
    connect(m_button, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

void GroupToggle::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_button->setText(expanded ? QStringLiteral("-") : QStringLiteral("+"));
    // With a host, the host handles the group. Without one, the body is shown or hidden, and with
    // neither only the label changes.
    if (m_host)
        m_host->setGroupExpanded(m_group, expanded);
    else if (m_body)
        m_body->setVisible(expanded);
}
