/*
 * Builds, without any layout, the named controls that the editing behaviour looks up by object
 * name: a template list, template buttons, a basic-properties frame, and, for each of five item
 * groups, four buttons, a three-column grid and a hidden editor panel holding two buttons. As an
 * EditingHost it only shows or hides those panels, kept in `panels` by ItemKind, so a test can
 * check a panel's visibility after clicking an edit button.
 */
#pragma once

#include "widgets/PictureButton.h"
#include "editing/EditingHost.h"

#include <QFrame>
#include <QListWidget>
#include <QMap>
#include <QTableWidget>
#include <QWidget>

// Stands in for the main window: the controls the editing behaviour attaches to, with their
// names, and none of the main window's layout.
class FakeMainWindow : public QWidget, public EditingHost {
public:
    FakeMainWindow()
    {
        resize(1099, 814);
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("列表框1"));
        for (const char* name : { "超级按钮_添加模板", "超级按钮_修改模板", "超级按钮_删除模板", "超级按钮_刷新模板",
                 "超级按钮_基本属性开合", "超级按钮_保存基本属性" })
            button(this, name);
        auto* basic = new QFrame(this);
        basic->setObjectName(QStringLiteral("外形框_基本属性"));
        basic->resize(257, 247);

        // Row layout: indices 0–3 are the group's top-level buttons, 4 its grid, 5 its editor
        // frame, and 6–7 the buttons placed inside that frame.
        const char* groups[5][8] = {
            { "超级按钮_主体内容组开合", "超级按钮_添加主体", "超级按钮_编辑主体", "超级按钮_删除主体",
                "高级表格_主体内容组列表", "外形框_主体项目属性编辑", "超级按钮_保存主体内容属性",
                "超级按钮_关闭主体内容属性面板" },
            { "超级按钮_其他文本组开合", "超级按钮_添加其他文本", "超级按钮_编辑其他文本", "超级按钮_删除其他文本",
                "高级表格_其他文本组列表", "外形框_其他文本属性编辑", "超级按钮_保存其他文本属性",
                "超级按钮_关闭其他文本属性面板" },
            { "超级按钮_印章图片组开合", "超级按钮_添加印章图片", "超级按钮_编辑印章图片", "超级按钮_删除印章图片",
                "高级表格_印章图片组列表", "外形框_图片属性编辑", "超级按钮_保存图片属性",
                "超级按钮_关闭图片属性面板" },
            { "超级按钮_二维码信息组开合", "超级按钮_添加二维码", "超级按钮_编辑二维码", "超级按钮_删除二维码",
                "高级表格_二维码信息组列表", "外形框_二维码属性编辑", "超级按钮_保存二维码信息",
                "超级按钮_关闭二维码编辑面板" },
            { "超级按钮_条形码信息组开合", "超级按钮_添加条形码", "超级按钮_编辑条形码", "超级按钮_删除条形码",
                "高级表格_条形码信息组列表", "外形框_条形码属性编辑", "超级按钮_保存条形码信息",
                "超级按钮_关闭条形码编辑面板" },
        };
        const QSize panelSizes[5] = { { 200, 368 }, { 248, 462 }, { 415, 264 }, { 280, 432 }, { 280, 454 } };
        // Row g is stored under ItemKind(g), so the row order must follow the enum's values;
        // panelSizes uses the same order.
        for (int g = 0; g < 5; ++g) {
            for (int b = 0; b < 4; ++b)
                button(this, groups[g][b]);
            auto* grid = new QTableWidget(0, 3, this);
            grid->setObjectName(QString::fromUtf8(groups[g][4]));
            grid->setHorizontalHeaderLabels({ QStringLiteral("编号"), QStringLiteral("名称"),
                g == 2 ? QStringLiteral("路径") : QStringLiteral("内容") });
            auto* panel = new QFrame(this);
            panel->setObjectName(QString::fromUtf8(groups[g][5]));
            panel->resize(panelSizes[g]);
            // Panels start hidden, so only showEditorPanel makes one visible.
            panel->hide();
            button(panel, groups[g][6]);
            button(panel, groups[g][7]);
            panels[ItemKind(g)] = panel;
        }
    }

    void showEditorPanel(ItemKind kind) override { panels[kind]->show(); }
    void hideEditorPanel(ItemKind kind) override { panels[kind]->hide(); }

    QMap<ItemKind, QFrame*> panels;

private:
    // The pointer is not kept; the Qt parent owns the button, and tests reach it by name alone.
    static void button(QWidget* parent, const char* name)
    {
        auto* b = new PictureButton(parent);
        b->setObjectName(QString::fromUtf8(name));
    }
};
