#pragma once

#include "layout/Certificate.h"
#include "layout/PageLayout.h"
#include "layout/TextFit.h"
#include "layout/TextLayoutEngine.h"

#include <QSet>

// Lays out one certificate: template, visible items and resolved contents become the page
// description that every device draws. QR symbols are generated here by the encoder.
class CertificateLayout {
public:
    // How the QR symbols are made. The board goes through the encoder's scratch picture, which
    // is left for the user to look at; the rows of a batch only need the module grid, which
    // is all that is drawn, and do without a file that rows drawn side by side would share.
    enum class QrPictures { ScratchFile, GridOnly };

    static PageLayout build(
        const Certificate& certificate, const ContentResolver& resolve = {}, QrPictures qr = QrPictures::ScratchFile);

    // A row's photo whose header is sound: only a whole decode tells whether all of its data is
    // there, which the check before a batch runs on its workers. ifDamaged is its omission then.
    struct PhotoToVerify {
        Picture picture;
        Omission ifDamaged;
    };

    // What build() would leave out or let overflow for these contents, found without writing a
    // file and laying out only the texts that may overflow (those with a fit set): fast enough
    // to check every row before a batch. The row's photos whose data is still to be verified
    // are added to photos, when given.
    static QList<Omission> omissions(
        const Certificate& certificate, const ContentResolver& resolve = {}, QList<PhotoToVerify>* photos = nullptr);
    // A positioned text item's block, with its content already resolved, fitted as the item says.
    static TextBlock positionedBlock(const PositionedTextItem& item, const QString& content);
    static FittedText positionedFitted(const PositionedTextItem& item, const QString& content);
    // The main text block of the visible main text items, each fitted as it says.
    static FittedText mainFitted(
        const Certificate& certificate, const ContentResolver& resolve, const QSet<QString>& leftOut = {});
    static TextFit fitOf(const PositionedTextItem& item);
    static TextFit fitOf(const MainTextItem& item);
    // Where a QR symbol's modules lie inside its square of 显示尺寸 at (横坐标, 纵坐标).
    static QRectF modulesArea(const QrItem& item, const QrSymbol& symbol);

    // A barcode item's box for an encoded symbol of its resolved content.
    static BarcodeBox barcodeBox(const BarcodeItem& item, const BarcodeSymbol& symbol, const QString& content);

    // The most characters one text item may lay out, its row's data merged in (TextTooLong).
    static constexpr qsizetype MaxLaidCharacters = 10000;

    static TextRun run(const MainTextItem& item, const QString& content);
    static TextRun run(const PositionedTextItem& item, const QString& content);

private:
    enum class Pass { Whole, OmissionsOnly };
    static PageLayout lay(const Certificate& certificate, const ContentResolver& resolve, QrPictures qr, Pass pass,
        QList<PhotoToVerify>* photos = nullptr);
    // Each kind that can fail places its items here, noting those that cannot be drawn.
    static void placeBackground(PageLayout& layout, const TemplateRecord& page);
    static void placePictures(PageLayout& layout, const QList<PictureItem>& items, const ContentResolver& resolve,
        QList<PhotoToVerify>* photos);
    // Without `symbols` only the omissions are found, without encoding where that is known.
    static void placeQrCodes(
        PageLayout& layout, const QList<QrItem>& items, const ContentResolver& resolve, QrPictures qr, bool symbols);
    // Without `boxes` only the omissions are found (the check before a batch).
    static void placeBarcodes(
        PageLayout& layout, const QList<BarcodeItem>& items, const ContentResolver& resolve, bool boxes);
    // Every placeholder of a visible item that the sheet's columns do not answer, and then,
    // once the texts are laid, where those items lie.
    static void checkLinks(PageLayout& layout, const Certificate& certificate, const ContentResolver& resolve);
    static void markLinks(PageLayout& layout, const Certificate& certificate);
    // The texts, with the overflows named; only those that may overflow when only omissions count.
    static void placeTexts(PageLayout& layout, const Certificate& certificate, const ContentResolver& resolve, Pass pass);
};
