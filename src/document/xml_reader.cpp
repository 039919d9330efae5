#include "document/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

namespace document {
namespace {

// NOERROR and NOWARNING keep the parser's own reports from its context's
// printing handlers; NONET keeps it off the network.  Never NOENT, DTDLOAD,
// DTDATTR, DTDVALID, XINCLUDE, HUGE or RECOVER: each would read more than
// the document's own text, or take a document that is not well-formed.
constexpr int kReadOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// What libxml2 reports on this thread while a document is read: noted, and
// never printed.  Its encoders report without a parser context, to the
// thread's handlers, and the push parser writes some faults straight to
// the generic one, so both are this object's for as long as it lives.
class QuietErrors {
public:
    QuietErrors()
        : structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext),
          generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(this, &QuietErrors::reported);
        xmlSetGenericErrorFunc(this, &QuietErrors::said);
    }
    ~QuietErrors() {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

    bool any() const { return error_; }

private:
    static void reported(void* self, xmlErrorPtr error) {
        if (!error || error->level >= XML_ERR_ERROR) static_cast<QuietErrors*>(self)->error_ = true;
    }
    static void said(void* self, const char*, ...) { static_cast<QuietErrors*>(self)->error_ = true; }

    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    bool error_ = false;
};

std::string_view text(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

}  // namespace

void startXmlReader() { xmlInitParser(); }

bool readXml(std::string_view xml, XmlVisitor& visitor) {
    if (xml.size() > static_cast<size_t>(INT_MAX)) return false;
    QuietErrors errors;
    const std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
        xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, kReadOptions),
        &xmlFreeTextReader);
    if (!reader) return false;
    xmlTextReaderPtr r = reader.get();
    int read = 0;
    while (!errors.any() && (read = xmlTextReaderRead(r)) == 1) {
        const int depth = xmlTextReaderDepth(r);
        switch (xmlTextReaderNodeType(r)) {
            case XML_READER_TYPE_ELEMENT:
                visitor.element(text(xmlTextReaderConstName(r)), depth);
                if (xmlTextReaderIsEmptyElement(r) == 1) visitor.end(depth);
                break;
            case XML_READER_TYPE_END_ELEMENT: visitor.end(depth); break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: visitor.text(text(xmlTextReaderConstValue(r))); break;
            case XML_READER_TYPE_DOCUMENT_TYPE:
            case XML_READER_TYPE_ENTITY_REFERENCE: return false;
            default: break;  // comments, processing instructions
        }
    }
    return read == 0 && !errors.any();
}

}  // namespace document
