/*
 * Finds, before output, which batch rows would lose an item of their certificate, sorts those rows
 * into groups, and words the Chinese messages and questions shown to the user. incomplete collects
 * each row's omissions from CertificateLayout together with the photos still to verify, decodes
 * those photos in parallel, and adds the damaged ones as omissions. The filters and message
 * builders all work on the list incomplete returns. A row that is left out takes precedence: it is
 * never counted among the overflowing rows or the rows made without their photo.
 */
#include "output/OutputCheck.h"

#include "layout/CertificateLayout.h"

#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <future>
#include <iterator>
#include <map>
#include <vector>

namespace {
// A photo waiting to be decoded whole, with the index of the row it belongs to. A worker sets
// damaged.
struct PendingPhoto {
    int row; // index into the rows checked
    CertificateLayout::PhotoToVerify photo;
    bool damaged = false;
};

// Decodes every pending photo whole, on the batch's workers: a photo is read once here and
// once when its certificate is drawn, never held between.
void verifyOnWorkers(std::vector<PendingPhoto>& pending)
{
    if (pending.empty())
        return;
    // The shared counter hands out each index once, so every photo is verified exactly once
    // however many threads run. Each thread writes only the entries it claimed, so no lock is
    // needed.
    std::atomic<std::size_t> next { 0 };
    auto work = [&] {
        for (std::size_t i = next++; i < pending.size(); i = next++) {
            QString detail;
            pending[i].damaged = pending[i].photo.picture.verifyWhole(&detail) == PictureFault::Damaged;
            if (pending[i].damaged)
                qWarning("Photo %s not whole: %s", qUtf8Printable(pending[i].photo.ifDamaged.detail),
                    qUtf8Printable(detail));
        }
    };
    // Capped at the number of photos, and counting the calling thread. With 3 photos and 8 default
    // workers, 3 threads run: this one and 2 pool tasks, which is why the loop starts at 1.
    const int workers = std::min<int>(BatchRun::defaultWorkers(), int(pending.size()));
    std::vector<std::future<void>> running;
    for (int w = 1; w < workers; ++w) {
        // Each pool task's future lets this thread wait below until that task has finished.
        auto task = std::make_shared<std::packaged_task<void()>>(work);
        running.push_back(task->get_future());
        QThreadPool::globalInstance()->start([task] { (*task)(); });
    }
    work(); // this thread takes its share too, so that a busy pool never leaves the check waiting alone
    // Waiting for every task is needed before returning, because the tasks use pending and next by
    // reference.
    for (auto& r : running)
        r.get();
}
} // namespace

QList<IncompleteRow> OutputCheck::incomplete(
    const Certificate& certificate, const QList<BatchRow>& rows, const RowContents& contents, bool background)
{
    // Keyed by row index, so the rows come out in the given order even when a damaged photo adds a
    // row after later rows were found.
    std::map<int, QList<Omission>> omitted;
    std::vector<PendingPhoto> pending;
    for (int i = 0; i < rows.size(); ++i) {
        QList<CertificateLayout::PhotoToVerify> photos;
        QList<Omission> omissions = CertificateLayout::omissions(
            certificate, contents ? contents(rows[i].row) : ContentResolver(), &photos);
        // The reference background is dropped from the omissions when it will not be drawn.
        if (!background)
            omissions.removeIf([](const Omission& o) { return o.isBackground(); });
        if (!omissions.isEmpty())
            omitted[i] = std::move(omissions);
        for (CertificateLayout::PhotoToVerify& photo : photos)
            pending.push_back(PendingPhoto { i, std::move(photo) });
    }
    verifyOnWorkers(pending);
    // A damaged photo's prepared omission goes after the row's other omissions; a row lacking
    // nothing else gains its entry here.
    for (const PendingPhoto& p : pending)
        if (p.damaged)
            omitted[p.row].append(p.photo.ifDamaged);
    QList<IncompleteRow> found;
    for (auto& [i, omissions] : omitted)
        found.append(IncompleteRow { rows[i], std::move(omissions) });
    return found;
}

// Only the row's own photo and overflows let a certificate be made. Omissions of {photo, overflow}
// give false; a single seal omission gives true.
bool IncompleteRow::leftOut() const
{
    return std::any_of(
        omissions.cbegin(), omissions.cend(), [](const Omission& o) { return !o.rowPhoto && !o.overflow; });
}

bool IncompleteRow::overflows() const
{
    return std::any_of(omissions.cbegin(), omissions.cend(), [](const Omission& o) { return o.overflow; });
}

// Only the rows that will still be made are kept, and only their overflow omissions, so a photo
// omission is not listed twice.
QList<IncompleteRow> OutputCheck::overflowing(const QList<IncompleteRow>& incomplete)
{
    QList<IncompleteRow> out;
    for (const IncompleteRow& r : incomplete) {
        if (r.leftOut() || !r.overflows())
            continue;
        IncompleteRow kept { r.row, {} };
        for (const Omission& o : r.omissions)
            if (o.overflow)
                kept.omissions.append(o);
        out.append(kept);
    }
    return out;
}

QList<IncompleteRow> OutputCheck::leftOut(const QList<IncompleteRow>& incomplete)
{
    QList<IncompleteRow> out;
    std::copy_if(incomplete.cbegin(), incomplete.cend(), std::back_inserter(out),
        [](const IncompleteRow& r) { return r.leftOut(); });
    return out;
}

// A row is kept only if it has a photo omission; a row that merely overflows is dropped here.
QList<IncompleteRow> OutputCheck::withoutPhoto(const QList<IncompleteRow>& incomplete)
{
    QList<IncompleteRow> made;
    for (const IncompleteRow& r : incomplete) {
        if (r.leftOut())
            continue;
        IncompleteRow photo { r.row, {} };
        for (const Omission& o : r.omissions)
            if (o.rowPhoto)
                photo.omissions.append(o);
        if (!photo.omissions.isEmpty())
            made.append(photo);
    }
    return made;
}

// Rows are matched by row number, not position, so every entry with a removed number goes.
QList<BatchRow> OutputCheck::without(
    const QList<BatchRow>& rows, const QList<IncompleteRow>& incomplete, bool skipOverflowing)
{
    QSet<int> left;
    for (const IncompleteRow& r : incomplete)
        if (r.leftOut() || (skipOverflowing && r.overflows()))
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
    // A negative row is the certificate the board shows; others are named by their sheet row.
    return row.row < 0 ? QStringLiteral("当前证书") : QStringLiteral("第 %1 行").arg(row.sheetRow);
}

// Every row lacks the same items (a damaged seal, a missing background): they are named once.
bool sameEverywhere(const QList<IncompleteRow>& incomplete)
{
    // Omission lists are compared whole and in order with the first row's.
    for (const IncompleteRow& r : incomplete)
        if (r.omissions != incomplete.first().omissions)
            return false;
    return true;
}
} // namespace

QString OutputCheck::rowLines(const QList<IncompleteRow>& incomplete)
{
    QStringList lines;
    // With 25 rows, 20 are named and then a line says these are the first 20 of 25.
    for (int i = 0; i < incomplete.size() && i < NamedRows; ++i)
        lines << rowName(incomplete[i].row) + QStringLiteral("：") + Omission::line(incomplete[i].omissions);
    if (incomplete.size() > NamedRows)
        lines << QStringLiteral("……以上为前 %1 行，共 %2 行。").arg(NamedRows).arg(incomplete.size());
    return lines.join(QLatin1Char('\n'));
}

QString OutputCheck::photoLines(const QList<IncompleteRow>& incomplete)
{
    const QList<IncompleteRow> photos = withoutPhoto(incomplete);
    if (photos.isEmpty())
        return QString();
    // A single current certificate is named as such, without a row line.
    if (photos.size() == 1 && photos.first().row.row < 0)
        return QStringLiteral("当前证书的照片缺失或无法读取：\n") + Omission::line(photos.first().omissions);
    return QStringLiteral("以下 %1 张证书的照片缺失或无法读取：\n").arg(photos.size()) + rowLines(photos);
}

QString OutputCheck::batchQuestion(const QList<IncompleteRow>& incomplete, int total)
{
    const QList<IncompleteRow> out = leftOut(incomplete);
    const int count = int(out.size());
    const int photos = int(withoutPhoto(incomplete).size());
    QString text;
    if (count > 0)
        text = QStringLiteral("以下 %1 张证书有项目无法绘制，输出会缺少这些项目：\n").arg(count) + rowLines(out);
    if (photos > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + photoLines(incomplete);
    // Only skipping is offered. With 100 rows and 3 left out, the other 97 are made.
    if (photos == 0)
        return text
            + QStringLiteral("\n\n点“确定”跳过这 %1 行，只输出其余 %2 张证书；点“取消”不输出。").arg(count).arg(total - count);
    if (count == 0)
        return text + QStringLiteral("\n\n点“确定”照常输出，这 %1 张证书不带照片；点“取消”不输出。").arg(photos);
    // With 100 rows, 3 skipped and 5 without photos, the 5 are among the 97 made.
    return text
        + QStringLiteral("\n\n点“确定”跳过无法绘制的 %1 行，输出其余 %2 张证书，其中 %3 张不带照片；点“取消”不输出。")
              .arg(count)
              .arg(total - count)
              .arg(photos);
}

QString OutputCheck::nothingLeft(const QList<IncompleteRow>& incomplete, int total)
{
    QString text;
    // Only the board's single certificate gets the wording of the current certificate.
    if (total == 1 && !incomplete.isEmpty() && incomplete.first().row.row < 0)
        text = QStringLiteral("当前证书有项目无法绘制：\n") + Omission::line(incomplete.first().omissions);
    else if (sameEverywhere(incomplete))
        text = QStringLiteral("全部 %1 张证书都有项目无法绘制：\n").arg(total) + Omission::line(incomplete.first().omissions);
    else
        text = QStringLiteral("全部 %1 张证书都有项目无法绘制：\n").arg(total) + rowLines(incomplete);
    return text + QStringLiteral("\n\n请修改或隐藏这些项目后再输出。");
}

QStringList OutputCheck::overflowChoices()
{
    // This order must match OverflowAnswer, since the chosen button's index is read as the answer.
    return { QStringLiteral("照常输出"), QStringLiteral("跳过这些行"), QStringLiteral("取消") };
}

QString OutputCheck::overflowLines(const QList<IncompleteRow>& incomplete)
{
    const QList<IncompleteRow> over = overflowing(incomplete);
    if (over.isEmpty())
        return QString();
    if (over.size() == 1 && over.first().row.row < 0)
        return QStringLiteral("当前证书的文字超出范围：\n") + Omission::line(over.first().omissions);
    return QStringLiteral("以下 %1 张证书的文字超出范围：\n").arg(over.size()) + rowLines(over);
}

QString OutputCheck::overflowQuestion(const QList<IncompleteRow>& incomplete, int total)
{
    const QList<IncompleteRow> out = leftOut(incomplete);
    const int count = int(out.size());
    // Skipping removes both groups: with 100 rows, 2 left out and 5 overflowing, 93 are made,
    // including any without their photo.
    const int over = int(overflowing(incomplete).size());
    QString text;
    if (count > 0)
        text = QStringLiteral("以下 %1 张证书有项目无法绘制，将被跳过：\n").arg(count) + rowLines(out) + QStringLiteral("\n\n");
    if (const QString photos = photoLines(incomplete); !photos.isEmpty())
        text += photos + QStringLiteral("（照常输出，不带照片）\n\n");
    text += overflowLines(incomplete);
    return text
        + QStringLiteral("\n\n点“照常输出”按现在的样子输出这 %1 张证书；点“跳过这些行”只输出其余 %2 张；点“取消”不输出。")
              .arg(over)
              .arg(total - count - over);
}

QString OutputCheck::overflowCurrentQuestion(const QList<IncompleteRow>& incomplete)
{
    // Missing photos are stated before overflows, as in overflowQuestion.
    QString text = photoLines(incomplete);
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    return text + overflowLines(incomplete) + QStringLiteral("\n\n点“确定”按现在的样子输出；点“取消”不输出。");
}
