/*
 * Turns a symbology name and content into a BarcodeSymbol of bar rectangles and text runs, using
 * the zint library's vector output. encode checks, in order: a known symbology, non-empty content,
 * and then the digit rules for EAN-13, UPC-A and ITF-14, where zint is given the digits without a
 * check digit and a supplied check digit is verified. zint failures are logged in English and
 * returned in Chinese through translated(). reason() keeps each failure text for good, so an
 * OmitReason can hold a view of it after the caller's string is gone.
 */
#include "layout/BarcodeEncoder.h"

#include "layout/BarcodeSymbology.h"

#include <QMutex>
#include <algorithm>
#include <memory>
#include <set>
#include <zint.h>

namespace {

// The deleter lets every return path in encode free the zint symbol.
struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool allDigits(const QString& s)
{
    // Only ASCII 0–9 pass; QChar::isDigit would also accept digits from other scripts.
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The digits handed to zint without their check digit, or the reason they cannot be.
Result<QString> withoutCheckDigit(const BarcodeSymbology& s, const QString& content)
{
    // The digit count without the check digit: for example EAN-13 accepts 12 or 13 digits, and 11
    // or 14 are refused.
    int bare = 0;
    switch (s.digits) {
    case BarcodeSymbology::Digits::Any:
        return content;
    case BarcodeSymbology::Digits::Ean13:
        bare = 12;
        break;
    case BarcodeSymbology::Digits::UpcA:
        bare = 11;
        break;
    case BarcodeSymbology::Digits::Itf14:
        bare = 13;
        break;
    }
    if (!allDigits(content))
        return Result<QString>::failure(s.name + QStringLiteral(" 只能包含数字"));
    if (content.size() != bare && content.size() != bare + 1)
        return Result<QString>::failure(QStringLiteral("%1 须为 %2 位数字（不含校验位）或 %3 位（含校验位），内容有 %4 位")
                                            .arg(s.name)
                                            .arg(bare)
                                            .arg(bare + 1)
                                            .arg(content.size()));
    // For a 13-digit EAN-13 this keeps the first 12, and the 13th is checked below.
    const QString digits = content.left(bare);
    if (content.size() == bare + 1) {
        const QChar expected = BarcodeEncoder::checkDigit(digits);
        if (content.back() != expected)
            return Result<QString>::failure(QStringLiteral("%1 校验位错误：最后一位应为 %2，内容中是 %3")
                                                .arg(s.name, QString(expected), QString(content.back())));
    }
    return digits;
}

// zint's reason (English, "Error 204: Invalid character in input data …") in the user's words.
QString translated(const BarcodeSymbology& s, const QString& zint, int symbolSize)
{
    // Matching is done on lower-cased substrings of zint's text; any wording that matches none of
    // them gets the general message at the end.
    const QString lower = zint.toLower();
    if (lower.contains(QStringLiteral("no input data")))
        return QStringLiteral("条形码内容为空");
    if (lower.contains(QStringLiteral("too long")) || lower.contains(QStringLiteral("too large")))
        return symbolSize > 0 ? QStringLiteral("内容过长，超出 %1 所选符号尺寸能容纳的长度").arg(s.name)
                              : QStringLiteral("内容过长，超出 %1 能容纳的长度").arg(s.name);
    if (lower.contains(QStringLiteral("invalid character"))) {
        if (s.zintId == BARCODE_CODE128)
            return QStringLiteral("Code 128 只能包含拉丁字母、数字和符号，不能包含汉字");
        if (s.zintId == BARCODE_CODE39)
            return QStringLiteral("Code 39 只能包含字母、数字、空格和 - . $ / + %");
        return QStringLiteral("%1 不能编码内容中的某些字符").arg(s.name);
    }
    // Checked after the length test, so a "too large" text that also mentions size is reported as
    // too long.
    if (lower.contains(QStringLiteral("size")) || lower.contains(QStringLiteral("version")))
        return QStringLiteral("%1 的符号尺寸 %2 无效").arg(s.name).arg(symbolSize);
    return QStringLiteral("%1 无法编码此内容").arg(s.name);
}

// Whether a content needs more than ASCII: a 2-D symbol then says that it holds UTF-8 (ECI 26),
// so that a reader shows its Chinese as written.
bool beyondAscii(const QString& s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() > 0x7F; });
}

} // namespace

double BarcodeSymbol::barsBottom() const
{
    // Digits rise about three quarters of their size above the baseline.
    double textTop = size.height();
    // The top of the highest text: an anchor at y 50 with size 8 gives 50 − 6 = 44.
    for (const BarcodeText& t : texts)
        textTop = std::min(textTop, t.anchor.y() - 0.75 * t.size);
    double bottom = 0;
    // Only bars ending at or above the text top count, with 1e-6 allowed for rounding; bars
    // reaching below it are left out.
    for (const QRectF& r : bars)
        if (r.bottom() <= textTop + 1e-6)
            bottom = std::max(bottom, r.bottom());
    // With no text, or no bar above it, the bars are taken to fill the whole height.
    return bottom > 0 ? bottom : size.height();
}

QChar BarcodeEncoder::checkDigit(const QString& digits)
{
    // From the right: weights 3, 1, 3, …
    int sum = 0;
    // For "12345": 5×3 + 4 + 3×3 + 2 + 1×3 = 33, and (10 − 3) % 10 gives '7'; the outer % 10 turns
    // a sum of 30 into '0' rather than 10.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // digitValue relies on the caller passing only digits; withoutCheckDigit checks allDigits
        // first.
        const int d = digits.at(digits.size() - 1 - i).digitValue();
        sum += i % 2 == 0 ? 3 * d : d;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

Result<BarcodeSymbol> BarcodeEncoder::encode(const QString& symbology, const QString& content, const Options& options)
{
    const BarcodeSymbology* s = BarcodeSymbology::find(symbology);
    if (!s)
        return Result<BarcodeSymbol>::failure(QStringLiteral("码制“%1”无法识别").arg(symbology));
    if (content.isEmpty())
        return Result<BarcodeSymbol>::failure(QStringLiteral("条形码内容为空"));
    const Result<QString> data = withoutCheckDigit(*s, content);
    if (!data)
        return data.status();

    std::unique_ptr<zint_symbol, ZintDeleter> z(ZBarcode_Create());
    if (!z)
        return Result<BarcodeSymbol>::failure(QStringLiteral("%1 无法编码此内容").arg(s->name));
    z->symbology = s->zintId;
    // zint is told the input is UTF-8, matching the toUtf8 bytes below.
    z->input_mode = UNICODE_MODE;
    // Human-readable text is asked for only for linear symbols.
    z->show_hrt = s->linear && options.showText ? 1 : 0;
    z->output_options = options.quietZone ? BARCODE_QUIET_ZONES : BARCODE_NO_QUIET_ZONES;
    // option_2 carries the 2-D symbol size; 0 or less leaves zint's own choice.
    if (!s->linear && options.symbolSize > 0)
        z->option_2 = options.symbolSize;
    // Han Xin is given no ECI here, even for non-ASCII content.
    if (!s->linear && s->zintId != BARCODE_HANXIN && beyondAscii(*data))
        z->eci = 26;
    const QByteArray bytes = data->toUtf8();
    int rc = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // Return codes below ZINT_ERROR are warnings, and the vector is still built.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(z.get(), 0);
    // A missing vector is also treated as a failure, reported with whatever zint wrote to errtxt.
    if (rc >= ZINT_ERROR || !z->vector) {
        const QString why = QString::fromLatin1(z->errtxt);
        qWarning("%s not encoded: %s", qUtf8Printable(s->name), qUtf8Printable(why));
        return Result<BarcodeSymbol>::failure(translated(*s, why, options.symbolSize));
    }

    BarcodeSymbol symbol;
    symbol.linear = s->linear;
    symbol.size = QSizeF(z->vector->width, z->vector->height);
    symbol.modulesWide = z->width;
    symbol.rows = z->rows;
    for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next)
        if (r->colour == -1) // foreground; the listed symbologies draw nothing in other colours
            symbol.bars.append(QRectF(r->x, r->y, r->width, r->height));
    // Alignment and font size are copied as zint gives them, in the same units as the rectangles.
    for (const zint_vector_string* t = z->vector->strings; t; t = t->next)
        symbol.texts.append(BarcodeText { QString::fromUtf8(reinterpret_cast<const char*>(t->text)),
            QPointF(t->x, t->y), t->halign, t->fsize });
    return symbol;
}

Result<BarcodeSymbol> BarcodeEncoder::encode(const BarcodeItem& item, const QString& content)
{
    Options options;
    options.symbolSize = item.symbolSize;
    options.quietZone = item.quietZone;
    options.showText = item.showText;
    return encode(item.symbology, content, options);
}

OmitReason BarcodeEncoder::reason(const QString& failure)
{
    static QMutex mutex;
    static std::set<QString> kept; // nodes never move: a view of one stays valid
    QMutexLocker lock(&mutex);
    // insert returns the existing node for a repeated text, so each distinct failure is stored
    // once; the mutex lets several threads call this at the same time.
    const QString& held = *kept.insert(failure).first;
    return OmitReason { QStringView(held) };
}
