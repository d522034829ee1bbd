/*
 * Assembles a Certificate from the store: the template row first, then main texts, positioned
 * texts, pictures, QR codes and barcodes, in that order. Each kind is listed for the template and
 * then loaded item by item. The first failed read ends the load, and its status is returned in
 * place of a certificate.
 */
#include "layout/Certificate.h"

#include "store/TemplateStore.h"

namespace {

// Lists one kind's items for the template, loads each by its identifier with the given loader, and
// appends only the visible ones in the listing's order. A failed listing or load returns its
// status at once, and `into` keeps whatever was appended before it.
template <class Item, class Loader>
Status loadKind(TemplateStore& store, ItemKind kind, const QString& templateId, QList<Item>& into, Loader load)
{
    Result<QList<ItemListRow>> rows = store.listItems(kind, templateId);
    if (!rows)
        return rows.status();
    for (const ItemListRow& row : rows.value()) {
        Result<Item> item = load(row.id);
        if (!item)
            return item.status();
        if (item->visible)
            into.append(item.value());
    }
    return Status::success();
}

} // namespace

Result<Certificate> Certificate::load(TemplateStore& store, const QString& templateId)
{
    Result<TemplateRecord> page = store.loadTemplate(templateId);
    if (!page)
        return page.status();
    Certificate c;
    c.page = page.value();
    Status s = loadKind<MainTextItem>(
        store, ItemKind::MainText, templateId, c.mainTexts, [&](const QString& id) { return store.loadMainText(id); });
    // Each later kind is read only while every earlier read has succeeded, so s carries the first
    // failure through to the end.
    if (s)
        s = loadKind<PositionedTextItem>(store, ItemKind::PositionedText, templateId, c.positionedTexts,
            [&](const QString& id) { return store.loadPositionedText(id); });
    if (s)
        s = loadKind<PictureItem>(
            store, ItemKind::Picture, templateId, c.pictures, [&](const QString& id) { return store.loadPicture(id); });
    if (s)
        s = loadKind<QrItem>(
            store, ItemKind::Qr, templateId, c.qrCodes, [&](const QString& id) { return store.loadQr(id); });
    if (s)
        s = loadKind<BarcodeItem>(store, ItemKind::Barcode, templateId, c.barcodes,
            [&](const QString& id) { return store.loadBarcode(id); });
    if (!s)
        return s;
    return c;
}
