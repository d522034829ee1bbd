/*
 * Opens an .xlsx file as a zip archive with libzip and reads its parts without holding any of them
 * whole. open() must succeed before stream is used, since stream uses the archive handle without
 * checking it. parse wraps a handler in an ExpatParser and passes it to stream. stream checks the
 * part's declared size against the class limits, then pulls inflated pieces from a PartInflater,
 * reports progress as a share of the declared size, and feeds each piece on; an empty piece marks
 * the last one. attribute and resolve are static helpers for handlers and for following
 * relationship targets.
 */
#include "sheet/XlsxPackage.h"

#include "sheet/ExpatParser.h"
#include "sheet/PartInflater.h"
#include "sheet/SheetMessages.h"
#include "sheet/WorkbookReader.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zip.h>

const char* XmlHandler::attribute(const char** attributes, std::string_view name)
{
    // Called for every cell: the local name is matched at the end of the full one, no copies.
    for (const char** a = attributes; a && *a; a += 2) {
        const std::string_view full(a[0]);
        if (full.size() >= name.size() && full.substr(full.size() - name.size()) == name
            && (full.size() == name.size() || full[full.size() - name.size() - 1] == ':'))
            return a[1];
    }
    return nullptr;
}

XlsxPackage::~XlsxPackage()
{
    // Discards rather than closes: the archive is opened read-only, so there is nothing to write
    // back.
    if (m_zip)
        zip_discard(m_zip);
}

Status XlsxPackage::open(const QString& file)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        // Running out of memory is reported as the reader being unavailable, not as a fault in the
        // file.
        if (error == ZIP_ER_MEMORY)
            return Status::failure(SheetMessages::readerUnavailable());
        // Only a file that cannot be opened is not found; whatever libzip finds wrong inside
        // one it opened (a spanned archive, a cut end, a bad record) is a damaged workbook.
        return Status::failure(error == ZIP_ER_NOENT || error == ZIP_ER_OPEN ? SheetMessages::notFound(file)
                                                                             : SheetMessages::damaged());
    }
    // A zip without [Content_Types].xml is some other archive, not an Office package.
    if (!contains(QStringLiteral("[Content_Types].xml")))
        return Status::failure(SheetMessages::notAWorkbook());
    return Status::success();
}

bool XlsxPackage::contains(const QString& part) const
{
    return m_zip && zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

qint64 XlsxPackage::declaredSize(const QString& part) const
{
    const zip_int64_t index = m_zip ? zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_ENC_GUESS) : -1;
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    // Capped at kMaxPartSize so that progress totals built from these sizes stay bounded. The
    // result is 0 when the part is absent, the stat fails or the size is unknown.
    return qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(kMaxPartSize)));
}

QString XlsxPackage::resolve(const QString& fromPart, const QString& target)
{
    // A leading '/' is relative to the package root.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // From "xl/workbook.xml", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"
    // and "../x" gives "x". With an empty fromPart, the path starts empty.
    QStringList path = fromPart.split(QLatin1Char('/'));
    path.removeLast();
    for (const QString& piece : target.split(QLatin1Char('/'))) {
        if (piece == QLatin1String(".."))
            path.isEmpty() ? void() : path.removeLast();
        else if (!piece.isEmpty() && piece != QLatin1String("."))
            path << piece;
    }
    return path.join(QLatin1Char('/'));
}

Status XlsxPackage::parse(const QString& part, XmlHandler& handler, CellSink* progress)
{
    ExpatParser parser(handler);
    return stream(part, parser, progress);
}

Status XlsxPackage::stream(const QString& part, XmlFeed& feed, CellSink* progress)
{
    const zip_int64_t index = zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        return Status::failure(SheetMessages::damaged());
    // Unknown sizes count as 0. With a compressed size of 0, anything over kRatioFreeSize fails
    // the ratio test, while a declared size of 0 passes here and is left to the inflater's checks.
    const qint64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
    const qint64 declared = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
    // The declared size may lie; the same limits are checked again on what actually inflates.
    auto beyondLimits = [compressed](qint64 size) {
        // For example, 1 MiB compressed allows up to 200 MiB inflated, so a part declaring 300 MiB
        // from it is refused.
        return size > kMaxPartSize || (size > kRatioFreeSize && size > compressed * kMaxRatio);
    };
    if (beyondLimits(declared))
        return Status::failure(SheetMessages::tooLarge());

    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        // An encrypted entry is reported as password protection; any other open failure is
        // reported as damage.
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        return Status::failure(code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD
                ? SheetMessages::passwordProtected()
                : SheetMessages::damaged());
    }
    Status result = Status::success();
    {
        PartInflater inflater(f, beyondLimits);
        qint64 inflated = 0;
        for (;;) {
            Result<PartInflater::Piece> piece = inflater.next();
            if (!piece) {
                result = piece.status();
                break;
            }
            const qsizetype got = qsizetype(piece->size());
            inflated += got;
            // Progress is reported only when the declared size is known. It is capped at 100
            // because the real size may exceed the declared one: 5 MiB inflated of 20 MiB declared
            // gives 25.
            if (progress && declared > 0
                && !progress->progress(int(std::min<qint64>(100, inflated * 100 / declared)))) {
                result = Status::failure(progress->stopReason());
                break;
            }
            // An empty piece is passed with last set, so the feed can finish its document.
            result = feed.feed(piece->data(), got, got == 0);
            if (!result || got == 0)
                break;
            inflater.recycle(std::move(piece).value());
        }
    }
    // The inner block destroys the inflater, which reads from f, before f is closed.
    zip_fclose(f);
    return result;
}
