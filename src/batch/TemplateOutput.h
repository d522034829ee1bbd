#pragma once

#include "render/Certificate.h"
#include "render/OutputSource.h"
#include "sheet/DataSheet.h"

#include <optional>

class TemplateStore;

// One stored template and, when given, the data rows of a sheet, as the output engines see
// them: every row is laid out by the certificate layout and drawn by the certificate painter,
// exactly as the design board and the GUI's printing do.
class TemplateOutput : public OutputSource {
public:
    // Reads the template and its visible items once; the sheet, when given, links contents.
    static Result<TemplateOutput> load(
        TemplateStore& store, const QString& templateId, std::optional<DataSheet> sheet = std::nullopt);

    const Certificate& certificate() const { return m_certificate; }
    bool hasSheet() const { return m_sheet.has_value(); }

    Result<OutputPage> page() override;
    QList<BatchRow> dataRows() override;
    Result<PaintCertificate> painter(bool background) override;
    QColor boardBackground() override;

private:
    Certificate m_certificate;
    std::optional<DataSheet> m_sheet;
};
