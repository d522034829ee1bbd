#pragma once

#include "output/OutputSource.h"

#include <QColor>
#include <functional>

class DataSheet;
class TemplateStore;

// The output source of the program and of the batch command: the page and the items of a
// template read from the store, and the data rows of the imported sheet. Every certificate is
// laid out and painted by the one layout and painter, with the contents resolved against the
// row being made (or, for row -1, as the board shows them).
class StoreOutputSource : public OutputSource {
public:
    using TemplateIdFn = std::function<QString()>;
    using SheetFn = std::function<const DataSheet*()>;
    using ColourFn = std::function<QColor()>;

    StoreOutputSource(TemplateStore& store, TemplateIdFn templateId, SheetFn sheet, ColourFn background = {});

    Result<OutputPage> page() override;
    QList<BatchRow> dataRows() override;
    Result<PaintCertificate> painter(bool background) override;
    Result<QList<IncompleteRow>> incomplete(const QList<BatchRow>& rows, bool background) override;
    Result<std::optional<SheetSetup>> sheets(bool background) override;
    QColor boardBackground() override;
    Result<ProofSheet::LayRow> layRows() override;

    // Shown when an operation starts with no template selected.
    static QString noTemplateMessage();

private:
    // How a row's stored contents read once linked to the sheet.
    OutputCheck::RowContents rowContents() const;

    TemplateStore& m_store;
    TemplateIdFn m_templateId;
    SheetFn m_sheet;
    ColourFn m_background;
};
