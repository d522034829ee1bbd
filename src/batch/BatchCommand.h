#pragma once

#include "batch/BatchArguments.h"
#include "batch/StandardStreams.h"
#include "output/StoreOutputSource.h"
#include "sheet/DataSheet.h"
#include "store/TemplateStore.h"

#include <memory>
#include <optional>

// Runs one checked command line against the program folder's database. Everything that can
// refuse the work (the database, the template, the sheet, the destination) is checked before
// the first byte of output is written. Returns the process's exit status: 0 done, 1 failed.
class BatchCommand {
public:
    explicit BatchCommand(BatchArguments arguments);
    int run();

private:
    int templates();
    int sheet();
    int exportPictures();
    int pdf();
    // The file a PDF is written to: --out, or a private file for "-" (standard output).
    Result<QString> pdfTarget();
    int print();
    int proof();

    // The store, the template and the sheet of --template / --sheet; a message on failure.
    std::unique_ptr<StoreOutputSource> prepare(const QString& noData);
    std::optional<DataSheet> importSheet();
    // Leaves out the rows whose certificate would lose an item, and makes those that lack only
    // their row's photo without it, when --allow-incomplete is given; otherwise names them and
    // fails. false when the command must stop.
    bool keepComplete(StoreOutputSource& output, QList<BatchRow>* rows, bool background);
    int fail(const QString& message);
    // With --sheet-layout, the rows on the template's sheets (job stays empty without it);
    // false, once the reason is told, when they cannot go out.
    bool sheetJob(StoreOutputSource& output, const PaintCertificate& paint, const QList<BatchRow>& rows,
        bool background, std::optional<SheetJob>* job);
    // The painter through the stored calibration of a printer, unless --no-calibration.
    // The printer's stored correction applied (none with --no-calibration); nothing, after
    // saying why, when the stored one does not read.
    std::optional<PaintCertificate> calibrated(const PaintCertificate& paint, const QString& printerName);

    BatchArguments m_args;
    TemplateStore m_store;
    std::optional<DataSheet> m_sheet; // the sheet of --sheet, once imported
    QList<BatchRow> m_rows; // the sheet's data rows that --rows chose (all without it)
    StandardStreams m_streams; // "-" for --sheet or --out
};
