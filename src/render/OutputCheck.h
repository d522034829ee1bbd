#pragma once

#include "render/BatchRun.h"
#include "render/Certificate.h"
#include "render/Omission.h"

#include <QList>
#include <functional>

// A row whose certificate would lose an item.
struct IncompleteRow {
    BatchRow row; // row -1 is the certificate the board shows
    QList<Omission> omissions;
};

// Checks, before anything is output, that every certificate can be drawn whole: a certificate
// that would lose its QR code or its seal is never made silently. The check lays out only
// what can fail, so a batch of thousands of rows is checked in a moment.
class OutputCheck {
public:
    using RowContents = std::function<ContentResolver(int row)>;
    // At most this many rows are named in a message; the count tells the rest.
    static constexpr int NamedRows = 20;

    // The rows that would lose an item, in the given order. The reference background counts
    // only when it is drawn.
    static QList<IncompleteRow> incomplete(
        const Certificate& certificate, const QList<BatchRow>& rows, const RowContents& contents, bool background);

    // rows without those that are incomplete.
    static QList<BatchRow> without(const QList<BatchRow>& rows, const QList<IncompleteRow>& incomplete);

    // "第 7 行：二维码“编号”：…" one line per row, the first NamedRows, then how many there are.
    static QString rowLines(const QList<IncompleteRow>& incomplete);
    // The question before a batch of total rows: continue without the incomplete ones, or not.
    static QString batchQuestion(const QList<IncompleteRow>& incomplete, int total);
    // The message when nothing complete is left to output (a single certificate, or every row).
    static QString nothingLeft(const QList<IncompleteRow>& incomplete, int total);
};
