#pragma once

// The typical certificate of the benchmarks: the built-in background picture, five main text
// items, three positioned texts, a seal and a QR code linked to the column 编号; the texts
// take 姓名 and 编号 from the row.
#include "layout/Certificate.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace TypicalCertificate {

inline QByteArray seal()
{
    QImage image(600, 600, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 20, 20), 24));
    p.drawEllipse(QRectF(20, 20, 560, 560));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline Certificate make(const QString& background)
{
    Certificate c;
    TemplateRecord& t = c.page;
    t.id = QStringLiteral("MB001");
    t.printWidth = 238;
    t.printHeight = 170;
    t.layout = QStringLiteral("横排");
    t.alignment = QStringLiteral("左对齐");
    t.contentWidth = 170;
    t.x = 34;
    t.y = 62;
    t.lineSpacing = 10;
    t.letterSpacing = 1;
    t.background = background;
    const char* texts[] = { "　　兹证明", "{姓名}", "同学于2023年9月至2024年6月在本校学习期间，品学兼优，表现突出，",
        "被评为“三好学生”", "，特发此证，以资鼓励。" };
    for (int i = 0; i < 5; ++i) {
        MainTextItem m;
        m.id = QStringLiteral("ZT%1").arg(i + 1);
        m.content = QString::fromUtf8(texts[i]);
        m.font = i == 1 ? QStringLiteral("楷体") : QStringLiteral("宋体");
        m.fontSize = i == 1 ? 22 : 16;
        m.bold = i == 1;
        m.underline = i == 1;
        m.colour = i == 3 ? 0x0000C0 : 0;
        c.mainTexts << m;
    }
    const char* others[] = { "某某市第一中学", "二〇二四年六月三十日", "证书编号：{编号}" };
    for (int i = 0; i < 3; ++i) {
        PositionedTextItem p;
        p.id = QStringLiteral("QT%1").arg(i + 1);
        p.content = QString::fromUtf8(others[i]);
        p.fontSize = 14;
        p.x = i == 2 ? 30 : 150;
        p.y = 125 + i * 9;
        p.width = 60;
        p.centred = i < 2;
        c.positionedTexts << p;
    }
    PictureItem s;
    s.id = QStringLiteral("YZ1");
    s.content = seal();
    s.x = 160;
    s.y = 112;
    s.width = 36;
    s.height = 36;
    c.pictures << s;
    QrItem q;
    q.id = QStringLiteral("EW1");
    q.content = QStringLiteral("https://example.org/verify?id={编号}");
    q.x = 190;
    q.y = 20;
    q.displaySize = 22;
    q.pixelSize = 240;
    q.level = 1;
    c.qrCodes << q;
    return c;
}

// The same certificate with a Code 128 of the number under the seal and a Data Matrix of the
// name and number beside the QR code, both linked to columns.
inline Certificate withBarcodes(Certificate c)
{
    BarcodeItem code128;
    code128.id = QStringLiteral("TM1");
    code128.content = QStringLiteral("{编号}");
    code128.symbology = QStringLiteral("Code 128");
    code128.x = 150;
    code128.y = 152;
    code128.width = 50;
    code128.height = 14;
    c.barcodes << code128;
    BarcodeItem matrix;
    matrix.id = QStringLiteral("TM2");
    matrix.content = QStringLiteral("{姓名} {编号}");
    matrix.symbology = QStringLiteral("Data Matrix");
    matrix.showText = false;
    matrix.x = 190;
    matrix.y = 46;
    matrix.width = 16;
    matrix.height = 16;
    c.barcodes << matrix;
    return c;
}

} // namespace TypicalCertificate
