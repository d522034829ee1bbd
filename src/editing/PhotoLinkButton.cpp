/*
 * Rebuilds the button's menu from the sheet's column names each time it is about to show, with one
 * action per column carrying that column's placeholder, and emits linked with the placeholder when
 * one is chosen. It also draws the grey outline picture that the picture form shows for a linked
 * item with no picture of its own.
 */
#include "editing/PhotoLinkButton.h"

#include "sheet/ContentLink.h"

#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

PhotoLinkButton::PhotoLinkButton(QWidget* parent)
    : QPushButton(QStringLiteral("按EXCEL列链接照片"), parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("按钮_按EXCEL列链接照片"));
    setToolTip(QStringLiteral("每张证书显示本行的照片：选择EXCEL中填写照片文件名的列（可写完整路径，或相对EXCEL所在文件夹的路径）。"
                              "已选的图片在没有数据时代替照片显示；再选择图片文件即取消链接。"));
    m_menu->setObjectName(QStringLiteral("菜单_按EXCEL列链接照片"));
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &PhotoLinkButton::fill);
}

QMenu* PhotoLinkButton::columnMenu()
{
    fill();
    return m_menu;
}

void PhotoLinkButton::fill()
{
    // Clearing first keeps each opening from adding the columns a second time.
    m_menu->clear();
    const QStringList names = m_columns ? m_columns() : QStringList();
    if (names.isEmpty()) {
        m_menu->addAction(QStringLiteral("（尚未导入EXCEL，请先从EXCEL导入数据）"))->setEnabled(false);
        return;
    }
    for (int c = 0; c < names.size(); ++c) {
        const QString placeholder = ContentLink::placeholderFor(names, c);
        QAction* action = m_menu->addAction(ContentLink::columnCaption(names, c));
        action->setData(placeholder);
        // The placeholder is captured by value, so each action emits its own column's text.
        connect(action, &QAction::triggered, this, [this, placeholder] { Q_EMIT linked(placeholder); });
    }
}

QByteArray PhotoLinkButton::standInPicture()
{
    // 3 : 4, the shape of the usual ID photo.
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(QColor(0xE4, 0xE8, 0xEE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB4, 0xBC, 0xC8));
    p.drawEllipse(QPointF(150, 150), 70, 84);
    QPainterPath shoulders;
    // The shoulders rise from the bottom corners to the middle at 262, and closing the path runs
    // it back along the bottom edge.
    shoulders.moveTo(20, 400);
    shoulders.cubicTo(20, 300, 80, 262, 150, 262);
    shoulders.cubicTo(220, 262, 280, 300, 280, 400);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.end();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}
