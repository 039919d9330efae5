#pragma once
// EDP4R_nn, of every row of `kEditions`: the content of the PIT-4R electronic declaration
// from the run's box vector `dane`, its office code and, in edition 05, its
// justification (RunContext), added to the tree the declaration writer has
// opened.

#include <string>

#include "forms/pit4r/pit4r_edition_table.h"

namespace forms::pit4r {

// True when every node and element was added and every node left again;
// false after the first failure (shown by the step that failed).
bool buildDeclaration(const Pit4rEdition& edition, const std::string& formType);

}  // namespace forms::pit4r
