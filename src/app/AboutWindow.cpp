/*
 * Builds the fixed-size About dialog. It holds a scaled picture, read-only one-line boxes with the
 * program's name, version, purpose and feedback note, and a notice naming the data folder. Every
 * widget is placed at fixed geometry through WidgetKit::place. The text boxes take the window's
 * background colour, so they read like labels while their text can still be selected.
 */
#include "app/AboutWindow.h"

#include "base/AppPaths.h"
#include "base/Version.h"
#include "widgets/Artwork.h"
#include "widgets/WidgetKit.h"
#include "widgets/WindowPlacement.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// setText leaves the cursor at the end, so setCursorPosition(0) shows a long line from its start.
QLineEdit* textLine(QWidget* parent, const QString& name, const QRect& geometry, const QString& text)
{
    auto* box = new QLineEdit(parent);
    WidgetKit::place(box, name, geometry);
    box->setReadOnly(true);
    box->setFrame(false);
    // Read-only boxes keep the window's own background, like labels whose text can be copied.
    box->setBackgroundRole(QPalette::Window);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    box->setPalette(pal);
    box->setText(text);
    box->setCursorPosition(0);
    return box;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于程序"));
    // MSWindowsFixedSizeDialogHint keeps the dialog from being resized on Windows.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(Artwork::picture("mojian")));

    auto* picture = WidgetKit::label(this, QStringLiteral("图片框1"), QString(), QRect(0, 3, 88, 104));
    picture->setAlignment(Qt::AlignCenter);
    // The picture is scaled to the label's 88 × 104 size, keeping its aspect ratio.
    picture->setPixmap(
        QPixmap(Artwork::picture("about")).scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    textLine(this, QStringLiteral("编辑框_软件名称"), QRect(96, 8, 254, 24), QStringLiteral("程序名称：墨笺"));
    // MOJIAN_VERSION is joined to the literal at compile time, so it must expand to a string
    // literal.
    textLine(this, QStringLiteral("编辑框_软件版本"), QRect(96, 37, 254, 24), QStringLiteral("程序版本：V" MOJIAN_VERSION));
    textLine(this, QStringLiteral("编辑框_软件版本1"), QRect(96, 66, 254, 24), QStringLiteral("开发：墨笺项目组"));
    textLine(this, QStringLiteral("编辑框_软件版本2"), QRect(96, 97, 254, 24),
        QStringLiteral("用途：证书与证件的设计和套打"));
    textLine(this, QStringLiteral("编辑框_软件版本3"), QRect(8, 128, 344, 24),
        QStringLiteral("问题反馈：请把数据目录下的 log.txt 和操作步骤发给管理员"));

    auto* notice = new QPlainTextEdit(this);
    WidgetKit::place(notice, QStringLiteral("编辑框2"), QRect(8, 160, 344, 160));
    notice->setFrameShape(QFrame::NoFrame);
    notice->setBackgroundRole(QPalette::Window);
    // The notice uses the same palette change as the one-line boxes, so it blends into the window.
    QPalette pal = notice->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    notice->setPalette(pal);
    // Where the data are: beside the program, or in the user's own folder for an installed copy.
    notice->setPlainText(
        QStringLiteral("墨笺用于设计证书和证件模板，并把内容准确地套打到预先印好的空白证书上。\n\n数据目录：")
        + QDir::toNativeSeparators(AppPaths::programFolder())
        + QStringLiteral("\n模板保存在数据目录下的 data/mb.mdb 中，文件已加密。请经常用“程序功能”菜单中的“模板数据备份”"
                         "保存一份副本，恢复或初始化之前尤其要先备份。\n\n"
                       "打印之前请先预览，并用一张普通纸试印，确认位置无误后再放入正式证书。\n\n"
                       "本程序按现状提供，使用者应自行核对打印结果。"));

    // The size is the outer size: the title bar and frame come out of it.
    WindowPlacement::fixOuterSize(this, QSize(369, 342));
}
