/*
 * Works out which expected-output files below tests/forms/data the tests read, and what the file
 * of a form's newest edition is called. Fixed names are listed by hand; the newest editions' names
 * are put together from kNewestFiles and the highest number in everyEditionRow(), so a new row
 * moves the name on by itself. Both the set and newerExpectedFile() get that name from
 * newestExpectedName(), so they cannot disagree about it.
 */
#include "expected_files.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "edition_rows.h"
#include "support/editions.h"

namespace formtest {

namespace {

// The newest edition's expected output of a form's tests: `stem`, the
// edition's number in two digits, `suffix`.
struct NewestFile {
    const char* folder;
    const char* form;  // as EditionRow::form names it
    const char* stem;
    const char* suffix;
};
// One row per folder: newestFileOf() stops at the first match, so a second row for a folder would
// never supply a name.
const NewestFile kNewestFiles[] = {
    {"pit11", "PIT-11", "kowalski_", ".xml"},        // pit11_output_test.cpp
    {"pit40", "PIT-40", "kowalski_", "_page2.txt"},  // pit40_run_test.cpp
    {"pit4r", "PIT-4R", "kompleks_", ".xml"},        // pit4r_run_test.cpp
    {"pit8ar", "PIT-8AR", "kompleks_", ".xml"},      // pit8ar_run_test.cpp
};

// Takes the maximum, so the result does not depend on the order of the rows.
int newestNumber(const std::string& form) {
    int newest = -1;
    for (const EditionRow& r : everyEditionRow())
        if (r.form == form) newest = std::max(newest, r.number);
    // Still -1 only when no row has this form, as when a form in kNewestFiles is misspelt;
    // throwing keeps that number out of a file name.
    if (newest < 0) throw std::logic_error("no edition row of " + form);
    return newest;
}

const NewestFile& newestFileOf(const std::string& folder) {
    for (const NewestFile& f : kNewestFiles)
        if (folder == f.folder) return f;
    throw std::logic_error("no newest edition's expected file in tests/forms/data/" + folder);
}

}  // namespace

const std::set<std::string>& filesTheTestsRead() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::set<std::string> files = [] {
        std::set<std::string> read = {
            // An older edition's own, read by its edition's test.
            "pit11/builder_25.xml",
            "pit11/builder_26.xml",  // pit11_builder_test.cpp
            "pit11/kowalski_19.xml",
            "pit11/kowalski_21.xml",  // pit11_edition20_test.cpp
            "pit11/kowalski_22.xml",  // pit11_edition22_test.cpp
            "pit11/kowalski_23.xml",
            "pit11/kowalski_24.xml",  // pit11_edition23_test.cpp
            "pit40/kowalski_20.xml",  // pit40_run_test.cpp
            "pit4r/kompleks_05.xml",
            "pit4r/kompleks_05_page1.txt",
            "pit8ar/kompleks_03.xml",
            "pit8ar/kompleks_03_page1.txt",
            "pit8ar/kompleks_05_page4.txt",
            "pit8ar/kompleks_07.xml",
            "pit8c/Kowalski_PIT-8C.xml",     // pit8c_run_test.cpp, edition 07
            "pit8c/Kowalski_PIT-8C_08.xml",  // pit8c_editions_test.cpp
            // The text templates the PIT-4 and PIT-2 runs print by
            // (pit4_run_test.cpp, pit2_run_test.cpp).
            "pit4/B6.txt",
            "pit4/U6.txt",
        };
        for (const NewestFile& f : kNewestFiles)
            read.insert(std::string(f.folder) + "/" + newestExpectedName(f.folder));
        return read;
    }();
    return files;
}

std::string newestExpectedName(const std::string& folder) {
    const NewestFile& f = newestFileOf(folder);
    return f.stem + support::twoDigits(newestNumber(f.form)) + f.suffix;
}

std::optional<NewerFile> newerExpectedFile(const std::string& folder, const std::string& name) {
    for (const NewestFile& f : kNewestFiles) {
        const std::string stem = f.stem, suffix = f.suffix;
        // The length is tested first: it leaves at least one character between stem and suffix,
        // and keeps the unsigned subtraction in compare() from wrapping on a short name.
        if (folder != f.folder || name.size() <= stem.size() + suffix.size() || name.rfind(stem, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // With "kowalski_25.xml" in pit11, 15 characters less 9 and 4 leave "25".
        const std::string number = name.substr(stem.size(), name.size() - stem.size() - suffix.size());
        const bool digits = number.size() == 2 &&
                            std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
        // The newest edition's own file has no successor and ends in nullopt.
        if (digits && name != newestExpectedName(folder))
            return NewerFile{f.form, support::twoDigits(newestNumber(f.form)), newestExpectedName(folder)};
    }
    return std::nullopt;
}

}  // namespace formtest
