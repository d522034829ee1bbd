#pragma once

#include <QObject>

class LineFrame;
class PictureButton;
class QWidget;

// One group of the properties column: a toggle ("-" expanded, "+" collapsed), a header bar
// beside it and a body below the bar (the basic-properties panel or an item grid).
// The column lays the groups out; a group only knows its widgets and whether it is open.
class PropertyGroup : public QObject {
    Q_OBJECT
public:
    PropertyGroup(PictureButton* toggle, LineFrame* header, QWidget* body, QObject* parent);

    PictureButton* toggle() const { return m_toggle; }
    LineFrame* header() const { return m_header; }
    QWidget* body() const { return m_body; }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // Places toggle, header and (when open) the body from y down; returns the y below the group.
    int placeAt(int y, int bodyHeight);

    static constexpr int ToggleX = 8;
    static constexpr int HeaderX = 32;
    static constexpr int HeaderWidth = 257;
    static constexpr int HeaderHeight = 30;
    static constexpr int BodyGap = 1;

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    PictureButton* m_toggle;
    LineFrame* m_header;
    QWidget* m_body;
    bool m_expanded = true;
};
