#pragma once

#include "widgets/Prompter.h"

#include <QQueue>
#include <QStringList>

// A Prompter for tests: records every text shown and answers from queues.
// Unanswered questions answer "no"/"cancel"; unanswered file dialogs answer "cancelled".
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() { Prompter::install(this); }
    ~ScriptedPrompter() override { Prompter::install(nullptr); }

    QStringList shown;             // every message and question, in order
    QQueue<bool> answers;          // for askYesNo / askOkCancel
    QQueue<SaveChoice> saveChoices; // for askSave; unanswered means 取消
    QQueue<int> choices;           // for askChoice; unanswered means the last choice (取消)
    QList<QStringList> offered;    // the buttons of each askChoice
    QQueue<QString> files;         // for openFile / saveFile / chooseFolder
    QQueue<QString> rows;          // typed into a rows question (none: all rows); answered from answers
    QQueue<QString> passwords;     // typed into a password question; none means cancelled
    QStringList dialogTitles;      // titles of file and folder dialogs
    QStringList filters;           // filters of file dialogs
    QStringList suggestedNames;    // names proposed by save dialogs
    QStringList suffixes;          // default suffixes of file dialogs

    QString last() const { return shown.isEmpty() ? QString() : shown.last(); }
    void clear()
    {
        shown.clear(); answers.clear(); saveChoices.clear(); choices.clear(); offered.clear(); files.clear(); rows.clear(); dialogTitles.clear(); filters.clear();
        suggestedNames.clear(); suffixes.clear();
    }

    void message(QWidget*, const QString& text) override { shown << text; }
    bool askYesNo(QWidget*, const QString& text) override { return ask(text); }
    bool askOkCancel(QWidget*, const QString& text) override { return ask(text); }
    SaveChoice askSave(QWidget*, const QString& text) override
    {
        shown << text;
        return saveChoices.isEmpty() ? SaveChoice::Cancel : saveChoices.dequeue();
    }
    int askChoice(QWidget*, const QString& text, const QStringList& buttons) override
    {
        shown << text;
        offered << buttons;
        return choices.isEmpty() ? int(buttons.size()) - 1 : choices.dequeue();
    }
    QString openFile(QWidget*, const QString& title, const QString& filter, const QString& suffix) override
    {
        suffixes << suffix;
        return file(title, filter);
    }
    QString saveFile(QWidget*, const QString& title, const QString& suggested, const QString& filter,
        const QString& suffix) override
    {
        suggestedNames << suggested;
        suffixes << suffix;
        return file(title, filter);
    }
    QString chooseFolder(QWidget*, const QString& title) override { return file(title, QString()); }
    // Records the question for the typed rows, or the reason they are refused (the window then
    // cannot be confirmed, so the answer is "cancelled").
    std::optional<QString> askRows(QWidget*, const RowsQuestion& question) override
    {
        const QString typed = rows.isEmpty() ? QString() : rows.dequeue();
        const Result<int> count = question.count(typed);
        if (!count) {
            shown << count.error();
            return std::nullopt;
        }
        return ask(question.text(*count)) ? std::optional<QString>(typed) : std::nullopt;
    }

    std::optional<QString> askPassword(QWidget*, const QString& text) override
    {
        shown << text;
        return passwords.isEmpty() ? std::nullopt : std::optional<QString>(passwords.dequeue());
    }

private:
    bool ask(const QString& text)
    {
        shown << text;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    QString file(const QString& title, const QString& filter)
    {
        dialogTitles << title;
        filters << filter;
        return files.isEmpty() ? QString() : files.dequeue();
    }
};
