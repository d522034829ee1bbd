#pragma once

#include <QGroupBox>

class PropertiesColumn;
class QListWidget;

// The left column 分组框1: the template list with its header bar, the properties column and
// the data-source frame. At a height other than the design height the properties column
// takes up the difference and the data-source frame stays at the bottom.
class LeftColumn : public QGroupBox {
    Q_OBJECT
public:
    explicit LeftColumn(QWidget* parent);

    PropertiesColumn* properties() const { return m_properties; }
    QListWidget* templateList() const { return m_list; }

    static constexpr int Width = 328;
    // Above the properties column, and below it down to the group's bottom edge.
    static constexpr int PropertiesTop = 246;
    static constexpr int BelowProperties = 106;
    static constexpr int MinPropertiesHeight = 200;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTemplateList();
    void buildDataSource();

    PropertiesColumn* m_properties;
    QListWidget* m_list = nullptr;
    QWidget* m_buttonArea = nullptr;
};
