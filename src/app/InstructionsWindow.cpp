#include "app/InstructionsWindow.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "widgets/Artwork.h"
#include "widgets/WidgetKit.h"
#include "widgets/WindowPlacement.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>

namespace {
constexpr int kTop = 8;
}

InstructionsWindow::InstructionsWindow(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("操作说明"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowIcon(QIcon(Artwork::picture("mojian")));

    m_text = new QPlainTextEdit(this);
    WidgetKit::place(m_text, QStringLiteral("编辑框1"), QRect(0, kTop, 616, 360));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setFont(WidgetKit::pixelFont(14));
    m_text->setPlainText(textOf(AppPaths::helpFile()));

    setMinimumSize(240, 160);
    WindowPlacement::setOuterSize(this, QSize(625, 473));
}

QString InstructionsWindow::textOf(const QString& file)
{
    // A pipe or a device in the help file's place is refused unopened, never waited on.
    RegularFile::Refusal why = RegularFile::Refusal::None;
    const QByteArray bytes = RegularFile::read(file, MaxHelpBytes, &why);
    if (why == RegularFile::Refusal::Missing)
        return QStringLiteral("找不到操作说明文件：%1\n\n请把 help.txt 放回程序目录后再打开本窗口。")
            .arg(QDir::toNativeSeparators(file));
    if (why != RegularFile::Refusal::None)
        return QStringLiteral("无法读取操作说明文件：%1\n\n%2")
            .arg(QDir::toNativeSeparators(file), RegularFile::message(why, QStringLiteral("文件"), file, MaxHelpBytes));

    // The file is GBK. One saved as UTF-8 by a modern editor is recognised by its byte-order
    // mark or by being valid UTF-8 where GBK fails, and shown as well.
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder gbk("GBK");
        if (!gbk.isValid())
            return QStringLiteral("本机缺少GBK编码支持，无法显示操作说明文件：%1").arg(QDir::toNativeSeparators(file));
        text = gbk.decode(bytes);
        if (gbk.hasError()) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString asUtf8 = utf8.decode(bytes);
            if (!utf8.hasError())
                text = asUtf8;
        }
    }
    // Line breaks stay where they are; the box keeps them as paragraphs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void InstructionsWindow::resizeEvent(QResizeEvent* event)
{
    m_text->setGeometry(0, kTop, width(), qMax(0, height() - kTop));
    QDialog::resizeEvent(event);
}
