#pragma once

#include "widgets/LineFrame.h"

#include <array>

class PropertyGroup;
class QScrollBar;
class QTableWidget;

// The properties column 外形框_属性列表外框: the basic-properties group and the item groups
// stacked without gaps, scrolled by 纵向滚动条_属性 and the mouse wheel.
//
// The scroll bar keeps its fixed range 1..100; a position maps linearly onto the part of the
// column that does not fit (position 1: top, 100: bottom). An expanded grid shows its header
// and between MinRows and MaxRows rows; longer lists scroll inside the grid.
class PropertiesColumn : public LineFrame {
    Q_OBJECT
public:
    explicit PropertiesColumn(QWidget* parent);
    ~PropertiesColumn() override;

    static constexpr int GroupCount = 6; // basic properties, then the item kinds in store order
    static constexpr int GroupGap = 4;
    static constexpr int MinRows = 3;
    static constexpr int MaxRows = 8;
    // How far one wheel line moves the column, in pixels: about one row of a grid or form.
    static constexpr int LinePixels = 24;

    PropertyGroup* group(int index) const { return m_groups.at(index); }
    QTableWidget* grid(int itemGroup) const { return m_grids.at(itemGroup); }
    QScrollBar* scrollBar() const { return m_scrollBar; }

    bool isGroupExpanded(int index) const;
    void setGroupExpanded(int index, bool expanded);

    // The height of everything in the column and how far it is scrolled, in pixels.
    int contentHeight() const { return m_contentHeight; }
    int scrollOffset() const;

    // Scrolls the column as little as needed to show an area given in the column's own
    // coordinates (a grid's current row, boxes of the basic properties).
    void reveal(const QRect& area);
    // Shows the current row of an item group's grid (store order).
    void revealCurrentRow(int itemGroup);

    // Places the groups again; runs by itself when a group opens or closes, when a grid's
    // row count changes and when the column is resized.
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildGroup(int index);
    int bodyHeight(int index) const;
    void applyScroll();

    QWidget* m_viewport;
    QWidget* m_content;
    QScrollBar* m_scrollBar;
    std::array<PropertyGroup*, GroupCount> m_groups {};
    std::array<QTableWidget*, GroupCount - 1> m_grids {};
    int m_contentHeight = 0;
    int m_wheelRemainder = 0;
};
