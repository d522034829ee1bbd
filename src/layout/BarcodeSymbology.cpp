/*
 * Holds the fixed table of symbologies a barcode item may use, built once on first use, and
 * answers lookups by stored name over it. find scans the table in its order, names lists it in the
 * same order, and keepsProportions is find plus the table's linear flag.
 */
#include "layout/BarcodeSymbology.h"

#include <zint.h>

const QList<BarcodeSymbology>& BarcodeSymbology::all()
{
    using D = Digits;
    // A function-local static built on the first call and never changed afterwards, so the
    // pointers find returns stay valid for the program's run.
    static const QList<BarcodeSymbology> list {
        { QStringLiteral("Code 128"), BARCODE_CODE128, true, D::Any },
        { QStringLiteral("Code 39"), BARCODE_CODE39, true, D::Any },
        { QStringLiteral("EAN-13"), BARCODE_EANX, true, D::Ean13 },
        { QStringLiteral("UPC-A"), BARCODE_UPCA, true, D::UpcA },
        { QStringLiteral("ITF-14"), BARCODE_ITF14, true, D::Itf14 },
        { QStringLiteral("Data Matrix"), BARCODE_DATAMATRIX, false, D::Any },
        { QStringLiteral("PDF417"), BARCODE_PDF417, false, D::Any },
        { QStringLiteral("Aztec"), BARCODE_AZTEC, false, D::Any },
        { QStringLiteral("汉信码"), BARCODE_HANXIN, false, D::Any },
        { QStringLiteral("QR Code"), BARCODE_QRCODE, false, D::Any },
    };
    return list;
}

QStringList BarcodeSymbology::names()
{
    QStringList names;
    for (const BarcodeSymbology& s : all())
        names << s.name;
    return names;
}

// A linear scan with QString's exact, case-sensitive comparison: "qr code" matches nothing and
// gives null.
const BarcodeSymbology* BarcodeSymbology::find(const QString& name)
{
    for (const BarcodeSymbology& s : all())
        if (s.name == name)
            return &s;
    return nullptr;
}

bool BarcodeSymbology::keepsProportions(const QString& name)
{
    const BarcodeSymbology* s = find(name);
    // A name not in the table gives false, so such an item resizes freely, like a linear code.
    return s && !s->linear;
}
