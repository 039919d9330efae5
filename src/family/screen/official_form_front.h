#pragma once
// The family's official-form printer DRUKUJ_DEKLARACJE: by name for every
// form's run (reading the run's box vector `dane`), and as a typed call for
// the runs written here.  A thin front over document::printOfficialForm: the
// print directory, the spooler and the layouts' folder come from the family.

#include <optional>
#include <string>

#include "rt/atomic_file.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace family::screen {

// The host folder of the official-form layouts (data/forms by default).
void setFormLayoutDir(std::string hostDir);
const std::string& formLayoutDir();

// Prints the official form `code` from `cells` (stored notation: texts are
// shown in display form); 0 when printed, document::OfficialFormResult otherwise.
// `pdfCopyDos` is the DOS path of a PDF copy; nullopt for none;
// `subject` (display form) the PDF's subject (document::FormRenderOptions).  A failure
// is shown in a message box; so is where the file was kept when no spooler
// is configured.
// `copyCondition` says what the copy may replace as it takes its name.
int printDeclaration(const std::string& code, const std::string& storedTitle, const rt::Array& cells,
                     const std::optional<std::string>& pdfCopyDos = std::nullopt, const std::string& subject = {},
                     const rt::TargetCondition& copyCondition = {});

// For a run that prints the form `code` once, after its walk: its blank
// is drawn on another core while the walk goes on.
void prepareDeclaration(const std::string& code);

// The forms printed during a run's walk are drawn on the machine's other
// cores while the walk goes on: this waits for them, writes them in the
// order printed (spooled and copied) and shows each that failed.  The walk
// calls it before it puts its files on disk.
void finishOfficialForms();

// DRUKUJ_DEKLARACJE(code, -, title, -, -, -, -, -, flag [, -, pdf path or false, -]).
void registerOfficialForm(rt::Functions& f);

}  // namespace family::screen
