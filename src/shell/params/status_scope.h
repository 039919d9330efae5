#pragma once
// The status line of a screen: every line it shows is put back when the
// screen closes, however many times it changed the line on the way.

#include "family/screen/status_line.h"

namespace shell::params {

class StatusScope {
public:
    StatusScope() = default;
    ~StatusScope() {
        for (; shown_ > 0; --shown_) family::screen::restoreStatus();
    }
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;

    // One of the family's numbered status lines.
    void show(int number) {
        family::screen::showStatus(family::screen::numberedStatusText(number));
        ++shown_;
    }

private:
    int shown_ = 0;
};

}  // namespace shell::params
