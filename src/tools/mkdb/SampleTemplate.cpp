/*
 * Writes one complete example template into a store: the template record, two main-text items,
 * three positioned texts, a seal picture and a QR code. Each item gets its identifier from the
 * store through addItem, under the template's identifier, so the template record must be added
 * first. The function returns at the first failing step, and rows written before that step stay in
 * the store. The seal is drawn in memory as a PNG unless a picture file is given.
 */
#include "SampleTemplate.h"

#include "store/TemplateStore.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// A round red seal with a star, drawn here rather than taken from anyone's artwork.
QByteArray sealPng()
{
    // The seal is a 600 px square on a transparent background; the ring sits 20 px in from each
    // edge and is drawn with a 22 px pen.
    const int side = 600;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(214, 24, 32, 230);
    p.setPen(QPen(red, 22));
    p.drawEllipse(QRectF(20, 20, side - 40, side - 40));
    // The five-pointed star in the middle.
    QPainterPath star;
    const QPointF centre(side / 2.0, side / 2.0 - 10);
    // Ten points alternate between the outer radius 110 and the inner radius 44, 36 degrees apart,
    // starting straight up: i = 0 lies at (300, 180), 110 above the centre (300, 290).
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 110 : 44;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.fillPath(star, red);
    // The issuer along the upper arc, one character at a time.
    QFont font(QStringLiteral("Noto Serif CJK SC"));
    font.setPixelSize(64);
    font.setBold(true);
    p.setFont(font);
    p.setPen(red);
    const QString issuer = QStringLiteral("墨笺示范学校");
    const double span = 200.0; // degrees covered by the text
    // Each character sits in the middle of its share of the 200-degree arc. With 6 characters the
    // first is at -173.3 degrees and the last at -6.7, and rotating by degrees + 90 moves the box
    // drawn above the centre to that place.
    for (int i = 0; i < issuer.size(); ++i) {
        const double degrees = -90 - span / 2 + span * (i + 0.5) / issuer.size();
        p.save();
        p.translate(side / 2.0, side / 2.0);
        p.rotate(degrees + 90);
        p.drawText(QRectF(-40, -side / 2.0 + 40, 80, 80), Qt::AlignCenter, issuer.mid(i, 1));
        p.restore();
    }
    font.setPixelSize(48);
    p.setFont(font);
    p.drawText(QRectF(0, 400, side, 70), Qt::AlignCenter, QStringLiteral("示范专用章"));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as PNG into the byte array through an in-memory buffer.
    image.save(&buffer, "PNG");
    return bytes;
}

// Stores an item of the template under the next identifier of its kind.
template <class Item> Status addItem(TemplateStore& store, ItemKind kind, const QString& templateId, Item item)
{
    // item is a copy, so the caller's value gets no identifier; if no identifier can be had,
    // nothing is added and the failure is returned.
    const Result<QString> id = store.newItemId(kind, templateId);
    if (!id)
        return id.status();
    item.id = *id;
    item.templateId = templateId;
    return store.addItem(item);
}

} // namespace

Status SampleTemplate::add(TemplateStore& store, const QString& background, const QString& sealFile)
{
    const Result<QString> id = store.newTemplateId();
    if (!id)
        return id.status();
    TemplateRecord t;
    t.id = *id;
    t.name = name();
    t.paperType = QStringLiteral("大20开 238*170 mm");
    // With x 34 and content width 170, the text ends at 204, within the print width of 238.
    t.printWidth = 238;
    t.printHeight = 170;
    t.orientation = QStringLiteral("横向");
    t.layout = QStringLiteral("横排");
    t.alignment = QStringLiteral("左对齐");
    t.contentWidth = 170;
    t.lineSpacing = 14;
    t.letterSpacing = 1;
    t.x = 34;
    t.y = 66;
    t.background = background;
    if (Status added = store.addTemplate(t); !added)
        return added;

    const struct {
        const char* name;
        const char* content;
        double size;
        bool bold;
    } texts[] = {
        { "姓名", "{姓名} 同学：\n", 20, true },
        { "事迹", "　　在{学年}学年度中表现突出，被评为“{荣誉}”，特发此证，以资鼓励。", 16, false },
    };
    for (const auto& text : texts) {
        MainTextItem item;
        item.name = QString::fromUtf8(text.name);
        item.content = QString::fromUtf8(text.content);
        item.font = QStringLiteral("宋体");
        item.fontSize = text.size;
        item.bold = text.bold;
        if (Status added = addItem(store, ItemKind::MainText, t.id, item); !added)
            return added;
    }

    const struct {
        const char* name;
        const char* content;
        double size;
        double x, y;
    } positioned[] = {
        { "落款", "墨笺示范学校", 16, 150, 118 },
        { "日期", "二〇二五年十二月", 14, 152, 128 },
        { "编号", "证书编号：{证书编号}", 10, 30, 146 },
    };
    for (const auto& text : positioned) {
        PositionedTextItem item;
        item.name = QString::fromUtf8(text.name);
        item.content = QString::fromUtf8(text.content);
        item.font = QStringLiteral("宋体");
        item.fontSize = text.size;
        item.width = 80;
        item.x = text.x;
        item.y = text.y;
        if (Status added = addItem(store, ItemKind::PositionedText, t.id, item); !added)
            return added;
    }

    PictureItem seal;
    seal.name = QStringLiteral("印章");
    seal.path = QStringLiteral("示范专用章.png");
    seal.content = sealPng();
    // A given seal file replaces both the drawn picture and the stored name, which becomes the
    // file's name without its folders. An unreadable file fails the whole addition after the
    // template and texts were already stored.
    if (!sealFile.isEmpty()) {
        QFile picture(sealFile);
        if (!picture.open(QIODevice::ReadOnly))
            return Status::failure(QStringLiteral("cannot read ") + sealFile);
        seal.path = QFileInfo(sealFile).fileName();
        seal.content = picture.readAll();
    }
    seal.x = 152;
    seal.y = 100;
    seal.width = 36;
    seal.height = 36;
    if (Status added = addItem(store, ItemKind::Picture, t.id, seal); !added)
        return added;

    QrItem qr;
    qr.name = QStringLiteral("证书编号");
    qr.content = QStringLiteral("{证书编号}");
    qr.x = 196;
    qr.y = 124;
    qr.displaySize = 24;
    qr.pixelSize = 300;
    qr.level = 1;
    // The QR code holds the same placeholder as the 编号 text, so both show the certificate number.
    return addItem(store, ItemKind::Qr, t.id, qr);
}
