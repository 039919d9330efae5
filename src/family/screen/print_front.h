#pragma once
// The family's text-print device as typed calls (the by-name DEV_ routines
// are thin readers over these).  The run's device variables (`urzadzenie`,
// `dev_ll`, `dev_lp`, `dev_ss`, `rap_file`, `p_eject`) are read by name.

#include <memory>
#include <string>

#include "document/spooler.h"
#include "document/text_template.h"

namespace document {
class PrintDevice;
}

namespace family::screen {

// The print directory (DOS): `kav_wydruki` when the context names one,
// otherwise "WYDRUKI" below `_path_spec`.
std::string printDirectory();
// The spooler: `p_spooler` and `p_drukarka` when the context sets them,
// else SPOOLER and DRUKARKA of the [TORVELA] section of the family's INI
// file; none when neither names one.
document::SpoolerConfig spoolerConfig();

// WYB_URZ: the user picks printer (2), disk file (3) or screen (1); the
// run's device variables are set.  false when the user gives up.
bool chooseDevice();
rt::Status openDevice();
bool deviceLine(const std::string& bytes);
// A page of a text template filled from `cells` (document::PrintDevice::templatePage);
// `tpl` holds the page.
bool devicePage(const std::shared_ptr<const document::TextTemplate>& tpl, const document::TextTemplate::Page& page,
                const rt::Array& cells, const document::TextFillOptions& options);
bool deviceEject();
// Closes the device (the screen device then shows the pages).
rt::Status closeDevice();
// Ends the open print without writing it (document::PrintDevice::abandon):
// a fault or a stop cut it short.
void abandonDevice();
// DEV_OPEN and DEV_CLOSE: openDevice and closeDevice with the family's
// message when they fail; true when they succeed.
bool openDeviceOrSay();
bool closeDeviceOrSay();
const document::PrintDevice* openPrintDevice();
// The open device keeps the print already there (the clerk would not have
// it replaced): nothing given to it is written, so a print on it asks
// nothing (no page to choose, no page again).
bool printDropped();

// RAII: the device a run opens (DEV_OPEN) for a scope, closed (DEV_CLOSE)
// on every way out.  close() is the normal end; a fault or a break leaving
// the scope abandons the print (abandonDevice), without a message of its
// own.
class DeviceScope {
public:
    // `sayFailures`: an open or close that fails tells the family's
    // message (DEV_OPEN, DEV_CLOSE); otherwise only the run's window tells
    // of the print not written.
    explicit DeviceScope(bool sayFailures = true) : sayFailures_(sayFailures) {}
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

    // Opens the device of the run's device variables; false after the
    // message when it cannot be opened.
    bool open();
    // Closes the device this scope opened (nothing when it opened none).
    void close();

private:
    bool sayFailures_;
    bool active_ = false;
};

// KTORA_STRONA: the page chosen (page updated) or 0.
int choosePage(int& page, const std::string& displayTitle, int pages);

}  // namespace family::screen
