#pragma once

#include <QComboBox>

#include "DialogDriver.h"
#include "FakeMainWindow.h"
#include "StoreInProgramFolder.h"
#include "editing/TemplateEditing.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTableWidget>
#include <memory>

// A real store in a temporary program folder, the scripted prompter, a fake main window and
// the editing behaviour attached to it.
struct EditingFixture : StoreInProgramFolder {
    std::unique_ptr<FakeMainWindow> window;
    TemplateEditing* editing = nullptr;

    // Attaches after the test has put what it needs into the store.
    void attach()
    {
        window = std::make_unique<FakeMainWindow>();
        editing = new TemplateEditing(window.get(), store);
        window->show();
    }

    // A stored template, attached and selected: the start of most item tests.
    QString attachWithTemplate(const QString& name)
    {
        const QString id = storeTemplate(name);
        attach();
        selectRow(0);
        return id;
    }

    template <class T> T* find(const char* name) const { return window->findChild<T*>(QString::fromUtf8(name)); }
    template <class T> static T* in(QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QString::fromUtf8(name));
    }
    void click(const char* name) const { find<QAbstractButton>(name)->click(); }
    static void click(QWidget* parent, const char* name) { in<QAbstractButton>(parent, name)->click(); }

    QListWidget* list() const { return find<QListWidget>("列表框1"); }
    QStringList listNames() const
    {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i)
            names << list()->item(i)->text();
        return names;
    }
    // Selects the list entry at `row`, as a click on it does.
    void selectRow(int row) const { list()->setCurrentRow(row); }
    void selectName(const QString& name) const { selectRow(int(listNames().indexOf(name))); }

    // A stored template whose background (a path of another machine) is not drawn.
    QString storeTemplate(const QString& name, int width = 238, int height = 170)
    {
        return StoreInProgramFolder::storeTemplate(
            name, width, height, [](TemplateRecord& r) { r.background = QStringLiteral("/背景/证书.jpg"); });
    }

    static QStringList column(QTableWidget* grid, int c)
    {
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return cells;
    }
};

// A form's control by its object name, as the editing tests look for them.
template <class T> T* in(QWidget* parent, const char* name)
{
    return EditingFixture::in<T>(parent, name);
}
template <class T> T* in(QWidget* parent, const QString& name)
{
    return parent->findChild<T*>(name);
}

// A list box's entries, in order.
inline QStringList entries(QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}
