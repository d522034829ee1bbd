/*
 * Keeps a reused export picture in step with its painter: restore() copies the held background
 * back over the areas the last certificate painted, while takeBackground() and painted() record
 * what the painter copies and draws. A thread-local pair set by Attach lets of() find the canvas
 * for the device being drawn on this thread.
 */
#include "paint/ReusedCanvas.h"

#include <cstring>

namespace {
// One canvas at a time per thread: the drawing runs on the thread that attached it.
thread_local const QPaintDevice* attachedDevice = nullptr;
thread_local ReusedCanvas* attachedCanvas = nullptr;
} // namespace

bool ReusedCanvas::restore(QImage& image)
{
    m_claimed = false;
    // A null, resized or reformatted picture cannot be patched from the held background, so the
    // caller fills it anew.
    if (m_background.isNull() || image.size() != m_background.size() || image.format() != m_background.format()) {
        clear();
        return false;
    }
    const int bytesPerPixel = image.depth() / 8;
    const QRect whole = image.rect();
    for (const QRect& area : std::as_const(m_areas)) {
        const QRect r = area & whole;
        const size_t bytes = size_t(r.width()) * size_t(bytesPerPixel);
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(image.scanLine(y) + r.left() * bytesPerPixel,
                m_background.constScanLine(y) + r.left() * bytesPerPixel, bytes);
    }
    m_areas.clear();
    return true;
}

void ReusedCanvas::clear()
{
    m_background = QImage();
    m_areas.clear();
    m_claimed = false;
}

bool ReusedCanvas::takeBackground(const QImage& background)
{
    m_claimed = true;
    // Equal cache keys mean the same image data is already in the picture, so only the items need
    // painting.
    if (!m_background.isNull() && background.cacheKey() == m_background.cacheKey())
        return true;
    m_background = background;
    m_areas.clear();
    return false;
}

void ReusedCanvas::painted(const QRect& area)
{
    const QRect r = area & m_background.rect();
    if (r.isEmpty())
        return;
    // Neighbouring characters of a line become one area: fewer, longer copies.
    if (!m_areas.isEmpty()) {
        QRect& last = m_areas.last();
        const QRect both = last | r;
        const qint64 apart = qint64(last.width()) * last.height() + qint64(r.width()) * r.height();
        // Merged only when the union covers at most a quarter more than the two areas: touching
        // 10×20 areas give 400 ≤ 500, but 10×20 areas 90 pixels apart give 2200 and stay separate.
        if (qint64(both.width()) * both.height() <= apart + apart / 4) {
            last = both;
            return;
        }
    }
    m_areas.append(r);
}

ReusedCanvas* ReusedCanvas::of(const QPaintDevice* device)
{
    return device && device == attachedDevice ? attachedCanvas : nullptr;
}

ReusedCanvas::Attach::Attach(const QPaintDevice* device, ReusedCanvas* canvas)
{
    attachedDevice = device;
    attachedCanvas = canvas;
}

ReusedCanvas::Attach::~Attach()
{
    attachedDevice = nullptr;
    attachedCanvas = nullptr;
}
