#pragma once
// The files below tests/forms/data that the tests read: an older
// edition's own expected outputs, named for good, the text templates the
// PIT-4 and PIT-2 runs print by, and the newest edition's expected
// outputs, named from its row ("kompleks_" and the newest PIT-4R's
// number), so that an edition added takes the name over and the file of
// the one before it, which no test reads any longer, fails
// EditionRows.NoFileOfTheTestsDataIsLeftUnread by its name.

#include <optional>
#include <set>
#include <string>

namespace formtest {

// Every file the tests read, "<folder>/<name>" ("pit4r/kompleks_05.xml");
// expectedFile refuses to read another.
const std::set<std::string>& filesTheTestsRead();

// The expected output of the newest edition of the form whose folder is
// `folder`, which that form's tests compare with ("pit4r":
// "kompleks_12.xml" while 12 is the newest PIT-4R).
std::string newestExpectedName(const std::string& folder);

// Where `name`, a file of `folder`, is named as the newest edition's
// expected output but for another edition (left by an edition added:
// "kompleks_11.xml" beside 12), the file the tests read in its place.
struct NewerFile {
    std::string form;    // "PIT-4R"
    std::string number;  // its newest edition, "12"
    std::string name;    // "kompleks_12.xml"
};
std::optional<NewerFile> newerExpectedFile(const std::string& folder, const std::string& name);

}  // namespace formtest
