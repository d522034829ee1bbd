/*
 * Turns a loaded certificate and a content resolver into a page layout: the background picture,
 * visible pictures, one block for all main text items, one block per positioned text item, and
 * encoded QR symbols with their module areas. Pictures come through the shared picture cache and
 * text through the text layout engine. Items that cannot be drawn are skipped, QR and background
 * failures with a warning, so a layout is always returned.
 */
#include "render/CertificateLayout.h"

#include "render/PictureCache.h"
#include "render/QrEncoder.h"
#include "render/TextLayoutEngine.h"

#include <QFileInfo>

TextRun CertificateLayout::run(const MainTextItem& item, const QString& content)
{
    return TextRun { content, item.font, item.fontSize, item.colour, item.bold, item.italic, item.underline,
        item.strikeOut, item.angle };
}

TextRun CertificateLayout::run(const PositionedTextItem& item, const QString& content)
{
    return TextRun { content, item.font, item.fontSize, item.colour, item.bold, item.italic, item.underline,
        item.strikeOut, item.angle };
}

// A positioned item's frame starts at its own x and y, and its width becomes the measure.
TextBlock CertificateLayout::positionedBlock(const PositionedTextItem& item, const QString& content)
{
    TextFrame frame;
    frame.origin = QPointF(item.x, item.y);
    frame.measure = item.width;
    frame.letterSpacing = item.letterSpacing;
    frame.lineSpacing = item.lineSpacing;
    frame.vertical = item.vertical;
    frame.centred = item.centred;
    frame.turnLatin = item.rotateLatin;
    // Only a horizontal item turned whole gets a block angle; otherwise the angle travels in the
    // run alone.
    frame.blockAngle = item.rotateWhole && !item.vertical ? item.angle : 0;
    TextBlock block = TextLayoutEngine::lay({ run(item, content) }, frame);
    block.itemId = item.id;
    return block;
}

// Example: displaySize 30 mm over pixelSize 300 gives 0.1 mm per pixel; 25 modules of 10 pixels
// make a 25 mm side, offset by a 25-pixel margin of 2.5 mm.
QRectF CertificateLayout::modulesArea(const QrItem& item, const QrSymbol& symbol)
{
    const double mmPerPixel = item.displaySize / symbol.pixelSize;
    const double side = symbol.modules * symbol.modulePixels * mmPerPixel;
    return QRectF(item.x + symbol.margin * mmPerPixel, item.y + symbol.margin * mmPerPixel, side, side);
}

PageLayout CertificateLayout::build(const Certificate& certificate, const ContentResolver& resolve, QrPictures qr)
{
    // With no resolver the stored content is drawn unchanged.
    const auto content = [&](const QString& stored) { return resolve ? resolve(stored) : stored; };
    const TemplateRecord& t = certificate.page;
    PictureCache& pictures = PictureCache::instance();

    PageLayout layout;
    layout.page = QSizeF(t.printWidth, t.printHeight);
    layout.backgroundFile = t.background;
    if (!t.background.isEmpty()) {
        layout.background = pictures.fromFile(t.background);
        // A missing or unreadable background is warned about and left null; the rest still lays
        // out.
        if (layout.background.isNull())
            qWarning("Reference background not drawn: %s is %s", qUtf8Printable(t.background),
                QFileInfo::exists(t.background) ? "not a readable picture" : "missing");
    }

    for (const PictureItem& item : certificate.pictures) {
        if (!item.visible)
            continue;
        PictureBox box { item.id, QRectF(item.x, item.y, item.width, item.height), pictures.fromBytes(item.content) };
        // Unreadable pictures and empty rectangles are left out without a warning.
        if (box.image.isNull() || box.rect.isEmpty())
            continue;
        layout.pictures.append(box);
    }

    QList<TextRun> runs;
    for (const MainTextItem& item : certificate.mainTexts)
        if (item.visible)
            runs.append(run(item, content(item.content)));
    // All visible main text items form one block in the template's frame; with none visible,
    // mainText keeps its default.
    if (!runs.isEmpty()) {
        TextFrame frame;
        frame.origin = QPointF(t.x, t.y);
        frame.measure = t.contentWidth;
        frame.letterSpacing = t.letterSpacing;
        frame.lineSpacing = t.lineSpacing;
        // Layout and alignment are matched against fixed template strings; any other value gives
        // horizontal, uncentred text.
        frame.vertical = t.layout == QStringLiteral("竖排");
        frame.centred = t.alignment == QStringLiteral("居中");
        frame.turnLatin = t.rotateLatinInVertical;
        layout.mainText = TextLayoutEngine::lay(runs, frame);
    }

    for (const PositionedTextItem& item : certificate.positionedTexts)
        if (item.visible)
            layout.positionedTexts.append(positionedBlock(item, content(item.content)));

    for (const QrItem& item : certificate.qrCodes) {
        if (!item.visible)
            continue;
        QrEncoder encoder;
        encoder.setMessage(content(item.content));
        encoder.setSize(item.pixelSize);
        encoder.configure(item.version, item.level);
        // ScratchFile uses generate(), any other choice encode().
        Result<QrSymbol> symbol = qr == QrPictures::ScratchFile ? encoder.generate() : encoder.encode();
        // Only this QR item is dropped on failure.
        if (!symbol) {
            qWarning("QR item %s not drawn: %s", qUtf8Printable(item.id), qUtf8Printable(symbol.error()));
            continue;
        }
        QrBox box;
        box.itemId = item.id;
        box.rect = QRectF(item.x, item.y, item.displaySize, item.displaySize);
        box.transparent = item.transparent;
        box.symbol = std::move(symbol).value();
        box.modulesArea = modulesArea(item, box.symbol);
        layout.qrCodes.append(box);
    }
    return layout;
}
