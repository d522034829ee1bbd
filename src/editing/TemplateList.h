#pragma once

#include "store/Records.h"

#include <QObject>
#include <QString>
#include <functional>

class QListWidget;
class QWidget;
class TemplateStore;

// The template list 列表框1 and its add, modify, delete and refresh buttons. Each entry shows
// the template's name and keeps its identifier beside the text, so any character in a name
// (a "*" included) leaves the selection alone.
class TemplateList : public QObject {
    Q_OBJECT
public:
    // Attaches to the controls below `window`, found by their names, and fills the list.
    TemplateList(QWidget* window, TemplateStore& store);

    QString currentId() const;
    QString currentName() const;

    // Fills the list from the database and selects `selectId` when it is still there.
    void refill(const QString& selectId = QString());

    // Asked before the user leaves the template shown (selecting another one, refreshing the
    // list); false keeps the template selected and shown.
    void setLeaveGuard(std::function<bool()> guard) { m_leaveGuard = std::move(guard); }

Q_SIGNALS:
    // The template now selected; empty when none is.
    void currentChanged(const QString& templateId);
    void templateDeleted(const QString& templateId);
    // The template dialog changed an existing template's row.
    void templateModified(const TemplateRecord& before, const TemplateRecord& after);

private:
    void add();
    void modify();
    void remove();
    void refresh();
    void userChangedRow();
    void announce();

    QWidget* m_window;
    TemplateStore& m_store;
    QListWidget* m_list = nullptr;
    std::function<bool()> m_leaveGuard;
    QString m_shownId; // the template last announced
};
