#include "app/TopBar.h"

#include "base/IniFile.h"
#include "layout/Units.h"
#include "widgets/Artwork.h"
#include "widgets/ColourPicker.h"
#include "widgets/PictureButton.h"
#include "widgets/WidgetKit.h"

#include <QCheckBox>
#include <iterator>

namespace {

struct BigButton {
    const char16_t* name;
    const char16_t* caption;
    const char16_t* hint;
    const char* picture;
    QRect geometry;
};

// The two export buttons are 8 pixels wider than the 96 of the design, so that their six-character
// captions wrap as "导出当前 / 图片" rather than after the third character; the gaps between the
// buttons shrink to 8 pixels to keep the row within the bar's design width.
const BigButton kButtons[] = {
    { u"超级按钮_预览", u"预览", u"预览制作的效果", "preview", QRect(186, 7, 96, 40) },
    { u"超级按钮_导单图", u"导出当前图片", u"导出当前图片", "export", QRect(290, 7, 104, 40) },
    { u"超级按钮_批量导图", u"批量导出图片", u"批量导出从EXCEL导入内容生成的图片", "batchexport",
        QRect(402, 7, 104, 40) },
    { u"超级按钮_打印当前", u"打印当前", u"打印当前预览内容", "print", QRect(514, 7, 105, 40) },
    { u"超级按钮_批量打印", u"批量打印", u"批量打印从EXCEL导入的内容", "batchprint", QRect(627, 7, 105, 40) },
};

} // namespace

TopBar::TopBar(QWidget* parent)
    : LineFrame(parent, QColor(0xC0, 0xC0, 0xC0))
{
    setObjectName(QStringLiteral("外形框2"));
    WidgetKit::transparentLabel(this, QStringLiteral("透明标签32"), QStringLiteral("预览背景色"), QRect(10, 9, 64, 16));

    m_picker = new ColourPicker(this);
    WidgetKit::place(m_picker, QStringLiteral("颜色选择器_预览背景色"), QRect(82, 6, 46, 24));
    m_picker->setColour(initialColour());
    // The setting has no message of its own: a configuration file that cannot be written
    // leaves the colour in force for this run only.
    connect(m_picker, &ColourPicker::colourChosen, this,
        [](const QColor& colour) { (void)Config::setPreviewBackground(Units::numberFromColour(colour)); });

    m_printBackground = new QCheckBox(QStringLiteral("是否打印参考背景图"), this);
    WidgetKit::place(m_printBackground, QStringLiteral("选择框_背景打印"), QRect(9, 38, 144, 18));
    QPalette pal = m_printBackground->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    m_printBackground->setPalette(pal);

    for (const BigButton& design : kButtons) {
        auto* b = new PictureButton(this);
        WidgetKit::place(b, QString::fromUtf16(design.name), design.geometry);
        b->setText(QString::fromUtf16(design.caption));
        b->setToolTip(QString::fromUtf16(design.hint));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const bool preview = &design == &kButtons[0];
        b->setFont(WidgetKit::pixelFont(preview ? 19 : 14, preview));
        b->setPictures(Artwork::picture(design.picture), Artwork::hot(design.picture), Qt::white);
        m_buttons.append(b);
    }
}

void TopBar::resizeEvent(QResizeEvent* event)
{
    LineFrame::resizeEvent(event);
    placeButtons();
}

void TopBar::placeButtons()
{
    if (width() >= DesignWidth) {
        for (int i = 0; i < m_buttons.size(); ++i)
            m_buttons[i]->setGeometry(kButtons[i].geometry);
        return;
    }
    // From just right of the check box to the bar's line, 2 pixels apart, each narrowed by
    // the same share.
    constexpr int start = 158, gap = 2;
    int designTotal = 0;
    for (const BigButton& b : kButtons)
        designTotal += b.geometry.width();
    const int room = qMax(width(), MinWidth) - 3 - start - gap * (int(std::size(kButtons)) - 1);
    int x = start;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect d = kButtons[i].geometry;
        const int w = d.width() * room / designTotal;
        m_buttons[i]->setGeometry(x, d.y(), w, d.height());
        x += w + gap;
    }
}
