#include "widgets/Prompter.h"

#include "widgets/RowsQuestionDialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {
Prompter*& installed()
{
    static Prompter* prompter = nullptr;
    return prompter;
}

const QString kTitle = QStringLiteral("墨笺");
}

Prompter& Prompter::instance()
{
    static QtPrompter qt;
    return installed() ? *installed() : qt;
}

void Prompter::install(Prompter* prompter)
{
    installed() = prompter;
}

void QtPrompter::message(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, kTitle, text);
}

bool QtPrompter::askYesNo(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool QtPrompter::askOkCancel(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

QString QtPrompter::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

QString QtPrompter::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, QString(), qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString(defaultSuffix).remove(QStringLiteral("*.")).remove(QLatin1Char('.')));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

QString QtPrompter::saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
    const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, suggestedName, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString(defaultSuffix).remove(QStringLiteral("*.")).remove(QLatin1Char('.')));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

QString QtPrompter::chooseFolder(QWidget* parent, const QString& title)
{
    return QFileDialog::getExistingDirectory(parent, title);
}

std::optional<QString> QtPrompter::askRows(QWidget* parent, const RowsQuestion& question)
{
    RowsQuestionDialog dialog(question, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.rows();
}
