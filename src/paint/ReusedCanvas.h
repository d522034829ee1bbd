#pragma once

#include <QImage>
#include <QList>
#include <QRect>

class QPaintDevice;

// A picture that the certificates of a batch are painted into one after another (an export
// worker's). Most of a certificate is its background picture, the same on every row: painting
// each row on a freshly filled picture fills and copies every pixel twice. The canvas
// remembers the background it holds and the areas the last certificate painted over it, so the
// next one puts back only those areas and paints its own items there.
//
// The certificate's painter takes part: it finds the canvas of the device it paints (of()),
// hands it the background as the device's pixels (takeBackground) and tells every area it
// paints over it (painted). A drawing that does not take part leaves the canvas unclaimed, and
// the picture is then filled and painted whole, as any other picture.
class ReusedCanvas {
public:
    // Whether the picture holds a background with the last certificate's items over it.
    bool holdsBackground() const { return !m_background.isNull(); }
    // Before a certificate: the areas the last one painted show the background again. False
    // (and the canvas cleared) when image holds no background of ours, to be filled instead.
    bool restore(QImage& image);
    // The picture holds nothing to reuse (it is filled anew).
    void clear();
    // Whether the drawing since restore() or clear() painted the background through the canvas.
    bool claimed() const { return m_claimed; }

    // For the painter: background is the whole device as the background picture leaves it,
    // opaque, in the device's size and format. True when the picture holds it already, so only
    // the items are to be painted; false when the painter is to copy it in whole.
    bool takeBackground(const QImage& background);
    // For the painter: an area of device pixels it painted over the background.
    void painted(const QRect& area);

    // The canvas of the device being painted on this thread, if any.
    static ReusedCanvas* of(const QPaintDevice* device);
    // Makes canvas the device's canvas on this thread for the lifetime of the Attach.
    class Attach {
    public:
        Attach(const QPaintDevice* device, ReusedCanvas* canvas);
        ~Attach();
        Attach(const Attach&) = delete;
        Attach& operator=(const Attach&) = delete;
    };

private:
    QImage m_background; // shared with the painter's cache of scaled pictures, read-only
    QList<QRect> m_areas;
    bool m_claimed = false;
};
