#pragma once

#include "render/Certificate.h"
#include "render/PageLayout.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>

// The design board (画板1): keeps the picture of the last rendering and shows it. Covering and
// uncovering the window repaints from that picture; only render() draws anew.
class DesignBoard : public QWidget {
    Q_OBJECT
public:
    explicit DesignBoard(QWidget* parent = nullptr);

    // Draws the certificate at the scale of the screen's resolution measured at start, reduced
    // so that the whole page fits the fit area; sizes the board to the page; logs and writes
    // log.txt. An empty resolver draws the stored contents.
    void render(const Certificate& certificate, const ContentResolver& resolve = {});

    // The room the page must fit in (the preview frame); empty means no limit.
    void setFitArea(const QSize& area) { m_fitArea = area; }
    QSize fitArea() const { return m_fitArea; }
    // Room kept below the page, within the fit area, for the line that names what could not be
    // drawn, when something could not.
    void setNoteRoom(int pixels) { m_noteRoom = pixels; }

    // The preview background colour: white until one is stored in the configuration.
    QColor background() const { return m_background; }
    void setBackground(const QColor& colour);

    // Forgets the last rendering (no template selected): the board shows its background only.
    void clear();

    QImage picture() const { return m_picture; }
    // The picture stretched to a pixel size, both directions independently (image export).
    QImage picture(const QSize& size) const;
    double pixelsPerMm() const { return m_pixelsPerMm; }
    const PageLayout& layout() const { return m_layout; }

    // Conversions at the scale of the last rendering.
    double mmToPixels(double mm) const { return mm * m_pixelsPerMm; }
    double pointsToPixels(double points) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void rendered();
    // A rendering or a clear: what the board shows has changed.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    PageLayout m_layout;
    QColor m_background = Qt::white;
    QSize m_fitArea;
    int m_noteRoom = 0;
    double m_pixelsPerMm = 0;
};
