/*
 * Sends each question through Prompter::instance(), which gives the installed prompter or else a
 * static QtPrompter. QtPrompter's boxes go through ask, which builds a QMessageBox with Chinese
 * button texts and maps the clicked button back to its index. File and folder dialogs show Chinese
 * columns through ChineseFileColumns. They open in a folder remembered for each filter or title,
 * which remember updates after each choice.
 */
#include "widgets/Prompter.h"

#include <QInputDialog>
#include <QLineEdit>

#include "base/AppPaths.h"
#include "widgets/ChineseFileColumns.h"
#include "widgets/RowsQuestionDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {
Prompter*& installed()
{
    // Not owned: whoever installs a prompter keeps it alive while it is in force.
    static Prompter* prompter = nullptr;
    return prompter;
}

const QString kTitle = QStringLiteral("墨笺");

// Qt's standard buttons carry English texts unless a translation is loaded; these boxes name
// their buttons themselves so that they read Chinese in every case.
struct Button {
    QString text;
    QMessageBox::ButtonRole role;
};

int ask(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QList<Button>& buttons, int defaultIndex,
    int escapeIndex)
{
    QMessageBox box(icon, kTitle, text, QMessageBox::NoButton, parent);
    QList<QPushButton*> made;
    for (const Button& b : buttons)
        made << box.addButton(b.text, b.role);
    // defaultIndex and escapeIndex must be indexes into buttons.
    box.setDefaultButton(made.at(defaultIndex));
    box.setEscapeButton(made.at(escapeIndex));
    box.exec();
    // Closing the box without clicking one of these buttons gives -1 here, which is answered as
    // the escape button; for askSave that is 2, cancel.
    const int chosen = made.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    return chosen >= 0 ? chosen : escapeIndex;
}

// The folder a file dialog of one kind (its filter, or a folder browser's title) opens in: the
// program folder, where the example list and the backgrounds lie, until the user has chosen a
// file of that kind; then that file's folder.
QString& lastFolder(const QString& kind)
{
    static QHash<QString, QString> folders;
    // Each kind gets its own entry on first use, and the entry falls back to the program folder
    // when it is empty or no longer a directory.
    QString& folder = folders[kind];
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = AppPaths::programFolder();
    return folder;
}

QString remember(const QString& kind, const QString& chosen, bool isFolder)
{
    // A cancelled dialog returns an empty string, which leaves the remembered folder alone; a
    // chosen file records its folder, e.g. "D:/data/list.xlsx" records "D:/data".
    if (!chosen.isEmpty())
        lastFolder(kind) = isFolder ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}
}

Prompter& Prompter::instance()
{
    static QtPrompter qt;
    // The static QtPrompter is made on the first call, whether or not another prompter is
    // installed.
    return installed() ? *installed() : qt;
}

void Prompter::install(Prompter* prompter)
{
    installed() = prompter;
}

void QtPrompter::message(QWidget* parent, const QString& text)
{
    ask(parent, QMessageBox::Information, text, { { QStringLiteral("确定"), QMessageBox::AcceptRole } }, 0, 0);
}

bool QtPrompter::askYesNo(QWidget* parent, const QString& text)
{
    return ask(parent, QMessageBox::Question, text,
               { { QStringLiteral("是"), QMessageBox::YesRole }, { QStringLiteral("否"), QMessageBox::NoRole } }, 1, 1)
        == 0;
}

bool QtPrompter::askOkCancel(QWidget* parent, const QString& text)
{
    return ask(parent, QMessageBox::Question, text,
               { { QStringLiteral("确定"), QMessageBox::AcceptRole },
                   { QStringLiteral("取消"), QMessageBox::RejectRole } },
               0, 1)
        == 0;
}

Prompter::SaveChoice QtPrompter::askSave(QWidget* parent, const QString& text)
{
    switch (ask(parent, QMessageBox::Question, text,
        { { QStringLiteral("保存"), QMessageBox::AcceptRole },
            { QStringLiteral("不保存"), QMessageBox::DestructiveRole },
            { QStringLiteral("取消"), QMessageBox::RejectRole } },
        0, 2)) {
    case 0:
        return SaveChoice::Save;
    case 1:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

int QtPrompter::askChoice(QWidget* parent, const QString& text, const QStringList& choices)
{
    QList<Button> buttons;
    for (int i = 0; i < choices.size(); ++i)
        buttons.append({ choices[i], i + 1 == choices.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole });
    const int chosen = ask(parent, QMessageBox::Question, text, buttons, 0, int(choices.size()) - 1);
    return chosen < 0 ? int(choices.size()) - 1 : chosen;
}

QString QtPrompter::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken two at a time, and a trailing description without a pattern is dropped;
    // "JPG图片|*.jpg;*.jpeg" gives "JPG图片 (*.jpg *.jpeg)", the semicolons becoming the spaces Qt
    // puts between patterns.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

QString QtPrompter::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, lastFolder(filter), qtFilter(filter));
    dialog.setProxyModel(new ChineseFileColumns(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt wants the suffix without a dot, so "*.xlsx", ".xlsx" and "xlsx" all become "xlsx".
    dialog.setDefaultSuffix(QString(defaultSuffix).remove(QStringLiteral("*.")).remove(QLatin1Char('.')));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    return remember(filter, chosen ? dialog.selectedFiles().first() : QString(), false);
}

QString QtPrompter::saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
    const QString& defaultSuffix)
{
    // A bare suggested name is proposed in the folder of the last file of this kind.
    const QString start = suggestedName.isEmpty() || QFileInfo(suggestedName).isRelative()
        ? QDir(lastFolder(filter)).filePath(suggestedName)
        : suggestedName;
    QFileDialog dialog(parent, title, start, qtFilter(filter));
    dialog.setProxyModel(new ChineseFileColumns(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString(defaultSuffix).remove(QStringLiteral("*.")).remove(QLatin1Char('.')));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    return remember(filter, chosen ? dialog.selectedFiles().first() : QString(), false);
}

QString QtPrompter::chooseFolder(QWidget* parent, const QString& title)
{
    // Folder dialogs have no filter, so their folder is remembered by title.
    QFileDialog dialog(parent, title, lastFolder(title));
    dialog.setProxyModel(new ChineseFileColumns(&dialog));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    return remember(title, chosen ? dialog.selectedFiles().first() : QString(), true);
}

std::optional<QString> QtPrompter::askRows(QWidget* parent, const RowsQuestion& question)
{
    RowsQuestionDialog dialog(question, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Empty when the user chose all rows, which differs from nullopt for a declined question.
    return dialog.rows();
}

std::optional<QString> QtPrompter::askPassword(QWidget* parent, const QString& text)
{
    bool ok = false;
    const QString typed
        = QInputDialog::getText(parent, QStringLiteral("墨笺"), text, QLineEdit::Password, QString(), &ok);
    // Cancel gives nullopt, while OK with nothing typed gives an empty string.
    if (!ok)
        return std::nullopt;
    return typed;
}
