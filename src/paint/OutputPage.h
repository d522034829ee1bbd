#pragma once

#include "base/Status.h"

#include <QPainter>
#include <QString>
#include <functional>
#include <type_traits>

struct TemplateRecord;

// The page a certificate goes out on: the template's paper in millimetres as the layout sees
// it (width across, height down) and the orientation handed to the printer driver.
struct OutputPage {
    double widthMm = 0;
    double heightMm = 0;
    bool landscape = false;

    bool isValid() const { return widthMm > 0 && heightMm > 0; }
    // 打印宽度 × 打印高度 and 纸张方向 ("横向" is landscape, anything else portrait).
    static OutputPage fromTemplate(const TemplateRecord& record);
};

// Draws one certificate that has already been laid out onto a painter whose transform maps
// millimetres to the device, origin at the paper's top-left corner.
using DrawCertificate = std::function<Status(QPainter& painter)>;

// Paints the certificate of a row. row is a data row of the sheet, or -1 for the contents the
// board shows. The printer and the exporter only choose the device and the transform; what is
// drawn, and where, is the painter's business alone.
//
// A certificate is made in two steps. prepare() lays the row out on the calling thread, where
// the fonts, pictures and QR encoder of the run live, and hands back its drawing. A painter made
// by inParallel() promises that its drawings touch nothing another drawing uses, so a batch may
// run them on worker threads while the next rows are laid out; any other painter is run whole
// on the calling thread.
class PaintCertificate {
public:
    using Paint = std::function<Status(QPainter& painter, int row)>;
    using Prepare = std::function<Result<DrawCertificate>(int row)>;

    PaintCertificate() = default;
    template <class F>
    requires std::is_invocable_r_v<Status, F&, QPainter&, int> PaintCertificate(F paint)
        : m_paint(std::move(paint))
    {
    }
    static PaintCertificate inParallel(Prepare prepare)
    {
        PaintCertificate p;
        p.m_prepare = std::move(prepare);
        return p;
    }

    bool parallel() const { return bool(m_prepare); }
    explicit operator bool() const { return m_prepare || m_paint; }

    // Lays out row; the drawing may then run on another thread only when parallel().
    Result<DrawCertificate> prepare(int row) const
    {
        if (m_prepare)
            return m_prepare(row);
        return DrawCertificate([paint = m_paint, row](QPainter& painter) { return paint(painter, row); });
    }
    // Both steps at once, on the calling thread.
    Status operator()(QPainter& painter, int row) const
    {
        if (m_paint)
            return m_paint(painter, row);
        Result<DrawCertificate> draw = m_prepare(row);
        return draw ? (*draw)(painter) : draw.status();
    }

private:
    Paint m_paint;
    Prepare m_prepare;
};
