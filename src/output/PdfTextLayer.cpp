// qpdf's own smart pointers are plain std::shared_ptr from here on, as its header asks.
#define POINTERHOLDER_TRANSITION 4
#include "output/PdfTextLayer.h"

#include "base/DiskRoom.h"

#include "output/PdfToUnicode.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QPageLayout>
#include <QPrinter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <unistd.h>

// The file is worked on where it lies, never read whole, so that a document of a million pages
// needs no more memory than one of a page:
// - each page's MediaBox is written over in place (the exact box is never longer than the
//   engine's, whose numbers carry six decimals), so no object moves;
// - the replaced character maps are appended as an update of the file, with a cross-reference
//   table that lists every object (the engine's entries copied, the maps' new ones).
// The objects are read and the new ones written through libqpdf's object parser and objects;
// what is ours is only where in the file they lie, which the engine's one table says.

namespace {

// Every failure a user is told as it is begins so; message() knows it by this.
const QString kNamedFailure = QStringLiteral("PDF文件未能保存：");

Status fontFailure(const QByteArray& font, const QString& why)
{
    return Status::failure(kNamedFailure + QStringLiteral("字体“") + QString::fromUtf8(font) + QStringLiteral("”") + why
        + QStringLiteral("，其中的文字无法按原内容写入。"));
}

Status formFailure()
{
    return Status::failure(kNamedFailure + QStringLiteral("PDF不是预期的结构，页面尺寸和文字无法按原内容写入。"));
}

// A PDF as Qt's engine writes it: one classic cross-reference table of 20-byte entries, read
// from the file a piece at a time.
class EngineFile {
public:
    explicit EngineFile(int fd)
        : m_fd(fd)
    {
    }

    QByteArray read(qint64 at, qint64 length) const
    {
        QByteArray bytes(length, Qt::Uninitialized);
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::pread(m_fd, bytes.data() + done, size_t(length - done), at + done);
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);
        return bytes;
    }
    bool write(qint64 at, const QByteArray& bytes) const
    {
        return ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), at) == bytes.size();
    }

    // Whether the file ends as a PDF ends.
    bool whole() const
    {
        const qint64 size = ::lseek(m_fd, 0, SEEK_END);
        return read(std::max<qint64>(0, size - 32), std::min<qint64>(32, size)).trimmed().endsWith("%%EOF");
    }

    // The table and the trailer, from the end of the file.
    bool open()
    {
        m_context.emptyPDF();
        QPDF& context = m_context;
        m_size = ::lseek(m_fd, 0, SEEK_END);
        const QByteArray tail = read(std::max<qint64>(0, m_size - 1024), std::min<qint64>(1024, m_size));
        const qsizetype start = tail.lastIndexOf("startxref");
        if (start < 0)
            return false;
        bool ok = false;
        m_xref = tail.mid(start + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        const QByteArray head = read(m_xref, 64);
        if (!ok || !head.startsWith("xref\n0 "))
            return false;
        const qsizetype countEnd = head.indexOf('\n', 7);
        m_count = head.mid(7, countEnd - 7).trimmed().toInt(&ok);
        m_entries = m_xref + countEnd + 1;
        if (!ok || countEnd < 0 || m_entries + qint64(m_count) * 20 > m_size)
            return false;
        const QByteArray rest = read(m_entries + qint64(m_count) * 20, m_size - m_entries - qint64(m_count) * 20);
        const qsizetype end = rest.indexOf("startxref");
        if (!rest.startsWith("trailer") || end < 0)
            return false;
        m_trailer = QPDFObjectHandle::parse(&context, rest.mid(7, end - 7).trimmed().toStdString(), "trailer");
        return m_trailer.isDictionary();
    }

    int count() const { return m_count; }
    qint64 size() const { return m_size; }
    qint64 xrefAt() const { return m_xref; }
    QPDFObjectHandle trailer() const { return m_trailer; }
    // Entries first to first + n - 1, 20 bytes each.
    QByteArray entries(int first, int n) const { return read(m_entries + qint64(first) * 20, qint64(n) * 20); }
    static qint64 offset(const QByteArray& entries, int i)
    {
        return entries.at(i * 20 + 17) == 'n' ? entries.mid(i * 20, 10).toLongLong() : -1;
    }
    qint64 offset(int object) const { return object > 0 && object < m_count ? offset(entries(object, 1), 0) : -1; }

    // Object n at offset at, parsed by qpdf; raw: the bytes from the object's head on that were
    // read, where the dictionary's text can be found; data: a stream's bytes as they lie.
    QPDFObjectHandle object(int n, qint64 at, QPDF& context, QByteArray* raw = nullptr, QByteArray* data = nullptr)
    {
        for (const qint64 window : { 4096, 1 << 20 }) {
            const QByteArray bytes = read(at, window);
            try {
                auto input = std::make_shared<BufferInputSource>("PDF", bytes.toStdString());
                QPDFTokenizer tokenizer;
                const std::string number = tokenizer.readToken(input, "object").getValue();
                tokenizer.readToken(input, "object");
                if (number != std::to_string(n) || tokenizer.readToken(input, "object").getValue() != "obj")
                    return QPDFObjectHandle::newNull();
                bool empty = false;
                QPDFObjectHandle o = QPDFObjectHandle::parse(input, "object", tokenizer, empty, nullptr, &context);
                if (raw)
                    *raw = bytes;
                if (data && o.isDictionary()) {
                    const qsizetype stream = bytes.indexOf("stream", qsizetype(input->tell()));
                    qsizetype from = stream + 6;
                    from += bytes.mid(from, 2) == "\r\n" ? 2 : 1;
                    QPDFObjectHandle length = o.getKey("/Length");
                    if (length.isIndirect())
                        length = object(length.getObjectID(), offset(length.getObjectID()), context);
                    if (stream < 0 || !length.isInteger())
                        return QPDFObjectHandle::newNull();
                    *data = read(at + from, length.getIntValue());
                }
                return o;
            } catch (const std::exception&) {
                if (bytes.size() < window) // the whole object was there: it does not parse
                    return QPDFObjectHandle::newNull();
            }
        }
        return QPDFObjectHandle::newNull();
    }

private:
    int m_fd;
    qint64 m_size = 0;
    qint64 m_xref = 0;
    qint64 m_entries = 0;
    int m_count = 0;
    QPDF m_context; // the trailer's, for as long as the file is worked on
    QPDFObjectHandle m_trailer;
};

// The name the log gives a font: the PDF's BaseFont without a subset tag ("ABCDEF+").
QByteArray logName(QPDFObjectHandle font)
{
    QPDFObjectHandle base = font.getKey("/BaseFont");
    if (!base.isName())
        return {};
    QByteArray name = QByteArray::fromStdString(base.getName()).mid(1);
    if (name.size() > 7 && name.at(6) == '+')
        name = name.mid(7);
    return name;
}

class Finishing {
public:
    Finishing(EngineFile& file, const PdfGlyphLog& log, const QSizeF& pageMm)
        : m_file(file)
        , m_log(log)
    {
        if (!pageMm.isEmpty()) {
            // To the ten-thousandth of a point, never above the exact size (100 × 70 mm is
            // 283.4645 × 198.4251 pt): a reader that rounds the page up to whole pixels gets
            // the pixels of the exact page, not one more.
            constexpr double pointsPerMm = 72.0 / 25.4;
            m_width = std::floor(pageMm.width() * pointsPerMm * 1e4 + 1e-6) / 1e4;
            m_height = std::floor(pageMm.height() * pointsPerMm * 1e4 + 1e-6) / 1e4;
        }
    }

    Status run()
    {
        renewContext();
        // A file cut short (a full disk) is a file not written, said as such.
        if (!m_file.whole())
            return Status::failure(QStringLiteral("the PDF is cut short: the disk may be full"));
        if (!m_file.open())
            return formFailure();
        // Every object's head, a piece of the table at a time: pages and Type0 fonts are what
        // is worked on.
        constexpr int piece = 4096;
        for (int first = 0; first < m_file.count(); first += piece) {
            const int n = std::min(piece, m_file.count() - first);
            const QByteArray entries = m_file.entries(first, n);
            if (entries.size() != qsizetype(n) * 20)
                return formFailure();
            for (int i = 0; i < n; ++i) {
                const qint64 at = EngineFile::offset(entries, i);
                if (at < 0 || first + i == 0)
                    continue;
                const QByteArray head = m_file.read(at, 64);
                const bool page = m_width > 0 && head.contains("/Type /Page") && !head.contains("/Type /Pages");
                const bool font = head.contains("/Subtype /Type0");
                if (!page && !font)
                    continue;
                if (++m_parsed % 1024 == 0)
                    renewContext();
                if (Status done = page ? resize(first + i, at) : map(first + i, at); !done)
                    return done;
            }
        }
        // A logged face the file does not hold had its glyphs written under another name, with
        // the engine's map.
        for (const PdfGlyphLog::Face& face : m_log.faces()) {
            const bool drawn = std::any_of(
                face.texts.begin() + 1, face.texts.end(), [](const QString& text) { return !text.isEmpty(); });
            if (drawn && !m_mapped.contains(face.postscriptName))
                return fontFailure(face.postscriptName, QStringLiteral("在文件中找不到"));
        }
        return update();
    }

private:
    // Objects parsed hold their references in the context: a new one every so often keeps it small.
    void renewContext()
    {
        m_context = std::make_unique<QPDF>();
        m_context->emptyPDF();
        m_context->setSuppressWarnings(true);
    }

    // The engine draws from the top-left corner of its page of whole points; the exact page
    // keeps that corner and the page's own width and height, its lower edge moved.
    Status resize(int n, qint64 at)
    {
        QByteArray raw;
        QPDFObjectHandle page = m_file.object(n, at, *m_context, &raw);
        if (!page.isDictionary() || !page.getKey("/Type").isNameAndEquals("/Page"))
            return Status::success();
        QPDFObjectHandle box = page.getKey("/MediaBox");
        if (!box.isRectangle())
            return formFailure();
        const QPDFObjectHandle::Rectangle old = box.getArrayAsRectangle();
        const QByteArray exact = QByteArray::fromStdString(QPDFObjectHandle::newArray(
            std::vector<QPDFObjectHandle> { QPDFObjectHandle::newReal(old.llx, 4),
                QPDFObjectHandle::newReal(old.ury - m_height, 4), QPDFObjectHandle::newReal(old.llx + m_width, 4),
                QPDFObjectHandle::newReal(old.ury, 4) })
                                                               .unparse());
        const qsizetype key = raw.indexOf("/MediaBox");
        const qsizetype open = raw.indexOf('[', key);
        const qsizetype close = raw.indexOf(']', open);
        if (key < 0 || open < 0 || close < 0 || exact.size() > close + 1 - open)
            return formFailure();
        if (!m_file.write(at + open, exact.leftJustified(close + 1 - open, ' ')))
            return Status::failure(QStringLiteral("cannot write the page size"));
        return Status::success();
    }

    Status map(int n, qint64 at)
    {
        QPDFObjectHandle font = m_file.object(n, at, *m_context);
        if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type0"))
            return Status::success();
        const QByteArray name = logName(font);
        const auto face = std::find_if(m_log.faces().begin(), m_log.faces().end(),
            [&](const PdfGlyphLog::Face& f) { return f.postscriptName == name; });
        if (face == m_log.faces().end())
            return Status::success(); // text drawn past the certificate's painter keeps the engine's map
        QPDFObjectHandle toUnicode = font.getKey("/ToUnicode");
        QPDFObjectHandle dictionary;
        QByteArray data;
        if (toUnicode.isIndirect()) {
            const int id = toUnicode.getObjectID();
            dictionary = m_file.object(id, m_file.offset(id), *m_context, nullptr, &data);
        }
        if (!dictionary.isDictionary())
            return fontFailure(name, QStringLiteral("没有可核对的字符映射"));
        // The engine's map, decoded by qpdf whatever filter it was written with.
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(m_context.get());
        stream.replaceStreamData(data.toStdString(), dictionary.getKey("/Filter"), dictionary.getKey("/DecodeParms"));
        const std::shared_ptr<Buffer> guessed = stream.getStreamData(qpdf_dl_all);
        if (!PdfToUnicode::agrees(PdfToUnicode::read(QByteArray(reinterpret_cast<const char*>(guessed->getBuffer()),
                                      qsizetype(guessed->getSize()))),
                *face))
            return fontFailure(name, QStringLiteral("的字形编号与绘制时不一致"));
        const QByteArray map = PdfToUnicode::build(*face);
        m_maps.insert(toUnicode.getObjectID(),
            QByteArray::number(toUnicode.getObjectID()) + " 0 obj\n"
                + QByteArray::fromStdString(
                    QPDFObjectHandle::newDictionary({ { "/Length", QPDFObjectHandle::newInteger(map.size()) } })
                        .unparse())
                + "\nstream\n" + map + "\nendstream\nendobj\n");
        m_mapped.insert(name);
        return Status::success();
    }

    // The new maps after the file's end, then a table of every object and a trailer that
    // names the engine's table as the one before.
    Status update()
    {
        if (m_maps.isEmpty())
            return Status::success();
        qint64 at = m_file.size();
        QHash<int, qint64> moved;
        for (auto it = m_maps.cbegin(); it != m_maps.cend(); ++it) {
            moved.insert(it.key(), at);
            if (!m_file.write(at, it.value()))
                return Status::failure(QStringLiteral("cannot write the text layer"));
            at += it.value().size();
        }
        const qint64 xref = at;
        QByteArray table = "xref\n0 " + QByteArray::number(m_file.count()) + '\n';
        constexpr int piece = 4096;
        for (int first = 0; first < m_file.count(); first += piece) {
            const int n = std::min(piece, m_file.count() - first);
            QByteArray entries = m_file.entries(first, n);
            for (int i = 0; i < n; ++i)
                if (const auto it = moved.constFind(first + i); it != moved.cend())
                    entries.replace(i * 20, 20, QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n");
            table += entries;
            if (!m_file.write(at, table))
                return Status::failure(QStringLiteral("cannot write the text layer"));
            at += table.size();
            table.clear();
        }
        QPDFObjectHandle trailer = m_file.trailer();
        trailer.replaceKey("/Prev", QPDFObjectHandle::newInteger(m_file.xrefAt()));
        const QByteArray end = "trailer\n" + QByteArray::fromStdString(trailer.unparse()) + "\nstartxref\n"
            + QByteArray::number(xref) + "\n%%EOF\n";
        if (!m_file.write(at, end))
            return Status::failure(QStringLiteral("cannot write the text layer"));
        return Status::success();
    }

    EngineFile& m_file;
    const PdfGlyphLog& m_log;
    double m_width = 0;
    double m_height = 0;
    std::unique_ptr<QPDF> m_context;
    qint64 m_parsed = 0;
    QMap<int, QByteArray> m_maps; // by object number: the new map's whole object
    QSet<QByteArray> m_mapped;
};

} // namespace

static Status finishFile(const QString& fileName, const PdfGlyphLog& log, const QSizeF& pageMm)
{
    if (log.faces().isEmpty() && pageMm.isEmpty())
        return Status::success();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return Status::failure(QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
    EngineFile pdf(file.handle());
    try {
        return Finishing(pdf, log, pageMm).run();
    } catch (const std::exception& e) {
        return Status::failure(QStringLiteral("cannot finish %1: %2").arg(fileName, QString::fromLocal8Bit(e.what())));
    }
}

Status PdfTextLayer::write(const QString& fileName, const PdfGlyphLog& log, const QSizeF& pageMm)
{
    // Looked at while the cut-short file still takes its room.
    return DiskRoom::explain(finishFile(fileName, log, pageMm), fileName);
}

QString PdfTextLayer::message(const Status& failure, const QString& otherwise)
{
    return failure.error().startsWith(kNamedFailure) ? failure.error() : otherwise;
}

PdfTextRecording::PdfTextRecording(const QPrinter& printer)
    : m_file(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString())
    , m_pageMm(printer.pageLayout().fullRect(QPageLayout::Millimeter).size())
{
    if (!m_file.isEmpty())
        m_attached.emplace(&printer, &m_log);
}

Status PdfTextRecording::finish() const
{
    return m_file.isEmpty() ? Status::success() : PdfTextLayer::write(m_file, m_log, m_pageMm);
}
