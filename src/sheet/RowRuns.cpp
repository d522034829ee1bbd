#include "sheet/RowRuns.h"

#include "sheet/SheetMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr size_t kRunsWaiting = 2; // runs queued for the second parser: little memory, no stalls

// A target no worksheet can know in advance, fresh for every reading.
std::string markerTarget()
{
    std::random_device random;
    const unsigned long long n = (static_cast<unsigned long long>(random()) << 32) | random();
    char target[40];
    std::snprintf(target, sizeof target, "mojian-run-%016llx", n);
    return target;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.';
}

} // namespace

RowRuns::RowRuns()
    : m_firstScanner(m_firstQueue)
    , m_secondScanner(m_secondQueue)
    , m_firstParser(m_firstScanner)
    , m_secondParser(m_secondScanner)
{
    m_target = markerTarget();
    m_firstScanner.setRunMarker(m_target);
    m_secondScanner.setRunMarker(m_target);
    m_secondScanner.beginRun();
    m_second = std::thread([this] { runSecond(); });
}

RowRuns::~RowRuns()
{
    {
        std::lock_guard lock(m_mutex);
        m_noMoreRuns = true;
    }
    m_changed.notify_all();
    m_secondQueue.stop();
    if (m_second.joinable())
        m_second.join();
}

void RowRuns::runSecond()
{
    Status status = m_secondParser.feed("<r>", 3, false);
    while (status) {
        std::string run;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_noMoreRuns || !m_runs.empty(); });
            if (m_runs.empty())
                break;
            run = std::move(m_runs.front());
            m_runs.pop_front();
        }
        m_changed.notify_all();
        status = m_secondParser.feed(run.data(), qsizetype(run.size()), false);
    }
    if (status)
        status = m_secondParser.feed("</r>", 4, true);
    {
        std::lock_guard lock(m_mutex);
        m_secondStopped = true;
    }
    m_changed.notify_all();
    m_secondQueue.close(status);
}

bool RowRuns::giveSecond(std::string run)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_secondStopped || m_runs.size() < kRunsWaiting; });
    if (m_secondStopped)
        return false;
    m_runs.push_back(std::move(run));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

Status RowRuns::readAlone(bool last)
{
    // From here on the first parser reads alone; a run due to the second stays empty.
    m_cutting = false;
    if (m_secondsTurn && !giveSecond(marker()))
        return Status::failure(SheetMessages::cancelled());
    m_secondsTurn = false;
    const std::string rest = std::move(m_buffer);
    m_buffer.clear();
    return giveFirst(rest.data(), rest.size(), false, last);
}

std::string RowRuns::marker() const
{
    const int percent = m_percentNow ? m_percentNow() : -1;
    std::string text = "<?";
    text.append(m_target);
    if (percent >= 0)
        text.append(" ").append(std::to_string(percent));
    return text.append("?>");
}

Status RowRuns::giveFirst(const char* data, size_t size, bool marker, bool last)
{
    Status status = m_firstParser.feed(data, qsizetype(size), last && !marker);
    if (status && marker) {
        const std::string end = this->marker();
        status = m_firstParser.feed(end.data(), qsizetype(end.size()), last);
    }
    return status;
}

// A BOM or a declared encoding other than UTF-8 leaves the part to one parser: the second
// parser's document is UTF-8, and the row ends are searched for as UTF-8 bytes.
void RowRuns::readDeclaration()
{
    m_declarationRead = true;
    const std::string_view bytes(m_buffer);
    size_t at = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        at = 3;
    else if (!bytes.empty() && (bytes[0] == '\xFE' || bytes[0] == '\xFF' || bytes[0] == '\0'))
        m_cutting = false;
    if (bytes.substr(at, 5) != "<?xml")
        return;
    const size_t end = bytes.find("?>", at);
    if (end == std::string_view::npos) {
        m_cutting = false;
        return;
    }
    const std::string_view declaration = bytes.substr(at, end - at);
    const size_t encoding = declaration.find("encoding");
    if (encoding != std::string_view::npos) {
        const size_t quote = declaration.find_first_of("\"'", encoding);
        const size_t close = quote == std::string_view::npos ? quote : declaration.find(declaration[quote], quote + 1);
        std::string name(declaration.substr(quote + 1, close == std::string_view::npos ? 0 : close - quote - 1));
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (name != "utf-8" && name != "utf8")
            m_cutting = false;
    }
    m_declarationEnd = end + 2;
}

// No "<!" (comment, CDATA, document type) nor "<?" from `from` on, where "</row>" could stand
// for something else than a row's end.
bool RowRuns::clean(size_t from) const
{
    for (const char c : { '!', '?' }) {
        for (const char* p = m_buffer.data() + from; p < m_buffer.data() + m_buffer.size(); ++p) {
            p = static_cast<const char*>(std::memchr(p, c, size_t(m_buffer.data() + m_buffer.size() - p)));
            if (!p)
                break;
            if (p > m_buffer.data() && p[-1] == '<')
                return false;
        }
    }
    return true;
}

// Just past the last row's end tag in the buffer, or npos; only the bytes from `from` on are
// searched (a tag may begin a little before), since the buffer held none before them. The tag
// is learnt from the first row end after the start of the sheet's data: "</row>", or
// "</x:row>" under a prefix.
size_t RowRuns::lastRowEnd(size_t from)
{
    constexpr size_t kOverlap = 64;
    const std::string_view bytes(m_buffer);
    if (m_rowEnd.empty()) {
        if (m_dataAt == std::string_view::npos) {
            m_dataAt = bytes.find("sheetData", from > kOverlap ? from - kOverlap : 0);
            if (m_dataAt == std::string_view::npos)
                return std::string_view::npos;
        }
        const size_t searchFrom = std::max(m_dataAt, from > kOverlap ? from - kOverlap : 0);
        for (size_t at = bytes.find("row>", searchFrom); at != std::string_view::npos;
             at = bytes.find("row>", at + 4)) {
            size_t start = at;
            if (start > 0 && bytes[start - 1] == ':') {
                --start;
                while (start > 0 && isNameChar(bytes[start - 1]))
                    --start;
            }
            if (start >= 2 && bytes.substr(start - 2, 2) == "</") {
                m_rowEnd = std::string(bytes.substr(start - 2, at + 4 - (start - 2)));
                break;
            }
        }
        if (m_rowEnd.empty())
            return std::string_view::npos;
        from = 0;
    }
    const size_t base = from > kOverlap ? from - kOverlap : 0;
    const size_t at = bytes.substr(base).rfind(m_rowEnd);
    return at == std::string_view::npos ? at : base + at + m_rowEnd.size();
}

Status RowRuns::feed(const char* data, qsizetype size, bool last)
{
    if (!m_cutting)
        return giveFirst(data, size_t(size), false, last);
    const size_t from = m_buffer.size();
    m_buffer.append(data, size_t(size));
    if (!m_declarationRead)
        readDeclaration();
    const size_t checkFrom = std::max(from > 0 ? from - 1 : 0, m_declarationEnd);
    m_declarationEnd = 0;
    if (!m_cutting || !clean(checkFrom))
        return readAlone(last);
    const size_t cut = lastRowEnd(from);
    // A row this long gains nothing from runs and would be held whole before it is parsed.
    if (cut == std::string::npos && m_buffer.size() > kLongestRun)
        return readAlone(last);
    if (cut != std::string::npos) {
        if (m_secondsTurn) {
            // Made in one allocation of the right size: the run is copied once.
            const std::string end = marker();
            std::string run;
            run.reserve(cut + end.size());
            run.append(m_buffer, 0, cut).append(end);
            if (!giveSecond(std::move(run)))
                return Status::failure(SheetMessages::cancelled());
        } else if (Status s = giveFirst(m_buffer.data(), cut, true, false); !s) {
            return s;
        }
        m_buffer.erase(0, cut);
        m_secondsTurn = !m_secondsTurn;
    }
    if (!last)
        return Status::success();
    // The end of the document is the first parser's: the second's turn passes with no rows.
    if (m_secondsTurn && !giveSecond(marker()))
        return Status::failure(SheetMessages::cancelled());
    m_secondsTurn = false;
    return giveFirst(m_buffer.data(), m_buffer.size(), false, true);
}

void RowRuns::finish(const Status& result)
{
    Status status = result;
    // The first parser's last run ends with the part.
    if (status && !m_firstScanner.endRun())
        status = Status::failure(SheetMessages::cancelled());
    m_firstQueue.close(status);
    {
        std::lock_guard lock(m_mutex);
        m_noMoreRuns = true;
    }
    m_changed.notify_all();
    if (m_second.joinable())
        m_second.join();
}
