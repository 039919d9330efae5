#pragma once
// The editor's screens keep the status line they found: each scope puts
// back the line it replaced, on every way out.

#include "family/screen/status_line.h"

namespace algorithms::editor {

// One of the family's numbered status lines (0: a blank line) while the
// scope lives.
class StatusShown {
public:
    explicit StatusShown(int number) { family::screen::showStatus(family::screen::numberedStatusText(number)); }
    ~StatusShown() { family::screen::restoreStatus(); }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;
};

}  // namespace algorithms::editor
