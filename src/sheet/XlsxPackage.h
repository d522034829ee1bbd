#pragma once

#include "base/Status.h"

#include <QString>
#include <string_view>

struct zip;
class CellSink;

// Receives the elements of one XML part; names come without their namespace prefix.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view) { }
    virtual void text(const char*, int) { }
    virtual void instruction(std::string_view /*target*/, std::string_view /*content*/) { }
    // Set by a handler to stop the parse with this message for the user.
    QString failure;

    // One pass instead of strrchr and strlen, here where the parser's callbacks can inline it:
    // called for every element start and end, and a sheet's names are a few letters long.
    static std::string_view localName(const char* name)
    {
        const char* local = name;
        const char* p = name;
        for (; *p; ++p)
            if (*p == ':')
                local = p + 1;
        return std::string_view(local, size_t(p - local));
    }
    // The value of the attribute with this local name, or nullptr.
    static const char* attribute(const char** attributes, std::string_view localName);
};

// Takes the inflated bytes of a part piece by piece; the last piece comes with last set.
class XmlFeed {
public:
    virtual ~XmlFeed() = default;
    virtual Status feed(const char* data, qsizetype size, bool last) = 0;
};

// An .xlsx file opened as a zip archive whose XML parts are streamed through expat, never
// held whole. Every part is read within limits on its inflated size and on how far it
// inflates beyond its compressed size, so a zip bomb stops early.
class XlsxPackage {
public:
    static constexpr qint64 kMaxPartSize = qint64(2) << 30; // inflated bytes of one part
    static constexpr qint64 kRatioFreeSize = qint64(16) << 20; // below this any ratio is fine
    static constexpr qint64 kMaxRatio = 200; // inflated : compressed

    XlsxPackage() = default;
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    Status open(const QString& file);
    bool contains(const QString& part) const;
    // The inflated size the archive declares for a part (0 when unknown).
    qint64 declaredSize(const QString& part) const;
    // With a sink, its progress() hears how much of the part has been read.
    Status parse(const QString& part, XmlHandler& handler, CellSink* progress = nullptr);

    // "xl/worksheets/sheet1.xml" from the folder of the part that names it and the target.
    static QString resolve(const QString& fromPart, const QString& target);

    // The inflated bytes of a part, piece by piece, to feed.
    Status stream(const QString& part, XmlFeed& feed, CellSink* progress);

private:

    zip* m_zip = nullptr;
};
