#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

class QPaintDevice;

// A picture that the certificates of a batch are painted into one after another (an export
// worker's). Most of a certificate is its background picture, the same on every row, and
// many of its items are drawn the same on every row too (a seal, the school's name, the lines
// of text after the name): painting each row on a freshly filled picture fills and copies
// every pixel twice and draws every item again. The canvas remembers the background it holds
// and the pieces the last certificate drew over it, so the next one puts back the background
// only where a piece changes and draws only those pieces.
//
// The certificate's painter takes part: it finds the canvas of the device it paints (of()),
// hands it the background as the device's pixels (takeBackground) and plans its pieces with
// it (plan). A drawing that does not take part leaves the canvas unclaimed, and the picture is
// then filled and painted whole, as any other picture.
class ReusedCanvas {
public:
    // One drawn item, or one line of text: what it draws where. Two pieces of the same key
    // and the same non-empty sign draw the same pixels; an empty sign is never the same.
    struct Piece {
        QByteArray key;
        QByteArray sign;
        QRect area; // every device pixel the piece may touch
    };
    struct Plan {
        QList<QRect> restore; // to show the background again, before drawing
        QList<bool> draw; // for each piece: to be drawn (otherwise the canvas shows it already)
    };

    // Before a certificate: whether image holds a background with the last certificate's
    // pieces over it (otherwise the canvas is cleared, and image is to be filled).
    bool ready(const QImage& image);
    // The picture holds nothing to reuse (it is filled anew).
    void clear();
    // Whether the drawing since ready() or clear() painted the background through the canvas.
    bool claimed() const { return m_claimed; }
    // Whether the canvas holds a background (the picture is not filled).
    bool holdsBackground() const { return !m_background.isNull(); }

    // For the painter: background is the whole device as the background picture leaves it,
    // opaque, in the device's size and format. True when the picture holds it already; false
    // when the painter is to copy it in whole, and then draw every piece.
    bool takeBackground(const QImage& background);
    // For the painter: this certificate's pieces in drawing order. A piece drawn the same
    // where no changed piece (of this row or the last) reaches is kept as it stands.
    Plan plan(const QList<Piece>& pieces);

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
    QList<Piece> m_last; // what the picture shows over the background
    bool m_claimed = false;
};
