#pragma once
// The tree of one electronic declaration, as a form edition's builder adds it
// node by node.
//
// The builder never sees XML: it adds nodes and elements under a current
// position and moves in and out, the way the family's writer has always been
// driven.  Names and values arrive as stored texts (code page 852); the tree
// keeps them so and only the exporter (xml_export.h) turns them into UTF-8
// and escapes them, once.
//
// Two habits of the builders shape what the tree accepts:
//  - a name may carry attribute text after a blank (`NrId poz="P_12"`): the
//    element is NrId with the attribute poz; this is taken apart here;
//  - a value may carry the rest of a start tag before its content
//    (`kodSystemowy="PIT-11 (25)" kodPodatku="PIT">PIT-11`): the exporter
//    takes it apart into real attributes, but only for the elements that the
//    template names, so that a user's text never becomes attributes.
// Nothing reaches the file unescaped.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/value.h"

namespace document {

struct XmlAttr {
    std::string name;   // ASCII XML name
    std::string value;  // code page 852
    friend bool operator==(const XmlAttr&, const XmlAttr&) = default;
};

// What an element holds: a text as stored, or a number the exporter writes
// in the form the element needs.
struct XmlContent {
    enum class Kind { Text, Number } kind = Kind::Text;
    std::string text;   // code page 852 (Text)
    double number = 0;  // (Number)
};

// A name as a builder gives it, taken apart: the tag and the attributes.
// Names are kept once for the whole process (a builder writes the same
// few hundred names for every declaration) and never changed once made,
// so a tree handed to another thread reads them as they are.
struct XmlName {
    std::string from;  // the name as the builder gave it
    std::string tag;   // the element's name without attributes
    std::vector<XmlAttr> attrs;
};

struct XmlNode {
    // The element's name without attributes, and its attributes.
    const std::string& tag() const { return name->tag; }
    const std::vector<XmlAttr>& attrs() const { return name->attrs; }

    // The node's name: one kept for the process, or `ownName` when no more
    // names are kept.  Never null once the node is in a tree.
    const XmlName* name = nullptr;
    XmlName ownName;
    bool isElement = false;  // an element (a value) rather than a node
    XmlContent content;      // elements only
    int maxLength = -1;      // as the builder passed it; -1 none
    XmlNode* parent = nullptr;
    std::vector<XmlNode*> children;  // the tree's own
};

// Splits a name that may carry attribute text; nullopt when the name or the
// attribute text is not well formed.
struct ParsedName {
    std::string tag;
    std::vector<XmlAttr> attrs;
};
std::optional<ParsedName> parseXmlName(std::string_view name852);
// The same into a node's own tag and attributes (their room kept); false
// when the name is not well formed.
bool parseXmlNameInto(std::string_view name852, std::string& tag, std::vector<XmlAttr>& attrs);

// Splits a value that carries the rest of a start tag (attributes, ">",
// content).  nullopt when the text does not begin with well-formed
// attributes closed by ">": such a text is plain content.
struct ParsedValue {
    std::vector<XmlAttr> attrs;
    std::string content;
};
std::optional<ParsedValue> parseAttributeValue(std::string_view value852);

// Whether a stored text can be written in an XML 1.0 document (no control
// characters other than tab, line feed and carriage return).
bool xmlWritable(std::string_view text852);

class XmlTree {
public:
    XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    // Adds a node under the current position; the position stays.  False
    // for a name that is no XML name.
    bool addNode(std::string_view name852);
    // Moves into the node added last; false when the last addition was not
    // a node (or nothing was added since the last move).
    bool childNode();
    // Adds an element with its value under the current position.  Texts,
    // numbers, dates (written yyyy-mm-dd), logicals and nil (empty) are
    // accepted; arrays and blocks, malformed names and texts that no XML
    // document can hold are refused.  The maximum length is kept with the
    // element but does not cut the value: the builders rely on long values
    // (the form code with its attributes) being written whole.
    bool addElement(std::string_view name852, const rt::Value& value, int maxLength = -1);
    // The same for a text, taken as it stands (no value made for it).
    bool addText(std::string_view name852, std::string_view text852, int maxLength = -1);
    // The same for a number (no value made for it).
    bool addNumber(std::string_view name852, double number, int maxLength = -1);
    // Moves to the enclosing node; false at the top.
    bool parentNode();
    // The name of the current position ("" at the top).
    std::string currentName() const;
    bool atTop() const { return path_.empty(); }

    // The top of the tree: its children are what the builder added first.
    // The nodes are made here from the steps the builder took (see below),
    // on the thread that reads the tree.
    const XmlNode& top() const;

    // Empties the tree for the next declaration.  Its steps, texts and
    // nodes are kept and made again, with the room they had: a run that
    // builds a declaration per employee allocates next to nothing.
    void clear();

private:
    // What a builder adds is kept as its steps, checked as they come (a
    // step the tree refuses leaves no trace), each name taken apart once;
    // the nodes are made from them when the tree is first read.  So the
    // builder's thread only writes a short record a step, and the nodes
    // are made by the thread that writes the document.
    enum class StepKind : unsigned char { Node, Child, Parent, Text, Number };
    struct Step {
        StepKind kind = StepKind::Node;
        bool ownName = false;  // `name` is one of ownNames_
        int maxLength = -1;
        const XmlName* name = nullptr;      // Node, Text, Number
        size_t textAt = 0, textLength = 0;  // Text: in texts_
        double number = 0;                  // Number
    };
    // The name of step `at` (kept from its use before when the same);
    // nullptr when it is no well-formed name.
    const XmlName* nameFor(size_t at, std::string_view name852, bool& own);
    // The next step, with its name; false (and no step) when the name is
    // refused.
    Step* addStep(StepKind kind, std::string_view name852, int maxLength);
    // An element's text step.
    bool addTextStep(std::string_view name852, std::string_view text852, int maxLength);

    // A node made empty: one kept from before, or a new one.
    XmlNode& newNode() const;
    // Puts the named element, its content already set, under the current
    // position of the nodes being made.
    void placeElement(XmlNode& node) const;
    // Makes the nodes of the steps not made yet.
    void build() const;

    std::vector<Step> steps_;           // kept beyond stepCount_, with their names
    size_t stepCount_ = 0;              // steps taken since the tree was emptied
    std::string texts_;                 // the elements' texts, one after another
    std::vector<const XmlName*> path_;  // the nodes the position is in
    bool lastWasNode_ = false;          // whether childNode may go in
    size_t lastNodeStep_ = 0;
    std::deque<XmlName> ownNames_;  // names past the ones kept for the process

    // The nodes, made from the steps when read.
    mutable XmlNode top_;
    mutable XmlNode* current_ = &top_;
    mutable XmlNode* lastNode_ = nullptr;
    mutable std::vector<std::unique_ptr<XmlNode>> nodes_;  // every node but the top
    mutable size_t used_ = 0;                              // of nodes_, in the tree now
    mutable size_t built_ = 0;                             // steps made into nodes
};

}  // namespace document
