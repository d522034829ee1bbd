#pragma once

#include "app/Status.h"

#include <QPainter>
#include <QString>
#include <functional>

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

// Paints one certificate onto a painter whose transform already maps millimetres to the
// device, origin at the paper's top-left corner. row is a data row of the sheet, or -1 for
// the contents the board shows. The printer and the exporter only choose the device and the
// transform; what is drawn, and where, is the painter's business alone.
using PaintCertificate = std::function<Status(QPainter& painter, int row)>;
