#pragma once

#include "render/OutputSource.h"

#include <QString>
#include <functional>

class DataSheet;
class TemplateStore;

// The program's OutputSource: the selected template read from the store, laid out by the one
// certificate layout and painted by the one certificate painter, with contents resolved
// against the data sheet.
class CertificateOutputSource : public OutputSource {
public:
    // templateId and boardBackground are asked at the start of each operation; store and sheet
    // must outlive this object.
    CertificateOutputSource(TemplateStore& store, const DataSheet& sheet, std::function<QString()> templateId,
        std::function<QColor()> boardBackground);

    Result<OutputPage> page() override;
    QList<BatchRow> dataRows() override;
    // Row -1 draws what the board shows: the current row's values with "外部数据", else the
    // stored contents. A batch row always draws that row's values: the batch is made of them.
    Result<PaintCertificate> painter(bool background) override;
    QColor boardBackground() override;

private:
    TemplateStore& m_store;
    const DataSheet& m_sheet;
    std::function<QString()> m_templateId;
    std::function<QColor()> m_boardBackground;
};
