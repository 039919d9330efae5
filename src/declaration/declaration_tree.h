#pragma once
// The family's XML writer as the declaration writer and its tree helpers
// call it: one open tree at a time (the family's "temporary base"), built
// node by node and exported through an edition's template.  Thin fronts over
// document::XmlTree and document::exportXml; the by-name functions are IE_INIT,
// IE_ADDNODE, IE_CHILDNODE, IE_ADDELEM, IE_PARENTNODE, IE_NAME, IE_EXPORT
// and IE_DESTROY.

#include <memory>
#include <string>
#include <string_view>

#include "document/xml_tree.h"
#include "rt/background_writer.h"
#include "rt/functions.h"
#include "rt/status.h"
#include "rt/value.h"

namespace declaration {

// Opens a new, empty tree in place of any open one.  The argument (the
// family's size of its temporary base) means nothing to us.  True.
bool beginDeclarationTree(int size = 30);
// Adds a node under the current position.  False without an open tree or
// for a malformed name.
bool addTreeNode(std::string_view name);
// Moves into the node just added.
bool enterLastTreeNode();
// Adds an element with its value; `maxLength` -1 for none.
bool addTreeElement(std::string_view name, const rt::Value& value, int maxLength = -1);
// IE_ADDELEM of a text, taken as it stands.
bool addTreeText(std::string_view name, std::string_view text, int maxLength = -1);
// Moves to the enclosing node.
bool leaveTreeNode();
// The name of the current position ("" at the top or without a tree).
std::string currentTreeNodeName();
// Writes the tree through the template into the target file (both DOS
// paths; a relative template path is taken in the template directory).
// The version text is accepted as the family passes it and not used: the
// edition's schema variant is in the tree (the builders write it).  A
// failure, with no file written, when the template or the tree cannot be
// written.
// `rendered` as document::exportXml gives it: false when the document could not
// be made, true when it could but not be written.
rt::Status exportDeclarationTree(std::string_view templatePath, std::string_view targetPath,
                                 std::string_view version = {}, bool* rendered = nullptr);
// The document IE_EXPORT writes, made in memory: a failure when the tree
// or the template cannot give one.
rt::Result<std::string> renderDeclarationTree(std::string_view templatePath);
// The open tree, taken out of this thread's hands, as a document that a
// writer's thread renders through the template (read here, now); the tree
// is released as IE_DESTROY would and its nodes come back for a later
// IE_INIT once rendered.  A failure, with the tree left open, when the
// template cannot be read.
rt::Result<std::unique_ptr<rt::BackgroundDocument>> handOverDeclarationTree(std::string_view templatePath);
// Whether the template's namespace is a marked placeholder (a file made
// through it cannot be filed); false when the template cannot be read.
bool templateHasPlaceholderNamespace(std::string_view templatePath);
// Releases the tree (its nodes are kept for the next IE_INIT to fill).
void releaseDeclarationTree();

// The open tree, nullptr when none.
document::XmlTree* openXmlTree();

// The host directory that holds the folder "xml" of the templates (the
// installation's data directory).  Unset, a relative template path is taken
// against the current directory.
void setXmlTemplateDir(std::string hostDir);

void registerDeclarationTree(rt::Functions& f);

}  // namespace declaration
