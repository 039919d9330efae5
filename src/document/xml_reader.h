#pragma once
// The program's one XML parser: libxml2's streaming reader over a document
// in memory.  vevevez writes its XML itself (xml_export.h) and reads XML
// only to learn whose an e-declaration already in a folder is
// (file_payer.h), so the reader is kept to the document's own text:
//  - no network, no DTD loaded, no entity of a DTD substituted, no other
//    file included;
//  - a DOCTYPE or an entity reference (other than the five of XML and
//    character references) makes the document unread;
//  - the document is read to its end, and any error libxml2 reports (a
//    namespace's too) makes it unread: a file that is not well-formed has
//    no payer to read;
//  - nothing libxml2 would say of a fault is printed: it would land on the
//    clerk's screen.
// The document is UTF-8 unless its declaration names another encoding;
// what the visitor is told is UTF-8.

#include <string_view>

namespace document {

// Starts libxml2: once, on the main thread, before any other thread
// starts, as its own start is not safe to run on two threads at once.
void startXmlReader();

// What a document holds, in document order.  A depth is 0 for the root.
class XmlVisitor {
public:
    virtual ~XmlVisitor() = default;
    // An element begins: its name as written, with any prefix.  An empty
    // element (<a/>) ends right after.
    virtual void element(std::string_view name, int depth) = 0;
    // Character data within the root, text and CDATA alike, its references
    // resolved and its line ends made line feeds.
    virtual void text(std::string_view utf8) = 0;
    // The element that began at `depth` ends.
    virtual void end(int depth) = 0;
};

// Reads the whole document and tells the visitor what it holds; false when
// it is unread for any reason above (the visitor may have been told a part
// of it by then).
bool readXml(std::string_view xml, XmlVisitor& visitor);

}  // namespace document
