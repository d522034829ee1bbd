#pragma once

#include "sheet/ExpatParser.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

// Parses a worksheet part for an XmlHandler several times faster than expat alone. Expat reads
// the part's opening up to the first row; the rows that follow are cut into runs at a row's end
// tag, each run parsed in one go by pugixml and handed to the handler element by element, in
// document order, exactly as expat would. Whatever comes after the last run (the closing tags
// and anything else) goes to a second expat parser that first rereads the opening, so the part
// as a whole is still checked for being well-formed. A run that pugixml will not take (a cut
// that fell inside a comment or CDATA section leaves it unterminated) sends the rest of the
// part to that expat parser too. Each run is parsed on a thread of its own while the handler
// hears the run before it, so parsing and handling share the machine's cores.
class RowChunkParser : public XmlFeed {
public:
    explicit RowChunkParser(XmlHandler& handler);
    ~RowChunkParser() override;

    Status feed(const char* data, qsizetype size, bool last) override;

    // Where a run may end: just past the last row end tag ("</row>", "</x:row>") in text, or 0.
    static qsizetype lastRowEnd(std::string_view text);

private:
    class Relay;
    struct Run;
    enum class Mode { Opening, Rows, Expat };

    Status feedOpening(const char* data, qsizetype size, bool last);
    Status feedRows(bool last);
    Status toExpat(bool last);
    // Hands over the run parsed in the background, or gives back its text when pugixml refused it.
    Status settle(std::string* refused);
    Status replay(const pugi::xml_document& document);
    static bool parseRun(Run& run);

    XmlHandler& m_handler;
    Mode m_mode = Mode::Opening;
    std::unique_ptr<Relay> m_relay;
    std::unique_ptr<ExpatParser> m_expat;
    std::unique_ptr<Run> m_inFlight; // cut and being parsed, not handed over yet
    std::string m_opening; // the part up to its first row
    std::string m_pending; // from the start of a row, not parsed yet
    std::vector<const char*> m_attributes;
};
