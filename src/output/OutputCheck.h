#pragma once

#include "output/BatchRun.h"
#include "layout/Certificate.h"
#include "layout/Omission.h"

#include <QList>
#include <QStringList>
#include <functional>

// A row whose certificate would lose an item.
struct IncompleteRow {
    BatchRow row; // row -1 is the certificate the board shows
    QList<Omission> omissions;

    // The certificate is left out: it would lose more than its row's own photo. One that
    // lacks only its photo is made without it.
    bool leftOut() const;
    // A text of the certificate overflows its box: it is made as it is or skipped, as the user says.
    bool overflows() const;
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

    // rows without those that are left out, and without those that overflow when they are skipped.
    static QList<BatchRow> without(
        const QList<BatchRow>& rows, const QList<IncompleteRow>& incomplete, bool skipOverflowing = false);
    // The rows made although a text overflows, each with its overflows only.
    static QList<IncompleteRow> overflowing(const QList<IncompleteRow>& incomplete);
    // The rows left out, and the rows made without their photo.
    static QList<IncompleteRow> leftOut(const QList<IncompleteRow>& incomplete);
    static QList<IncompleteRow> withoutPhoto(const QList<IncompleteRow>& incomplete);

    // "第 7 行：二维码“编号”：…" one line per row, the first NamedRows, then how many there are.
    static QString rowLines(const QList<IncompleteRow>& incomplete);
    // "以下 3 张证书的照片缺失或无法读取：" and their lines; empty when every photo is there.
    static QString photoLines(const QList<IncompleteRow>& incomplete);
    // The question before a batch of total rows: continue without the rows left out and with
    // the photos that are missing, or not.
    static QString batchQuestion(const QList<IncompleteRow>& incomplete, int total);
    // The message when nothing is left to output (a single certificate, or every row); it
    // names the rows that are left out.
    static QString nothingLeft(const QList<IncompleteRow>& incomplete, int total);

    // When texts overflow, the question before a batch has three answers: make those
    // certificates as they are, skip them, or output nothing.
    enum class OverflowAnswer { AsTheyAre, Skip, Cancel };
    static QStringList overflowChoices(); // the buttons, in the order of OverflowAnswer
    // "以下 7 张证书的文字超出范围：" and their lines; empty when every text fits.
    static QString overflowLines(const QList<IncompleteRow>& incomplete);
    // The whole question when some text overflows: what batchQuestion says of the other rows,
    // then the overflowing rows and the three answers.
    static QString overflowQuestion(const QList<IncompleteRow>& incomplete, int total);
    // The question for the certificate the board shows, whose text overflows: output it as it
    // is, or not (there is nothing to skip).
    static QString overflowCurrentQuestion(const QList<IncompleteRow>& incomplete);
};
