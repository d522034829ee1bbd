#pragma once

#include "base/Status.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// A batch question in which the user also chooses the data rows, typed as sheet row numbers
// such as "4-10, 15" (empty for all rows); the window shows how many certificates that is.
struct RowsQuestion {
    std::function<QString(int count)> text; // the question for that many certificates
    std::function<Result<int>(const QString& rows)> count; // certificates of the typed rows, or why not
    bool yesNo = false; // 是 / 否 instead of 确定 / 取消
};

// Every message box, question and file or folder dialog goes through this interface.
// The program installs QtPrompter; tests install a scripted one that records what was
// shown and answers as told.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A modal message with an OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // Yes / no; true for yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // OK / cancel; true for OK.
    virtual bool askOkCancel(QWidget* parent, const QString& text) = 0;
    // Unsaved edits: 保存 / 不保存 / 取消.
    enum class SaveChoice { Save, Discard, Cancel };
    virtual SaveChoice askSave(QWidget* parent, const QString& text) = 0;
    // One button per choice; the index of the one chosen. The last choice is the one that
    // closing the box or Escape gives (取消).
    virtual int askChoice(QWidget* parent, const QString& text, const QStringList& choices) = 0;
    // Filters are written as pairs of description and pattern separated by "|",
    // e.g. "JPG图片|*.jpg|所有文件|*.*". An empty result means cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix)
        = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
        const QString& defaultSuffix)
        = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title) = 0;
    // The rows as typed once the user agrees; nothing when declined.
    virtual std::optional<QString> askRows(QWidget* parent, const RowsQuestion& question) = 0;
    // A password typed into a field that shows dots; nothing when cancelled. The text is
    // handed back in memory only.
    virtual std::optional<QString> askPassword(QWidget* parent, const QString& text) = 0;

    // The prompter in force; QtPrompter unless another was installed.
    static Prompter& instance();
    // Installs a prompter (not owned); nullptr restores the Qt one.
    static void install(Prompter* prompter);
};

// The real dialogs.
class QtPrompter : public Prompter {
public:
    void message(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text) override;
    bool askOkCancel(QWidget* parent, const QString& text) override;
    SaveChoice askSave(QWidget* parent, const QString& text) override;
    int askChoice(QWidget* parent, const QString& text, const QStringList& choices) override;
    QString openFile(
        QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
        const QString& defaultSuffix) override;
    QString chooseFolder(QWidget* parent, const QString& title) override;
    std::optional<QString> askRows(QWidget* parent, const RowsQuestion& question) override;
    std::optional<QString> askPassword(QWidget* parent, const QString& text) override;

    // "JPG图片|*.jpg|所有文件|*.*" → "JPG图片 (*.jpg);;所有文件 (*.*)".
    static QString qtFilter(const QString& filter);
};
