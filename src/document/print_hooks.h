#pragma once
// Where the dialogs of printing plug in.
//
// The device choice (the family's WYB_URZ) and the page chooser
// (KTORA_STRONA) are windows of the screen layer; the print code only needs
// their answers.  The screen side installs a chooser here; without one
// (headless runs, tests) the fronts take the defaults documented below.

#include <functional>
#include <optional>
#include <string_view>

#include "document/print_device.h"

namespace document {

// What the device choice settles for a run.
struct DeviceChoice {
    int urzadzenie = 1;      // the family's device number; 2 and 3 switch the emphasis strings on
    PrintSettings settings;  // dev_ll, dev_lp, dev_ss and the spooler
};

// Asks for the device; nullopt when the user gives up.  Without a chooser
// the default DeviceChoice is taken.
using DeviceChooser = std::function<std::optional<DeviceChoice>()>;

// Asks which page of a form to print: `current` is the page offered first,
// `pages` how many there are.  0 when the user gives up, else the page.
// Without a chooser every page is printed.
using PageChooser = std::function<int(std::string_view title, int current, int pages)>;

void setDeviceChooser(DeviceChooser chooser);
const DeviceChooser& deviceChooser();
void setPageChooser(PageChooser chooser);
const PageChooser& pageChooser();

}  // namespace document
