#include "layout/QrEncoder.h"

#include "base/AppPaths.h"

#include <QFile>
#include <QImageReader>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <qrencode.h>

namespace {

QString emptyMessage()
{
    return QStringLiteral("二维码内容文本不能为空!");
}

QString tooLongMessage()
{
    return QStringLiteral(
        "二维码内容过长，当前版本和纠错级别下无法生成二维码，请减少内容、选择更高版本或降低纠错级别！");
}

std::atomic<qint64> encoded { 0 };

} // namespace

qint64 QrEncoder::encodings()
{
    return encoded.load(std::memory_order_relaxed);
}

bool QrEncoder::fitsWithoutEncoding() const
{
    // Bytes the largest symbol holds in byte mode at each level, L, M, Q and H (the QR code
    // standard's capacity table). The encoder only leaves byte mode for a run of digits or
    // capitals where that makes the symbol's data shorter, so a message within these bytes
    // always fits some version.
    static constexpr int bytesOfLargest[] = { 2953, 2331, 1663, 1273 };
    if (m_version != 0 || m_level < 0 || m_level > 3 || m_message.isEmpty() || m_size > LargestSize)
        return false;
    const int largestSide = 17 + 4 * HighestVersion + 2 * qMax(0, m_quietZone);
    if (m_size / largestSide < 1)
        return false;
    const QByteArray utf8 = m_message.toUtf8();
    return !utf8.contains('\0') && utf8.size() <= bytesOfLargest[m_level];
}

bool QrEncoder::isOverCapacity(const QString& message)
{
    return message == tooLongMessage();
}

bool QrEncoder::isEmptyText(const QString& message)
{
    return message == emptyMessage();
}

QString QrEncoder::versionLabel(int version)
{
    const int n = 17 + 4 * version;
    return QStringLiteral("%1×%1").arg(n);
}

Result<QrSymbol> QrEncoder::encode() const
{
    if (m_message.isEmpty())
        return Result<QrSymbol>::failure(emptyMessage());
    if (m_version < 0 || m_version > HighestVersion || m_level < 0 || m_level > 3)
        return Result<QrSymbol>::failure(QStringLiteral("二维码版本或纠错级别设置不正确！"));

    if (m_size > LargestSize)
        return Result<QrSymbol>::failure(QStringLiteral("二维码尺寸过大，请不要超过%1像素！").arg(LargestSize));

    static const QRecLevel levels[] = { QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H };
    const QByteArray utf8 = m_message.toUtf8();
    if (utf8.contains('\0'))
        return Result<QrSymbol>::failure(QStringLiteral("二维码内容含有无法编码的字符！"));

    encoded.fetch_add(1, std::memory_order_relaxed);
    errno = 0;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), m_version, levels[m_level], QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return Result<QrSymbol>::failure(
            errno == ERANGE ? tooLongMessage() : QStringLiteral("二维码生成失败，请检查二维码内容！"));
    // libqrencode quietly moves to a larger version when the text does not fit the one asked
    // for; a symbol of another size than the user chose is refused instead.
    if (m_version > 0 && code->version != m_version)
        return Result<QrSymbol>::failure(tooLongMessage());

    QrSymbol symbol;
    symbol.version = code->version;
    symbol.modules = code->width;
    symbol.quietZone = qMax(0, m_quietZone);
    symbol.dark.resize(std::size_t(code->width) * code->width);
    for (std::size_t i = 0; i < symbol.dark.size(); ++i)
        symbol.dark[i] = code->data[i] & 1;

    const int total = symbol.modules + 2 * symbol.quietZone;
    symbol.pixelSize = m_size;
    symbol.modulePixels = m_size > 0 ? m_size / total : 0;
    if (symbol.modulePixels < 1)
        return Result<QrSymbol>::failure(QStringLiteral("二维码尺寸过小，容纳不下当前二维码，请加大二维码尺寸！"));
    // Whole pixels per module keep the edges sharp; what is left over widens the quiet zone.
    symbol.margin = (m_size - symbol.modulePixels * symbol.modules) / 2;
    return symbol;
}

Result<QrSymbol> QrEncoder::paint() const
{
    Result<QrSymbol> encoded = encode();
    if (!encoded)
        return encoded;
    QrSymbol symbol = std::move(encoded).value();

    QImage image(symbol.pixelSize, symbol.pixelSize, QImage::Format_RGB888);
    image.fill(m_back);
    const QRgb bar = m_bar.rgb();
    for (int row = 0; row < symbol.modules; ++row) {
        for (int column = 0; column < symbol.modules; ++column) {
            if (!symbol.isDark(row, column))
                continue;
            const int x0 = symbol.margin + column * symbol.modulePixels;
            const int y0 = symbol.margin + row * symbol.modulePixels;
            for (int y = y0; y < y0 + symbol.modulePixels; ++y)
                for (int x = x0; x < x0 + symbol.modulePixels; ++x)
                    image.setPixel(x, y, bar);
        }
    }
    symbol.bitmap = std::move(image);
    return symbol;
}

Result<QrSymbol> QrEncoder::saveAsBmp(const QString& file) const
{
    Result<QrSymbol> painted = paint();
    if (!painted)
        return painted;
    QrSymbol symbol = std::move(painted).value();
    const QImage image = symbol.bitmap;

    const QString failed = QStringLiteral("二维码图片生成失败，请检查程序目录下的tmp文件夹是否存在并可写入！");
    // A scratch file that is read back at once: no need to make it survive a crash.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.save(&out, "BMP") || !out.flush()) {
        qWarning("QR picture not written to %s: %s", qUtf8Printable(file), qUtf8Printable(out.errorString()));
        return Result<QrSymbol>::failure(failed);
    }
    out.close();

    QImageReader reader(file, "BMP");
    symbol.bitmap = reader.read();
    if (symbol.bitmap.isNull() || symbol.bitmap.size() != QSize(symbol.pixelSize, symbol.pixelSize)) {
        qWarning("QR picture %s not read back: %s", qUtf8Printable(file), qUtf8Printable(reader.errorString()));
        return Result<QrSymbol>::failure(failed);
    }
    // The drawing follows the picture read back; a file that came back different is refused.
    const int barGray = qGray(m_bar.rgb()), backGray = qGray(m_back.rgb());
    for (int row = 0; row < symbol.modules; ++row) {
        for (int column = 0; column < symbol.modules; ++column) {
            const int half = symbol.modulePixels / 2;
            const int gray = qGray(symbol.bitmap.pixel(
                symbol.margin + column * symbol.modulePixels + half, symbol.margin + row * symbol.modulePixels + half));
            const bool dark = std::abs(gray - barGray) < std::abs(gray - backGray);
            if (dark != symbol.isDark(row, column)) {
                qWarning("QR picture %s read back with other modules", qUtf8Printable(file));
                return Result<QrSymbol>::failure(failed);
            }
        }
    }
    return symbol;
}

Result<QrSymbol> QrEncoder::generate() const
{
    return saveAsBmp(AppPaths::qrScratch());
}
