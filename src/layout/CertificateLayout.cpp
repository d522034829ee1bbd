/*
 * Builds a PageLayout from a Certificate. The background, pictures, QR codes and barcodes are
 * placed first, then column links are checked, then texts are laid; a whole pass also marks
 * unmatched links and records layers. Each placer appends what it can draw and names what it
 * cannot as an omission, usually with the area it would have covered. One lay() serves both the
 * full build and the lighter omissions pass. The lighter pass makes no barcode boxes, skips QR
 * encoding where the fit is known without it, and lays only the texts whose fit is checked.
 */
#include "layout/CertificateLayout.h"

#include "layout/PictureCache.h"
#include "layout/QrEncoder.h"
#include "layout/RowPhoto.h"
#include "layout/TextLayoutEngine.h"

#include <QSet>

#include "base/AppPaths.h"
#include "sheet/ContentLink.h"

#include <algorithm>
#include <cmath>

// The fields go into TextRun by aggregate position, so their order here has to follow the order of
// TextRun's members.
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

namespace {
QString resolved(const ContentResolver& resolve, const QString& stored)
{
    return resolve ? resolve(stored) : stored;
}

// The area defaults to an empty rectangle, and an empty area is not recorded: the item is named in
// the list but gets no mark on the board.
void omit(PageLayout& layout, const QString& id, const QString& item, OmitReason reason, const QRectF& area = {})
{
    layout.omissions.append(Omission { id, item, reason });
    if (!area.isEmpty())
        layout.omittedAreas.append({ id, area });
}
} // namespace

// The item's overflow setting decides whether the text shrinks; its minimum font size and line
// limit bound the fit.
TextFit CertificateLayout::fitOf(const PositionedTextItem& item)
{
    return TextFit { TextFit::shrinks(item.overflow), item.minFontSize, item.maxLines };
}

TextFit CertificateLayout::fitOf(const MainTextItem& item)
{
    return TextFit { TextFit::shrinks(item.overflow), item.minFontSize, item.maxLines };
}

// Lays one positioned text in a frame that starts at the item's position and whose measure is the
// item's width, or its height in the vertical case below.
FittedText CertificateLayout::positionedFitted(const PositionedTextItem& item, const QString& content)
{
    TextFrame frame;
    frame.origin = QPointF(item.x, item.y);
    frame.measure = item.width;
    frame.letterSpacing = item.letterSpacing;
    frame.lineSpacing = item.lineSpacing;
    frame.vertical = item.vertical;
    frame.centred = item.centred;
    frame.turnLatin = item.rotateLatin;
    // A block angle of 0 means no turn as a block: a vertical text never turns as a whole, and a
    // horizontal one turns only when the item asks for it.
    frame.blockAngle = item.rotateWhole && !item.vertical ? item.angle : 0;
    const TextFit fit = fitOf(item);
    // A vertical text shrinks to fit its column's stored height.
    if (fit.shrink && item.vertical && item.height > 0)
        frame.measure = item.height;
    FittedText fitted = TextFitting::lay({ run(item, content) }, frame, fit);
    // The item id lets markLinks find this block later among the positioned texts.
    fitted.block.itemId = item.id;
    return fitted;
}

TextBlock CertificateLayout::positionedBlock(const PositionedTextItem& item, const QString& content)
{
    return positionedFitted(item, content).block;
}

// Lays every visible main text item not in leftOut as one flowing block, one run and one fit each,
// in list order, inside the template's content frame. When no item is left, an empty FittedText
// comes back.
FittedText CertificateLayout::mainFitted(
    const Certificate& certificate, const ContentResolver& resolve, const QSet<QString>& leftOut)
{
    const TemplateRecord& t = certificate.page;
    QList<TextRun> runs;
    QList<TextFit> fits;
    for (const MainTextItem& item : certificate.mainTexts) {
        if (item.visible && !leftOut.contains(item.id)) {
            runs.append(run(item, resolved(resolve, item.content)));
            fits.append(fitOf(item));
        }
    }
    if (runs.isEmpty())
        return {};
    TextFrame frame;
    frame.origin = QPointF(t.x, t.y);
    frame.measure = t.contentWidth;
    frame.letterSpacing = t.letterSpacing;
    frame.lineSpacing = t.lineSpacing;
    // Both settings are stored as words: any layout other than 竖排 is horizontal, and any alignment
    // other than 居中 is not centred.
    frame.vertical = t.layout == QStringLiteral("竖排");
    frame.centred = t.alignment == QStringLiteral("居中");
    frame.turnLatin = t.rotateLatinInVertical;
    return TextFitting::lay(runs, frame, fits);
}

namespace {
// An overflowing text named, and marked where it lies: its box, and beyond it what overflows.
void overflowed(PageLayout& layout, const QString& id, const QString& item, const FittedText& fitted,
    const QRectF& box)
{
    // The reason is then narrowed. A positive excess is a length beyond the measure, called taller
    // for a vertical block. Without an excess, the text ran past its line limit, and the detail
    // gives the number of extra lines.
    Omission o { id, item, OmitReasons::WiderThanBox };
    o.overflow = true;
    // Example: an excess of 2.34 mm gives ceil(23.4 − 1e-6) / 10 = 2.4, shown as "2.4 mm". The
    // small subtraction keeps a product such as 23.000000000000004 from rounding up to 2.4.
    if (fitted.excess > 0) {
        if (fitted.block.vertical)
            o.reason = OmitReasons::TallerThanBox;
        // Rounded up: a text 0.01 mm too long is not said to fit by 0.0 mm.
        o.detail = QString::number(std::ceil(fitted.excess * 10 - 1e-6) / 10, 'f', 1) + QStringLiteral(" mm");
    } else {
        o.reason = OmitReasons::MoreLines;
        o.detail = QStringLiteral("%1 行").arg(fitted.extraLines);
    }
    layout.omissions.append(o);
    // The mark covers the given box united with the laid text's bounds, so both the space given
    // and the spill show.
    layout.omittedAreas.append({ id, box.united(fitted.block.bounds()) });
}

// The box a text was given: its measure along its lines from its position, as deep as the text.
QRectF boxOf(const TextBlock& block, const QPointF& origin, double measure)
{
    // Example: a horizontal block at origin (20, 30) with measure 100, whose bounds have top 28
    // and height 12, gives (20, 28, 100, 12).
    const QRectF area = block.bounds();
    return block.vertical ? QRectF(area.left(), origin.y(), area.width(), measure)
                          : QRectF(origin.x(), area.top(), measure, area.height());
}
} // namespace

// Texts longer than MaxLaidCharacters once resolved are named first and kept out of every later
// lay. A whole pass lays everything else. The omissions pass lays the main block only when some
// visible main item has its fit checked, and a positioned text only when its own fit is checked.
void CertificateLayout::placeTexts(
    PageLayout& layout, const Certificate& certificate, const ContentResolver& resolve, Pass pass)
{
    const bool whole = pass == Pass::Whole;
    const TemplateRecord& t = certificate.page;
    // A text too long for any certificate is named and left out, not laid out for minutes.
    QSet<QString> tooLong;
    const auto fits = [&](const QString& id, const QString& kind, const QString& name, const QString& content) {
        if (resolved(resolve, content).size() <= MaxLaidCharacters)
            return true;
        omit(layout, id, Omission::label(kind, name, id), OmitReasons::TextTooLong);
        tooLong.insert(id);
        return false;
    };
    for (const MainTextItem& item : certificate.mainTexts)
        if (item.visible)
            fits(item.id, QStringLiteral("主体文本"), item.name, item.content);
    for (const PositionedTextItem& item : certificate.positionedTexts)
        if (item.visible)
            fits(item.id, QStringLiteral("定位文本"), item.name, item.content);
    const bool mainChecked = std::any_of(certificate.mainTexts.cbegin(), certificate.mainTexts.cend(),
        [](const MainTextItem& item) { return item.visible && fitOf(item).checked(); });
    if (whole || mainChecked) {
        // The too-long main items are dropped from the block, and the rest are still laid
        // together.
        FittedText main = mainFitted(certificate, resolve, tooLong);
        if (main.overflows())
            overflowed(layout, t.id, QStringLiteral("主体内容"), main,
                boxOf(main.block, QPointF(t.x, t.y), t.contentWidth));
        // Kept even when it overflows, so the layout holds the laid text next to its omission.
        layout.mainText = std::move(main.block);
    }
    for (const PositionedTextItem& item : certificate.positionedTexts) {
        if (!item.visible || !(whole || fitOf(item).checked()) || tooLong.contains(item.id))
            continue;
        FittedText fitted = positionedFitted(item, resolved(resolve, item.content));
        if (fitted.overflows()) {
            // This must be the same measure positionedFitted used, or the marked box would differ
            // from the one the text was fitted to.
            const double measure = fitOf(item).shrink && item.vertical && item.height > 0 ? item.height : item.width;
            overflowed(layout, item.id, Omission::label(QStringLiteral("定位文本"), item.name, item.id), fitted,
                boxOf(fitted.block, QPointF(item.x, item.y), measure));
        }
        layout.positionedTexts.append(std::move(fitted.block));
    }
}

// Pixel geometry is converted to millimetres by displaySize / pixelSize. Example: 30 mm shown, 300
// px, a margin of 20 px, and 26 modules of 10 px give 0.1 mm per pixel, a side of 26 mm, and a
// top-left corner 2 mm in from the item's corner.
QRectF CertificateLayout::modulesArea(const QrItem& item, const QrSymbol& symbol)
{
    const double mmPerPixel = item.displaySize / symbol.pixelSize;
    const double side = symbol.modules * symbol.modulePixels * mmPerPixel;
    return QRectF(item.x + symbol.margin * mmPerPixel, item.y + symbol.margin * mmPerPixel, side, side);
}

PageLayout CertificateLayout::build(const Certificate& certificate, const ContentResolver& resolve, QrPictures qr)
{
    return lay(certificate, resolve, qr, Pass::Whole);
}

// Runs the lighter pass and keeps only its omissions. QR symbols go through encode() here, and row
// photos to verify are collected when photos is given.
QList<Omission> CertificateLayout::omissions(
    const Certificate& certificate, const ContentResolver& resolve, QList<PhotoToVerify>* photos)
{
    return lay(certificate, resolve, QrPictures::GridOnly, Pass::OmissionsOnly, photos).omissions;
}

void CertificateLayout::placeBackground(PageLayout& layout, const TemplateRecord& page)
{
    // The stored name is recorded before loading, whether the picture loads or not; an empty name
    // means no background and no omission.
    layout.backgroundFile = page.background;
    if (page.background.isEmpty())
        return;
    // Kept relative to the program folder when it lies inside it.
    layout.background = PictureCache::instance().fromFile(AppPaths::fromStored(page.background));
    // Named with its file: the user finds the picture to mend by that name.
    if (layout.background.isNull())
        layout.omissions.append(Omission { QString(), QStringLiteral("参考背景图"),
            OmitReasons::forPicture(layout.background.fault()), page.background });
}

// A picture linked to a row's column comes from that row's file, and any other picture is decoded
// from its stored bytes through the shared cache. A row photo that fails is named by the name it
// was looked up under and marked. One that loads is also handed to photos, when given, paired with
// a damaged-picture omission for the caller's later check.
void CertificateLayout::placePictures(
    PageLayout& layout, const QList<PictureItem>& items, const ContentResolver& resolve, QList<PhotoToVerify>* photos)
{
    for (const PictureItem& item : items) {
        if (!item.visible)
            continue;
        const QRectF rect(item.x, item.y, item.width, item.height);
        if (rect.isEmpty())
            continue; // nothing to draw, and nothing lost
        // A row's own photo is never kept in the cache of shared pictures: each is drawn once.
        if (std::optional<RowPhoto::Found> photo = RowPhoto::find(item, resolve)) {
            if (photo->picture.isNull()) {
                layout.omissions.append(Omission { item.id, Omission::label(QStringLiteral("印章图片"), item.name, item.id),
                    photo->reason, photo->named, true });
                layout.omittedAreas.append({ item.id, rect });
                continue;
            }
            if (photos)
                photos->append(PhotoToVerify { photo->picture,
                    Omission { item.id, Omission::label(QStringLiteral("印章图片"), item.name, item.id),
                        OmitReasons::PictureDamaged, photo->named.trimmed(), true } });
            layout.pictures.append(PictureBox { item.id, rect, photo->picture, true });
            continue;
        }
        PictureBox box { item.id, rect, PictureCache::instance().fromBytes(item.content) };
        if (box.picture.isNull()) {
            omit(layout, item.id, Omission::label(QStringLiteral("印章图片"), item.name, item.id),
                OmitReasons::forPicture(box.picture.fault()), box.rect);
            continue;
        }
        layout.pictures.append(box);
    }
}

// Each visible item is encoded from its resolved content with its pixel size, version and level.
// Unlike pictures and barcodes, the area is not tested for emptiness before encoding.
void CertificateLayout::placeQrCodes(
    PageLayout& layout, const QList<QrItem>& items, const ContentResolver& resolve, QrPictures qr, bool symbols)
{
    for (const QrItem& item : items) {
        if (!item.visible)
            continue;
        QrEncoder encoder;
        encoder.setMessage(resolved(resolve, item.content));
        encoder.setSize(item.pixelSize);
        encoder.configure(item.version, item.level);
        // The check before a batch only asks whether the symbol can be made: where that is
        // known without encoding, the row's symbol is encoded once, when it is drawn.
        if (!symbols && encoder.fitsWithoutEncoding())
            continue;
        // ScratchFile goes through generate(), and every other choice goes through encode().
        Result<QrSymbol> symbol = qr == QrPictures::ScratchFile ? encoder.generate() : encoder.encode();
        const QRectF area(item.x, item.y, item.displaySize, item.displaySize);
        if (!symbol) {
            qWarning("QR item %s not drawn: %s", qUtf8Printable(item.id), qUtf8Printable(symbol.error()));
            // The error's text decides the reason: over capacity first, then empty text, and
            // otherwise the general failure.
            const OmitReason reason = QrEncoder::isOverCapacity(symbol.error()) ? OmitReasons::QrOverCapacity
                : QrEncoder::isEmptyText(symbol.error())                        ? OmitReasons::QrEmpty
                                                                                : OmitReasons::QrNotMade;
            omit(layout, item.id, Omission::label(QStringLiteral("二维码"), item.name, item.id), reason, area);
            continue;
        }
        QrBox box;
        box.itemId = item.id;
        box.rect = area;
        box.transparent = item.transparent;
        box.symbol = std::move(symbol).value();
        box.modulesArea = modulesArea(item, box.symbol);
        layout.qrCodes.append(box);
    }
}

// Runs only when the resolver carries the sheet's column names. Each placeholder in a visible
// text, QR or barcode item's stored content that no column answers becomes its own ColumnMissing
// omission. Picture items are not checked here.
void CertificateLayout::checkLinks(PageLayout& layout, const Certificate& certificate, const ContentResolver& resolve)
{
    if (!resolve.columns())
        return;
    const QStringList& columns = *resolve.columns();
    const auto check = [&](const QString& id, const QString& kind, const QString& name, const QString& content) {
        for (const QString& key : ContentLink::unmatched(content, columns))
            layout.omissions.append(
                Omission { id, Omission::label(kind, name, id), OmitReasons::ColumnMissing, key.trimmed() });
    };
    for (const MainTextItem& item : certificate.mainTexts)
        if (item.visible)
            check(item.id, QStringLiteral("主体文本"), item.name, item.content);
    for (const PositionedTextItem& item : certificate.positionedTexts)
        if (item.visible)
            check(item.id, QStringLiteral("定位文本"), item.name, item.content);
    for (const QrItem& item : certificate.qrCodes)
        if (item.visible)
            check(item.id, QStringLiteral("二维码"), item.name, item.content);
    for (const BarcodeItem& item : certificate.barcodes)
        if (item.visible)
            check(item.id, QStringLiteral("条形码"), item.name, item.content);
}

// Marks each item that has a ColumnMissing omission, once per item, over the area it was laid in.
// Any main text item gets the whole main block's bounds, since all main items share that block. An
// item whose area stays empty, such as a positioned text left out as too long, gets no mark.
void CertificateLayout::markLinks(PageLayout& layout, const Certificate& certificate)
{
    // The item is still drawn on the board, as typed, with the mark over it; no output is made
    // with it (the check before every output names it).
    QSet<QString> marked;
    for (const Omission& o : std::as_const(layout.omissions)) {
        if (!(o.reason == OmitReasons::ColumnMissing) || marked.contains(o.itemId))
            continue;
        marked.insert(o.itemId);
        QRectF area;
        for (const MainTextItem& item : certificate.mainTexts)
            if (item.id == o.itemId)
                area = layout.mainText.bounds();
        for (const TextBlock& block : std::as_const(layout.positionedTexts))
            if (block.itemId == o.itemId)
                area = block.bounds();
        for (const QrItem& item : certificate.qrCodes)
            if (item.id == o.itemId)
                area = QRectF(item.x, item.y, item.displaySize, item.displaySize);
        for (const BarcodeItem& item : certificate.barcodes)
            if (item.id == o.itemId)
                area = QRectF(item.x, item.y, item.width, item.height);
        if (!area.isEmpty())
            layout.omittedAreas.append({ o.itemId, area });
    }
}

// markLinks runs after placeTexts because it reads the laid text blocks' bounds.
PageLayout CertificateLayout::lay(const Certificate& certificate, const ContentResolver& resolve, QrPictures qr,
    Pass pass, QList<PhotoToVerify>* photos)
{
    const TemplateRecord& t = certificate.page;
    PageLayout layout;
    layout.page = QSizeF(t.printWidth, t.printHeight);
    placeBackground(layout, t);
    placePictures(layout, certificate.pictures, resolve, photos);
    placeQrCodes(layout, certificate.qrCodes, resolve, qr, pass == Pass::Whole);
    placeBarcodes(layout, certificate.barcodes, resolve, pass == Pass::Whole);
    checkLinks(layout, certificate, resolve);
    placeTexts(layout, certificate, resolve, pass);
    if (pass == Pass::Whole)
        markLinks(layout, certificate);
    // The generic lambda serves all four item lists, since each item has an id and a layer. Items
    // at layer 0 are left out of the map.
    const auto stack = [&layout](const auto& items) {
        for (const auto& item : items)
            if (item.layer != 0)
                layout.layers.insert(item.id, item.layer);
    };
    stack(certificate.pictures);
    stack(certificate.positionedTexts);
    stack(certificate.qrCodes);
    stack(certificate.barcodes);
    return layout;
}
