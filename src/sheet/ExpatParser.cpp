/*
 * Wraps one expat parser: static callbacks find the object through the parser's user data, pass
 * local names to the XmlHandler, and stop the parse once the handler sets a failure. A document
 * type declaration marks the parse refused and stops it. feed() hands expat the data in pieces and
 * turns the way a parse ended into a Status: refusal as damaged, stop() as success, a handler
 * failure as its message, anything else as damaged.
 */
#include "sheet/ExpatParser.h"

#include "sheet/SheetMessages.h"

#include <expat.h>

ExpatParser::ExpatParser(XmlHandler& handler)
    : m_parser(XML_ParserCreate(nullptr))
    , m_handler(handler)
{
    // A parser that could not be created stays null: feed() reports the reader unavailable and the
    // destructor frees nothing.
    if (!m_parser)
        return;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, onStart, onEnd);
    XML_SetCharacterDataHandler(m_parser, onText);
    XML_SetProcessingInstructionHandler(m_parser, onInstruction);
    XML_SetStartDoctypeDeclHandler(m_parser, onDoctype);
}

ExpatParser::~ExpatParser()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

void ExpatParser::onStart(void* data, const char* name, const char** attributes)
{
    auto* p = static_cast<ExpatParser*>(data);
    // After stop() no further event reaches the handler.
    if (p->m_stopped)
        return;
    p->m_handler.start(XmlHandler::localName(name), attributes);
    if (!p->m_handler.failure.isEmpty())
        XML_StopParser(p->m_parser, XML_FALSE);
}

void ExpatParser::onEnd(void* data, const char* name)
{
    auto* p = static_cast<ExpatParser*>(data);
    if (p->m_stopped)
        return; // expat still reports the end of an empty element it was stopped in
    p->m_handler.end(XmlHandler::localName(name));
    if (!p->m_handler.failure.isEmpty())
        XML_StopParser(p->m_parser, XML_FALSE);
}

void ExpatParser::onText(void* data, const char* s, int len)
{
    auto* p = static_cast<ExpatParser*>(data);
    if (!p->m_stopped)
        p->m_handler.text(s, len);
}

void ExpatParser::onInstruction(void* data, const char* target, const char* content)
{
    auto* p = static_cast<ExpatParser*>(data);
    if (p->m_stopped)
        return;
    p->m_handler.instruction(target, content ? std::string_view(content) : std::string_view());
    if (!p->m_handler.failure.isEmpty())
        XML_StopParser(p->m_parser, XML_FALSE);
}

void ExpatParser::onDoctype(void* data, const char*, const char*, const char*, int)
{
    auto* p = static_cast<ExpatParser*>(data);
    // Refused even after stop(), so a doctype always fails the feed.
    p->m_refused = true;
    XML_StopParser(p->m_parser, XML_FALSE);
}

void ExpatParser::stop()
{
    m_stopped = true;
    // XML_FALSE makes the stop final, with no resuming.
    XML_StopParser(m_parser, XML_FALSE);
}

qint64 ExpatParser::byteIndex() const
{
    return qint64(XML_GetCurrentByteIndex(m_parser));
}

Status ExpatParser::feed(const char* data, qsizetype size, bool last)
{
    if (!m_parser)
        return Status::failure(SheetMessages::readerUnavailable());
    if (m_stopped)
        return Status::success();
    // XML_Parse takes an int length, so data goes in pieces of at most 1 GiB: 3 GiB gives three
    // calls.
    constexpr qsizetype kMaxPiece = qsizetype(1) << 30;
    do {
        const int piece = int(std::min(size, kMaxPiece));
        // Only the last piece of the last feed tells expat the document ends.
        const bool final = last && piece == size;
        if (XML_Parse(m_parser, data, piece, final) != XML_STATUS_OK) {
            // A stopped parse also makes XML_Parse fail, so refusal is checked first, then stop(),
            // before the handler's message.
            if (m_refused)
                return Status::failure(SheetMessages::damaged());
            if (m_stopped)
                return Status::success();
            return Status::failure(!m_handler.failure.isEmpty() ? m_handler.failure : SheetMessages::damaged());
        }
        data += piece;
        size -= piece;
    } while (size > 0);
    if (m_refused)
        return Status::failure(SheetMessages::damaged());
    return Status::success();
}
