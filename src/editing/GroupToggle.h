#pragma once

#include <QObject>

class EditingHost;
class QAbstractButton;
class QWidget;

// The "+" / "-" button beside a group's header bar: it expands or collapses the group's body.
// The window lays the column out again when it implements EditingHost; otherwise the body is
// only shown or hidden.
class GroupToggle : public QObject {
    Q_OBJECT
public:
    GroupToggle(QAbstractButton* button, int group, QWidget* body, EditingHost* host, bool expanded);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

private:
    QAbstractButton* m_button;
    int m_group;
    QWidget* m_body;
    EditingHost* m_host;
    bool m_expanded;
};
