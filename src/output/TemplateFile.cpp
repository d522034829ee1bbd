#include "output/TemplateFile.h"

#include "base/AppPaths.h"
#include "layout/Picture.h"
#include "output/ImageExport.h"
#include "output/StoreOutputSource.h"
#include "store/TemplateFileMessages.h"
#include "store/TemplateRows.h"
#include "store/TemplateStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSaveFile>
#include <memory>
#include <zip.h>

namespace {

const QString kDescription = QStringLiteral("template.json");
const QString kPreview = QStringLiteral("preview.png");

// The certificate as the board shows it (placeholders as typed), reference background included.
QByteArray previewOf(TemplateStore& store, const QString& templateId)
{
    StoreOutputSource source(store, [templateId] { return templateId; }, [] { return nullptr; },
        [] { return QColor(Qt::white); });
    Result<OutputPage> page = source.page();
    Result<PaintCertificate> paint = source.painter(true);
    if (!page || !paint || page->widthMm <= 0 || page->heightMm <= 0)
        return {};
    const int width = TemplateFile::PreviewWidth;
    const int height = qBound(1, qRound(width * page->heightMm / page->widthMm), 4 * width);
    const QImage image = ImageExport::render(*page, QSize(width, height), Qt::white, *paint, -1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// A name that could point outside the archive's own tree when unpacked: absolute, with a drive
// or a backslash, empty pieces or "..". Such a file is refused whole: it was not written by us.
bool unsafeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return true;
    const QStringList pieces = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        if (piece == QLatin1String("..") || piece == QLatin1String(".") || (piece.isEmpty() && i + 1 < pieces.size()))
            return true;
    }
    return false;
}

// The archive opened for reading, its entries listed and their declared sizes checked.
class Archive {
public:
    Status open(const QString& file)
    {
        if (!QFileInfo(file).isFile())
            return Status::failure(TemplateFileMessages::cannotOpen(file));
        int error = 0;
        m_zip.reset(zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
        if (!m_zip)
            return Status::failure(error == ZIP_ER_OPEN || error == ZIP_ER_READ
                    ? TemplateFileMessages::cannotOpen(file)
                    : TemplateFileMessages::notATemplateFile());
        const zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
        if (count < 0 || count > TemplateFile::MaxEntries)
            return Status::failure(TemplateFileMessages::tooLarge(QFileInfo(file).fileName()));
        qint64 total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(m_zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                return Status::failure(TemplateFileMessages::notATemplateFile());
            const QString name = QString::fromUtf8(st.name);
            if (unsafeName(name))
                return Status::failure(TemplateFileMessages::unsafeName(name));
            if (name.endsWith(QLatin1Char('/')))
                continue; // a folder entry holds nothing
            const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
            const qint64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : -1;
            if (size < 0 || compressed < 0)
                return Status::failure(TemplateFileMessages::notATemplateFile());
            if (beyond(name, size, compressed))
                return Status::failure(TemplateFileMessages::tooLarge(name));
            total += size;
            if (total > TemplateFile::MaxTotalBytes)
                return Status::failure(TemplateFileMessages::tooLarge(name));
            m_entries.insert(name, { zip_uint64_t(i), compressed });
        }
        return Status::success();
    }

    bool contains(const QString& name) const { return m_entries.contains(name); }

    // The inflated bytes of an entry, read no further than its limits allow whatever the
    // archive declared.
    Result<QByteArray> read(const QString& name)
    {
        const auto it = m_entries.constFind(name);
        if (it == m_entries.constEnd())
            return Result<QByteArray>::failure(TemplateFileMessages::missingPicture(name));
        if (m_read.contains(name))
            return m_read.value(name);
        zip_file_t* f = zip_fopen_index(m_zip.get(), it->index, 0);
        if (!f)
            return Result<QByteArray>::failure(TemplateFileMessages::notATemplateFile());
        QByteArray bytes;
        char buffer[64 * 1024];
        Status st = Status::success();
        for (;;) {
            const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
            if (got < 0) {
                st = Status::failure(TemplateFileMessages::notATemplateFile());
                break;
            }
            if (got == 0)
                break;
            bytes.append(buffer, qsizetype(got));
            m_inflated += got;
            if (beyond(name, bytes.size(), it->compressed) || m_inflated > TemplateFile::MaxTotalBytes) {
                st = Status::failure(TemplateFileMessages::tooLarge(name));
                break;
            }
        }
        // Closing checks the entry's CRC: a damaged entry fails here.
        if (zip_fclose(f) != 0 && st)
            st = Status::failure(TemplateFileMessages::notATemplateFile());
        if (!st)
            return st;
        m_read.insert(name, bytes);
        return bytes;
    }

private:
    static bool beyond(const QString& name, qint64 size, qint64 compressed)
    {
        const qint64 limit = name == kDescription ? TemplateFile::MaxDescriptionBytes : TemplateFile::MaxEntryBytes;
        return size > limit || (size > TemplateFile::RatioFreeSize && size > compressed * TemplateFile::MaxRatio);
    }

    struct Entry {
        zip_uint64_t index;
        qint64 compressed;
    };
    ZipHandle m_zip;
    QHash<QString, Entry> m_entries;
    QHash<QString, QByteArray> m_read; // a picture named twice is read once
    qint64 m_inflated = 0;
};

// A stored picture must be one the program can draw: decodable, within the picture limits.
Status checkPicture(const QString& name, const QByteArray& bytes)
{
    // The size a picture claims in its header counts before any decoding: a header that
    // claims more pixels than any stored picture may have is refused as too large, even when
    // the data behind it would not decode at all.
    QBuffer header;
    header.setData(bytes);
    header.open(QIODevice::ReadOnly);
    const QSize claimed = QImageReader(&header).size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > Picture::MaxPixels)
        return Status::failure(TemplateFileMessages::tooLarge(name));
    const Picture picture = Picture::fromBytes(bytes);
    if (picture.fault() == PictureFault::TooLarge)
        return Status::failure(TemplateFileMessages::tooLarge(name));
    if (picture.isNull())
        return Status::failure(TemplateFileMessages::badPicture(name));
    return Status::success();
}

QByteArray readWhole(const QString& file, qint64 limit)
{
    QFile in(file);
    if (!QFileInfo(file).isFile() || in.size() > limit || !in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

// Where an imported reference background goes: its path as the file names it when the same
// picture is already there (the template came back to its own machine), else a file under
// backgrounds/导入/ named by its content, so that a different picture never takes its place.
Result<QString> placeBackground(const QString& stored, const QByteArray& bytes)
{
    if (!stored.isEmpty() && readWhole(AppPaths::fromStored(stored), TemplateFile::MaxEntryBytes) == bytes)
        return stored;
    const QString folder = AppPaths::programFolder() + QStringLiteral("/backgrounds/导入");
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32));
    const QString target = folder + QLatin1Char('/') + hash + QLatin1Char('.') + TemplateDescription::pictureSuffix(bytes);
    if (readWhole(target, TemplateFile::MaxEntryBytes) == bytes)
        return AppPaths::toStored(target);
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(QStringLiteral("无法在“%1”中保存参考背景图，").arg(folder)
            + TemplateFileMessages::nothingAdded());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Result<QString>::failure(QStringLiteral("无法在“%1”中保存参考背景图，").arg(folder)
            + TemplateFileMessages::nothingAdded());
    return AppPaths::toStored(target);
}

} // namespace

QString TemplateFile::suggestedName(const QString& templateName)
{
    QString name = templateName.trimmed();
    for (QChar& c : name)
        if (c < QLatin1Char(' ') || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("模板"));
    return name + QLatin1Char('.') + suffix();
}

Status TemplateFile::exportTo(TemplateStore& store, const QString& templateId, const QString& file)
{
    Result<TemplateContents> contents = TemplateRows::load(store, templateId);
    if (!contents)
        return contents.status();
    TemplateDescription::Package package;
    package.contents = std::move(contents).value();
    if (!package.contents.record.background.isEmpty())
        package.background = readWhole(AppPaths::fromStored(package.contents.record.background), MaxEntryBytes);
    const QByteArray description = TemplateDescription::write(package);

    // libzip writes the archive under a scratch name beside it and renames it at the close, so
    // an interrupted export leaves the old file (or none), never half a new one.
    int error = 0;
    ZipHandle z(zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!z)
        return Status::failure(QStringLiteral("无法写入模板文件“%1”。").arg(file));
    auto add = [&](const QString& name, const QByteArray& bytes, bool compress) {
        // The source takes a copy the archive frees itself, since the bytes are read at the close.
        void* copy = malloc(size_t(qMax<qsizetype>(bytes.size(), 1)));
        if (!copy)
            return false;
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* source = zip_source_buffer(z.get(), copy, zip_uint64_t(bytes.size()), 1);
        if (!source) {
            free(copy);
            return false;
        }
        const zip_int64_t index = zip_file_add(z.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        // Pictures are compressed already; deflating them again only costs time.
        return zip_set_file_compression(z.get(), zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0)
            == 0;
    };
    bool ok = add(kDescription, description, true);
    if (const QByteArray preview = previewOf(store, templateId); ok && !preview.isEmpty())
        ok = add(kPreview, preview, false);
    for (auto it = package.pictures.cbegin(); ok && it != package.pictures.cend(); ++it)
        ok = add(it.key(), it.value(), it.key().endsWith(QLatin1String(".bmp")));
    if (!ok || zip_close(z.get()) != 0)
        return Status::failure(QStringLiteral("无法写入模板文件“%1”。").arg(file));
    (void)z.release(); // closed
    return Status::success();
}

Result<TemplateDescription::Package> TemplateFile::read(const QString& file)
{
    Archive archive;
    if (Status st = archive.open(file); !st)
        return st;
    if (!archive.contains(kDescription))
        return Result<TemplateDescription::Package>::failure(TemplateFileMessages::notATemplateFile());
    Result<QByteArray> description = archive.read(kDescription);
    if (!description)
        return description.status();
    QHash<QString, bool> checked;
    return TemplateDescription::read(*description, [&](const QString& name) -> Result<QByteArray> {
        if (unsafeName(name))
            return Result<QByteArray>::failure(TemplateFileMessages::unsafeName(name));
        if (!archive.contains(name))
            return Result<QByteArray>::failure(TemplateFileMessages::missingPicture(name));
        Result<QByteArray> bytes = archive.read(name);
        if (!bytes)
            return bytes;
        if (!checked.contains(name)) {
            if (Status st = checkPicture(name, *bytes); !st)
                return st;
            checked.insert(name, true);
        }
        return bytes;
    });
}

Result<QString> TemplateFile::importFrom(
    TemplateStore& store, const QString& file, const std::function<void()>& beforeCommit)
{
    Result<TemplateDescription::Package> package = read(file);
    if (!package)
        return package.status();
    TemplateContents contents = package->contents;
    // A reference background travels as the picture in the file. A path without its picture
    // names a file of the machine the template came from, which is of no use here and could
    // name anything on this one (a device, a share): it is not kept.
    if (package->background.isEmpty())
        contents.record.background.clear();
    if (!package->background.isEmpty()) {
        Result<QString> placed = placeBackground(contents.record.background, package->background);
        if (!placed)
            return placed;
        contents.record.background = *placed;
    }
    return TemplateRows::addAsNew(store, contents, importSuffix(), beforeCommit);
}

Result<QString> TemplateFile::copy(TemplateStore& store, const QString& templateId)
{
    Result<TemplateContents> contents = TemplateRows::load(store, templateId);
    if (!contents)
        return contents.status();
    return TemplateRows::addAsNew(store, *contents, copySuffix());
}

QImage TemplateFile::preview(const QString& file, int side)
{
    Archive archive;
    if (!archive.open(file) || !archive.contains(kPreview))
        return {};
    Result<QByteArray> bytes = archive.read(kPreview);
    if (!bytes)
        return {};
    return Picture::fromBytes(*bytes).image(QSize(side, side));
}

QStringList TemplateFile::gallery()
{
    QStringList files, names;
    for (const QString& folder : { AppPaths::programFolder(), AppPaths::installFolder() }) {
        const QDir dir(folder + QStringLiteral("/templates"));
        for (const QFileInfo& f : dir.entryInfoList({ QStringLiteral("*.") + suffix() }, QDir::Files, QDir::Name)) {
            if (names.contains(f.fileName()))
                continue;
            names << f.fileName();
            files << f.absoluteFilePath();
        }
    }
    return files;
}
