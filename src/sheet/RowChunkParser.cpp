#include "sheet/RowChunkParser.h"

#include "sheet/SheetMessages.h"

#include <cstring>
#include <future>
#include <pugixml.hpp>

namespace {
// A sheet whose opening is larger than this is unusual enough to be left to expat alone.
constexpr qsizetype kMaxOpening = qsizetype(16) << 20;
// Nor does a single row grow the pending text beyond this: expat streams it instead.
constexpr qsizetype kMaxPending = qsizetype(64) << 20;

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || (static_cast<unsigned char>(c) & 0x80);
}
} // namespace

// Stands between expat and the handler: while watching, it stops expat at the first row;
// while muted (the opening being reread), the handler hears nothing.
class RowChunkParser::Relay : public XmlHandler {
public:
    enum class State { Watching, Muted, Passing };
    explicit Relay(XmlHandler& handler)
        : m_handler(handler)
    {
    }
    State state = State::Watching;
    ExpatParser* parser = nullptr;
    qint64 rowAt = -1;

    void start(std::string_view name, const char** attributes) override
    {
        if (state == State::Watching && name == "row") {
            rowAt = parser->byteIndex();
            parser->stop();
        } else if (state != State::Muted) {
            m_handler.start(name, attributes);
            failure = m_handler.failure;
        }
    }
    void end(std::string_view name) override
    {
        if (state != State::Muted) {
            m_handler.end(name);
            failure = m_handler.failure;
        }
    }
    void text(const char* s, int len) override
    {
        if (state != State::Muted)
            m_handler.text(s, len);
    }

private:
    XmlHandler& m_handler;
};

RowChunkParser::RowChunkParser(XmlHandler& handler)
    : m_handler(handler)
    , m_relay(std::make_unique<Relay>(handler))
    , m_expat(std::make_unique<ExpatParser>(*m_relay))
{
    m_relay->parser = m_expat.get();
}

RowChunkParser::~RowChunkParser() = default;

qsizetype RowChunkParser::lastRowEnd(std::string_view text)
{
    size_t at = text.size();
    while (at > 0 && (at = text.rfind("row>", at - 1)) != std::string_view::npos) {
        size_t open = at;
        if (open >= 1 && text[open - 1] == ':') {
            --open;
            while (open > 0 && isNameByte(text[open - 1]))
                --open;
        }
        if (open >= 2 && text[open - 1] == '/' && text[open - 2] == '<' && (open == at || open < at - 1))
            return qsizetype(at + 4);
    }
    return 0;
}

Status RowChunkParser::feed(const char* data, qsizetype size, bool last)
{
    switch (m_mode) {
    case Mode::Opening:
        return feedOpening(data, size, last);
    case Mode::Rows:
        m_pending.append(data, size_t(size));
        return feedRows(last);
    case Mode::Expat:
        break;
    }
    return m_expat->feed(data, size, last);
}

Status RowChunkParser::feedOpening(const char* data, qsizetype size, bool last)
{
    m_opening.append(data, size_t(size));
    if (Status s = m_expat->feed(data, size, last); !s)
        return s;
    if (m_relay->rowAt < 0) {
        if (qsizetype(m_opening.size()) > kMaxOpening) {
            m_opening.clear();
            m_relay->state = Relay::State::Passing;
            m_mode = Mode::Expat;
        }
        return Status::success();
    }
    m_pending.assign(m_opening, size_t(m_relay->rowAt));
    m_opening.resize(size_t(m_relay->rowAt));
    m_mode = Mode::Rows;
    return feedRows(last);
}

struct RowChunkParser::Run {
    std::string text;
    pugi::xml_document document;
    std::future<bool> parsed; // declared last, so destroyed first: waits for the parse
};

bool RowChunkParser::parseRun(Run& run)
{
    // Comments, CDATA sections and the like are parsed too: a cut that fell inside one leaves
    // it unterminated, which pugixml refuses. Parsed from a copy: should pugixml refuse the run,
    // expat needs the text as it was.
    const unsigned options = pugi::parse_fragment | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute
        | pugi::parse_ws_pcdata | pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration
        | pugi::parse_doctype;
    return bool(run.document.load_buffer(run.text.data(), run.text.size(), options, pugi::encoding_utf8));
}

Status RowChunkParser::feedRows(bool last)
{
    if (const qsizetype end = lastRowEnd(m_pending); end > 0) {
        auto run = std::make_unique<Run>();
        run->text.assign(m_pending, 0, size_t(end));
        m_pending.erase(0, size_t(end));
        // Each run is parsed on a thread of its own while the one before it is handed over here.
        Run* started = run.get();
        run->parsed = std::async(std::launch::async, [started] { return parseRun(*started); });
        std::string refused;
        if (Status s = settle(&refused); !s)
            return s;
        if (!refused.empty()) {
            run->parsed.wait();
            m_pending.insert(0, refused + run->text);
            return toExpat(last);
        }
        m_inFlight = std::move(run);
    }
    if (last || qsizetype(m_pending.size()) > kMaxPending) {
        std::string refused;
        if (Status s = settle(&refused); !s)
            return s;
        m_pending.insert(0, refused);
        return toExpat(last);
    }
    return Status::success();
}

Status RowChunkParser::settle(std::string* refused)
{
    if (!m_inFlight)
        return Status::success();
    const std::unique_ptr<Run> run = std::move(m_inFlight);
    if (!run->parsed.get()) {
        *refused = std::move(run->text);
        return Status::success();
    }
    return replay(run->document);
}

// Hands the parsed run to the handler as expat's callbacks would, without recursion: a run
// may nest deeper than the stack allows.
Status RowChunkParser::replay(const pugi::xml_document& document)
{
    const pugi::xml_node root = document;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            m_attributes.clear();
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                m_attributes.push_back(a.name());
                m_attributes.push_back(a.value());
            }
            m_attributes.push_back(nullptr);
            const std::string_view name = XmlHandler::localName(node.name());
            m_handler.start(name, m_attributes.data());
            if (!m_handler.failure.isEmpty())
                return Status::failure(m_handler.failure);
            if (const pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            }
            m_handler.end(name);
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            const char* text = node.value();
            m_handler.text(text, int(std::strlen(text)));
        } else if (node.type() == pugi::node_declaration || node.type() == pugi::node_doctype) {
            return Status::failure(SheetMessages::damaged()); // as expat finds them here
        }
        if (!m_handler.failure.isEmpty())
            return Status::failure(m_handler.failure);
        // Climb to the next node in document order, closing the elements left behind.
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == root)
                return Status::success();
            m_handler.end(XmlHandler::localName(node.name()));
            if (!m_handler.failure.isEmpty())
                return Status::failure(m_handler.failure);
        }
        node = node.next_sibling();
    }
    return Status::success();
}

Status RowChunkParser::toExpat(bool last)
{
    m_mode = Mode::Expat;
    m_relay = std::make_unique<Relay>(m_handler);
    m_relay->state = Relay::State::Muted;
    m_expat = std::make_unique<ExpatParser>(*m_relay);
    m_relay->parser = m_expat.get();
    if (Status s = m_expat->feed(m_opening.data(), qsizetype(m_opening.size()), false); !s)
        return s;
    m_relay->state = Relay::State::Passing;
    std::string rest;
    rest.swap(m_pending);
    m_opening.clear();
    m_opening.shrink_to_fit();
    return m_expat->feed(rest.data(), qsizetype(rest.size()), last);
}
