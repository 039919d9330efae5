#pragma once
// Whose declaration a file already there is: the payer of an e-declaration
// (its Podmiot1) or of an official form's PDF copy (the subject this
// program writes into the copy's document information).  One person
// employed by two enterprises has one file name in a shared folder for
// both, so a run about to replace such a file tells the clerk when the
// file is another payer's.
//
// This file holds the payer: which elements and which subject name him,
// and when two are another's.  The files are read by the program's XML
// reader (xml_reader.h) and by the reader of a form PDF's subject
// (form_pdf_subject.h).  Neither fails a run: a file that cannot be read,
// does not parse or names no payer gives nothing, and the caller goes on as
// for any file there.

#include <optional>
#include <string>
#include <string_view>

#include "document/xml_tree.h"

namespace document {

// A payer as a file names it: the NIP, the PESEL (of a payer who is a
// person), each as its digits (blank when the file has none), and the name
// where the file has one (code page 852, display form).
struct FilePayer {
    std::string nip, pesel;
    std::string name;
};

// Whether `there` is another payer than `ours`: they share a kind of
// identifier that differs in its digits.  Two payers without a common kind
// cannot be told apart: not another.
bool anotherPayer(const FilePayer& there, const FilePayer& ours);

// The payer of an e-declaration's text (UTF-8 unless its declaration names
// another encoding): the first NIP and PESEL within Podmiot1, whatever the
// namespace prefix (the editions' layouts differ), its PelnaNazwa, or
// ImiePierwsze and Nazwisko.  Nothing when the XML reader leaves the text
// unread or its Podmiot1 carries no identifier.
std::optional<FilePayer> readDeclarationPayer(std::string_view xml);
// The same of a declaration's tree as the builder left it.
std::optional<FilePayer> treeDeclarationPayer(const XmlNode& top);

// The payer's identifier as the clerk reads it: "NIP 5260250274", or
// "PESEL ..." for a payer named by a PESEL alone; empty for none.
std::string payerIdentifier(const FilePayer& payer);

// The document-information subject that names a form's payer ("Pl`atnik:
// NIP 5260250274, name" with its Polish letters), in code page 852.  Empty
// for a payer with no identifier.
std::string formCopySubject(const FilePayer& payer);
// The payer a PDF names in its document information's subject as
// formCopySubject writes it; nothing for a file that is not such a PDF.
std::optional<FilePayer> readFormCopyPayer(std::string_view pdf);

// The payer of the file at the host path: an e-declaration (".xml") or a
// PDF copy (".pdf"), read whole up to a few megabytes; nothing when it
// cannot be read or names none.
std::optional<FilePayer> payerOfFile(const std::string& hostPath);

}  // namespace document
