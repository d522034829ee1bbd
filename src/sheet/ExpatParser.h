#pragma once

#include "base/Status.h"
#include "sheet/XlsxPackage.h"

struct XML_ParserStruct;

// One expat parser that hands the elements of a part to an XmlHandler. A document type
// declaration is refused: a workbook never has one, and entity declarations are how XML
// bombs work.
class ExpatParser : public XmlFeed {
public:
    explicit ExpatParser(XmlHandler& handler);
    ~ExpatParser() override;
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;

    // Fails with the handler's message, or as damaged when the text is not well-formed.
    Status feed(const char* data, qsizetype size, bool last) override;
    // Called from one of the handler's callbacks: ends the parse there. The feed that is
    // running then succeeds and later feeds are ignored.
    void stop();
    bool stopped() const { return m_stopped; }
    // Where the event being handled starts, counted in bytes from the first one fed.
    qint64 byteIndex() const;

private:
    static void onStart(void* data, const char* name, const char** attributes);
    static void onEnd(void* data, const char* name);
    static void onText(void* data, const char* s, int len);
    static void onInstruction(void* data, const char* target, const char*);
    static void onDoctype(void* data, const char*, const char*, const char*, int);

    XML_ParserStruct* m_parser = nullptr;
    XmlHandler& m_handler;
    bool m_refused = false;
    bool m_stopped = false;
};
