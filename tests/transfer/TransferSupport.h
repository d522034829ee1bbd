#pragma once

#include "base/AppPaths.h"
#include "layout/Certificate.h"
#include "layout/SheetContents.h"
#include "output/BatchRun.h"
#include "output/ImageExport.h"
#include "output/PdfFile.h"
#include "output/PrintJob.h"
#include "output/StoreOutputSource.h"
#include "paint/BoardRendering.h"
#include "sheet/DataSheet.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <zip.h>

// Helpers of the template file tests: program folders of their own, what a template draws
// (board, picture export, PDF) and the rows a database holds.
namespace Transfer {

// A program folder with data/ and a database: the fixture's copy, or a new empty one.
// AppPaths points at it while it lives; only one is current at a time.
struct ProgramFolder {
    QTemporaryDir dir;
    QString path;
    TemplateStore store;
    bool opened = false;

    explicit ProgramFolder(const QString& database = QString())
    {
        path = dir.path() + QStringLiteral("/程序 目录");
        for (const char* sub : { "data", "ini", "tmp" })
            QDir().mkpath(path + QLatin1Char('/') + QLatin1String(sub));
        enter();
        const QString file = AppPaths::database();
        const bool made = database.isEmpty()
            ? StoreSchema::createDatabase(file, TemplateStore::defaultPassword()).ok()
            : QFile::copy(database, file) && QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        opened = made && store.openDefault().ok();
    }
    ~ProgramFolder() { AppPaths::setProgramFolder(QString()); }
    void enter() const { AppPaths::setProgramFolder(path); }
};

// The rows of every table, by table name.
inline QMap<QString, qint64> rowCounts(const QString& databaseFile)
{
    QMap<QString, qint64> counts;
    SqlConnection c;
    if (!c.open(databaseFile, TemplateStore::defaultPassword(), SqlConnection::Mode::ReadOnly))
        return counts;
    for (const TableDef& table : StoreSchema::tables()) {
        SqlStatement st(c, SqlCatalogue::countRows(table));
        if (st.next().value())
            counts.insert(table.name, st.integer(QStringLiteral("行数")));
    }
    return counts;
}

// A PDF without what differs between two writings of the same pages: the moment it was made
// and the identifier derived from it.
inline QByteArray comparablePdf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    static const QRegularExpression moment(QStringLiteral("/(CreationDate|ModDate) ?\\([^)]*\\)"));
    static const QRegularExpression id(QStringLiteral("/ID ?\\[[^\\]]*\\]"));
    QString text = QString::fromLatin1(bytes);
    text.replace(moment, QString()).replace(id, QString());
    return text.toLatin1();
}

// What a template draws: the board at 4 px/mm, the exported picture 1150 px wide (row `row`
// of the sheet, or as the board shows it) and the PDF of that row with the background.
struct Drawn {
    QImage board;
    QImage exported;
    QByteArray pdf;
    QString fault;
};

inline Drawn draw(TemplateStore& store, const QString& id, const DataSheet* sheet, int row, const QString& pdfFile)
{
    Drawn d;
    Result<Certificate> certificate = Certificate::load(store, id);
    if (!certificate) {
        d.fault = certificate.error();
        return d;
    }
    d.board = BoardRendering::render(*certificate, SheetContents::forRow(sheet, row), 4.0, Qt::white, 96).picture;
    StoreOutputSource source(store, [id] { return id; }, [sheet] { return sheet; }, [] { return QColor(Qt::white); });
    Result<OutputPage> page = source.page();
    Result<PaintCertificate> paint = source.painter(true);
    if (!page || !paint) {
        d.fault = page ? paint.error() : page.error();
        return d;
    }
    const QSize pixels(1150, qRound(1150 * page->heightMm / page->widthMm));
    Status st = Status::success();
    d.exported = ImageExport::render(*page, pixels, Qt::white, *paint, row, &st);
    if (!st)
        d.fault = st.error();
    const Status made = PdfFile::print(pdfFile, [&](QPrinter& printer) {
        const BatchOutcome outcome
            = PrintJob::printDocument(printer, *page, *paint, { BatchRow { row, row < 0 ? 0 : row + 2 } }, nullptr);
        return outcome.complete() ? Status::success() : Status::failure(outcome.status.error());
    });
    if (!made)
        d.fault = made.error();
    d.pdf = comparablePdf(pdfFile);
    return d;
}

// The entries of a zip archive, by name.
inline QMap<QString, QByteArray> unzip(const QString& file)
{
    QMap<QString, QByteArray> entries;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!z)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        if (f && zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size))
            entries.insert(QString::fromUtf8(st.name), bytes);
        if (f)
            zip_fclose(f);
    }
    zip_discard(z);
    return entries;
}

// Writes entries as a zip archive, deflated or stored.
inline bool zipUp(const QString& file, const QList<std::pair<QString, QByteArray>>& entries, bool deflate = true)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, bytes] : entries) {
        void* copy = malloc(size_t(qMax<qsizetype>(bytes.size(), 1)));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        const zip_int64_t at = s ? zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(at), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

} // namespace Transfer
