/*
 * Finds, row by row, the items a certificate would lose, and turns the findings into the messages
 * shown before output. incomplete lays each row out with that row's content resolver, or a default
 * one when no contents function is given, and drops background omissions when the background is
 * not drawn; without then removes those rows by their row number, and the text functions name rows
 * by their sheet row.
 */
#include "render/OutputCheck.h"

#include "render/CertificateLayout.h"

#include <QSet>

QList<IncompleteRow> OutputCheck::incomplete(
    const Certificate& certificate, const QList<BatchRow>& rows, const RowContents& contents, bool background)
{
    QList<IncompleteRow> found;
    for (const BatchRow& row : rows) {
        QList<Omission> omissions = CertificateLayout::omissions(certificate, contents ? contents(row.row) : ContentResolver());
        if (!background)
            omissions.removeIf([](const Omission& o) { return o.isBackground(); });
        if (!omissions.isEmpty())
            found.append(IncompleteRow { row, std::move(omissions) });
    }
    return found;
}

QList<BatchRow> OutputCheck::without(const QList<BatchRow>& rows, const QList<IncompleteRow>& incomplete)
{
    // Rows are matched by BatchRow::row alone, so a row is kept when no incomplete row carries its
    // row number.
    QSet<int> left;
    for (const IncompleteRow& r : incomplete)
        left.insert(r.row.row);
    QList<BatchRow> kept;
    for (const BatchRow& row : rows)
        if (!left.contains(row.row))
            kept.append(row);
    return kept;
}

namespace {
QString rowName(const BatchRow& row)
{
    return row.row < 0 ? QStringLiteral("当前证书") : QStringLiteral("第 %1 行").arg(row.sheetRow);
}

// Every row lacks the same items (a damaged seal, a missing background): they are named once.
bool sameEverywhere(const QList<IncompleteRow>& incomplete)
{
    for (const IncompleteRow& r : incomplete)
        if (r.omissions != incomplete.first().omissions)
            return false;
    return true;
}
} // namespace

QString OutputCheck::rowLines(const QList<IncompleteRow>& incomplete)
{
    QStringList lines;
    // With 25 incomplete rows, 20 lines are written, then one line telling that these were the
    // first 20 of 25.
    for (int i = 0; i < incomplete.size() && i < NamedRows; ++i)
        lines << rowName(incomplete[i].row) + QStringLiteral("：") + Omission::line(incomplete[i].omissions);
    if (incomplete.size() > NamedRows)
        lines << QStringLiteral("……以上为前 %1 行，共 %2 行。").arg(NamedRows).arg(incomplete.size());
    return lines.join(QLatin1Char('\n'));
}

QString OutputCheck::batchQuestion(const QList<IncompleteRow>& incomplete, int total)
{
    const int count = int(incomplete.size());
    // count rows are skipped and total - count are output: for total 100 and count 3, the message
    // offers the other 97 certificates.
    return QStringLiteral("以下 %1 张证书有项目无法绘制，输出会缺少这些项目：\n").arg(count) + rowLines(incomplete)
        + QStringLiteral("\n\n点“确定”跳过这 %1 行，只输出其余 %2 张证书；点“取消”不输出。").arg(count).arg(total - count);
}

QString OutputCheck::nothingLeft(const QList<IncompleteRow>& incomplete, int total)
{
    QString text;
    // The board's own certificate (row -1) alone is named without a row number; otherwise
    // omissions identical on every row are listed only once.
    if (total == 1 && !incomplete.isEmpty() && incomplete.first().row.row < 0)
        text = QStringLiteral("当前证书有项目无法绘制：\n") + Omission::line(incomplete.first().omissions);
    else if (sameEverywhere(incomplete))
        text = QStringLiteral("全部 %1 张证书都有项目无法绘制：\n").arg(total) + Omission::line(incomplete.first().omissions);
    else
        text = QStringLiteral("全部 %1 张证书都有项目无法绘制：\n").arg(total) + rowLines(incomplete);
    return text + QStringLiteral("\n\n请修改或隐藏这些项目后再输出。");
}
