/*
 * Builds a SheetJob from a template's sheet layout and the rows to make, then prints such a job.
 * make checks the layout, the start cell and the back template, asks SheetPlan for the order of
 * pages, and packs the page, the page rows and a SheetPainter into the job. print chooses between
 * one duplex document, a single pass and two passes with a turn-over question in between, and each
 * of these goes through PrintJob.
 */
#include "output/SheetOutput.h"

#include "output/PrintJob.h"
#include "paint/SheetPainter.h"

#include <QPrinter>

SheetOutput::Choice SheetOutput::Choice::stored(const SheetLayoutRecord& record)
{
    Choice choice;
    choice.start = record.start;
    choice.cropMarks = record.cropMarks;
    choice.outlines = record.outlines;
    // Without a stored back template the sides are front only, whatever bothSides holds.
    choice.sides = record.backTemplate.isEmpty() ? SheetPlan::Sides::FrontOnly : SheetPlan::sidesOf(record.bothSides);
    return choice;
}

Result<SheetJob> SheetOutput::make(
    const SheetSetup& setup, const Choice& choice, const PaintCertificate& front, const QList<BatchRow>& rows)
{
    const SheetLayout& layout = setup.layout;
    if (const QString problem = layout.problem(); !problem.isEmpty())
        return Result<SheetJob>::failure(QStringLiteral("拼版设置有误：") + problem);
    // The start is a cell number counted from 1: a 2 × 5 layout accepts 1 to 10.
    if (choice.start < 1 || choice.start > layout.cells())
        return Result<SheetJob>::failure(
            QStringLiteral("起始位置应在 1 到 %1 之间！").arg(layout.cells()));
    if (choice.sides != SheetPlan::Sides::FrontOnly && !setup.back)
        return Result<SheetJob>::failure(QStringLiteral("模板未设置背面模板，不能打印背面！"));
    QList<int> dataRows;
    dataRows.reserve(rows.size());
    for (const BatchRow& row : rows)
        dataRows.append(row.row);
    // The plan works with the row indices, not with the sheet row numbers.
    const QList<SheetPlan::Page> plan = SheetPlan::make(layout.cells(), dataRows, choice.start, choice.sides);
    SheetJob job;
    job.page = SheetPainter::page(layout);
    job.sides = choice.sides;
    job.cards = int(rows.size());
    job.sheets = SheetPlan::sheets(layout.cells(), job.cards, choice.start);
    // With fronts then backs, the first job.sheets pages of the plan are the fronts; in every
    // other mode all pages count as fronts.
    job.fronts = choice.sides == SheetPlan::Sides::FrontsThenBacks ? job.sheets : int(plan.size());
    for (int i = 0; i < plan.size(); ++i)
        job.pages.append(BatchRow { i, i + 1 });
    job.paint = SheetPainter::painter(layout, plan, choice.sides, front,
        choice.sides == SheetPlan::Sides::FrontOnly ? PaintCertificate() : setup.back,
        SheetPainter::Options { choice.cropMarks, choice.outlines });
    return job;
}

QString SheetOutput::describe(const SheetLayout& layout)
{
    return QStringLiteral("%1 × %2，每张 %3 个位置").arg(layout.columns).arg(layout.rows).arg(layout.cells());
}

BatchOutcome SheetOutput::print(QPrinter& printer, const SheetJob& job, const PaintCertificate& paint,
    BatchProgress* progress, const std::function<bool()>& turnOver)
{
    using Sides = SheetPlan::Sides;
    if (job.sides == Sides::DuplexLong || job.sides == Sides::DuplexShort) {
        printer.setDuplex(job.sides == Sides::DuplexLong ? QPrinter::DuplexLongSide : QPrinter::DuplexShortSide);
        const BatchOutcome outcome = PrintJob::printDocument(printer, job.page, paint, job.pages, progress);
        // Duplex is switched off again after the document, whatever its outcome, so later jobs on
        // the same printer do not inherit it.
        printer.setDuplex(QPrinter::DuplexNone);
        return outcome;
    }
    // When no page lies beyond the fronts, there is no second pass to make.
    if (job.sides == Sides::FrontOnly || job.fronts >= job.pages.size())
        return PrintJob::printBatch(printer, job.page, paint, job.pages, progress);
    BatchOutcome outcome = PrintJob::printBatch(printer, job.page, paint, job.pages.mid(0, job.fronts), progress);
    // The total covers fronts and backs, so progress shows the fronts as part of the whole run.
    outcome.total = int(job.pages.size());
    // The backs are printed only after every front was printed without error or cancel, so they
    // never land on sheets whose fronts are missing.
    if (!outcome.status || outcome.cancelled || outcome.done < job.fronts)
        return outcome;
    // Without a turnOver callback the backs follow at once; a false answer counts as a cancel.
    if (turnOver && !turnOver()) {
        outcome.cancelled = true;
        return outcome;
    }
    const BatchOutcome backs = PrintJob::printBatch(printer, job.page, paint, job.pages.mid(job.fronts), progress);
    // Done pages add up across both passes, while the status and the cancel come from the backs
    // pass.
    outcome.done += backs.done;
    outcome.cancelled = backs.cancelled;
    outcome.status = backs.status;
    return outcome;
}
