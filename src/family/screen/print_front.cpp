// The family's text-print device, by name: the device choice WYB_URZ, the
// device routines DEV_OPEN, DEV_LINIA, DEV_EJECT, DEV_CLOSE, and the page
// chooser KTORA_STRONA.  The pages go through the print device of the
// output layer into a file of the print directory named from `rap_file`.

#include "family/screen/print_front.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "document/print_device.h"
#include "document/run_files.h"
#include "family/context.h"
#include "family/screen/args.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/file_replacement.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/text_viewer.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/ui/box_text.h"

namespace family::screen {

namespace fs = std::filesystem;

namespace {

struct State {
    std::unique_ptr<document::PrintDevice> dev;
    int kind = 0;  // urzadzenie of the open device
};

// Never destroyed: a program that ends in the middle of a print (its key
// script ran out, a fault) leaves the device's temporary file behind for
// the next start to remove, rather than putting a half print under the
// target's name from a static destructor.
State& state() {
    static State* s = new State;
    return *s;
}

rt::Value var(const char* name) {
    rt::Value* v = rt::vars().find(name);
    return v ? *v : rt::Value();
}

std::string textVar(const char* name) {
    rt::Value v = var(name);
    return v.isText() ? v.asText() : std::string();
}

// Assigns a variable the run declared; creates none of its own.
void setVisible(const char* name, rt::Value v) {
    if (rt::Value* p = rt::vars().find(name)) *p = std::move(v);
}

// Several forms print under one file name (the PIT-4R and the PIT-4 both
// "PIT-4.prn", the PIT-40 and the PIT-2 "rozlicz.prn", every PIT-11 edition
// "PIT11.prn"): a print already there, not written by this run, is
// replaced only when the clerk says so.  Asked once a run, before its
// first such print; "Nie" keeps it (and every other such print of the run).
bool replacePrint(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    document::RunFiles* run = document::RunFiles::current();
    if (run && run->wrote(file.native())) return true;
    if (run && run->printReplace) return *run->printReplace;
    std::vector<std::string> comment{disp("W katalogu wydruko`w jest jux` plik"), file.filename().string(),
                                     disp("zapisany przez inny wzo`r lub wczes`niejsze wykonanie.")};
    if (const std::string note = ReplaceQuestionNote::shown(); !note.empty()) comment.push_back(note);
    comment.push_back(disp("Tak: zasta`pi go i kolejne takie pliki w tym wykonaniu;"));
    comment.push_back(disp("Nie: zostawi je, a tych wydruko`w nie zapisze."));
    const bool replace = decide(false, disp("Czy zasta`pic` istnieja`cy wydruk ?"), comment);
    if (run) run->printReplace = replace;
    return replace;
}

}  // namespace

std::string printDirectory() {
    std::string dir = rt::trim(textVar("kav_wydruki"));
    if (dir.empty()) {
        std::string spec = rt::trim(textVar("_path_spec"));
        dir = rt::Path::join(spec, "WYDRUKI");
    }
    return dir;
}

document::SpoolerConfig spoolerConfig() {
    document::SpoolerConfig c;
    c.command = rt::trim(textVar("p_spooler"));
    c.printer = rt::trim(textVar("p_drukarka"));
    if (!c.command.empty()) return c;
    // The family's configuration: [TORVELA] SPOOLER and DRUKARKA of its INI
    // file, read when the device opens so that a change needs no restart.
    try {
        std::ifstream in(rt::Path::toHost(kIniFile), std::ios::binary);
        if (!in) return c;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        IniData ini;
        int bad = 0;
        if (!parseIni(text, ini, bad)) return c;
        auto sec = ini.find("TORVELA");
        if (sec == ini.end()) return c;
        if (auto it = sec->second.find("SPOOLER"); it != sec->second.end()) c.command = rt::trim(it->second);
        if (auto it = sec->second.find("DRUKARKA"); it != sec->second.end()) c.printer = rt::trim(it->second);
    } catch (const rt::Error&) {
        // no drive C: mapped: no configuration, no spooler
    }
    return c;
}

bool chooseDevice() {
    int k = choose(disp("Wybierz urza`dzenie wydruku"), {"Drukarka", "Plik dyskowy", "Ekran"}, 1);
    if (k == 0) return false;
    // 2 printer, 3 disk file: both carry the printer's emphasis sequences;
    // 1 the screen, which shows the plain text.
    int kind = (k == 1) ? 2 : (k == 2) ? 3 : 1;
    setVisible("urzadzenie", rt::Value(kind));
    rt::Value wide = var("p_10_cali");
    setVisible("dev_lp", rt::Value((wide.isLogical() && wide.asBool()) ? 136 : 80));
    setVisible("dev_ll", rt::Value(kind == 1 ? 0 : 66));
    setVisible("dev_ss", rt::Value(std::string("\f")));
    return true;
}

rt::Status openDevice() {
    State& s = state();
    if (s.dev) s.dev->close();
    s.dev.reset();
    document::PrintSettings ps;
    rt::Value ll = var("dev_ll"), lp = var("dev_lp"), ss = var("dev_ss"), ej = var("p_eject"), kind = var("urzadzenie");
    ps.pageLength = ll.isNumber() ? static_cast<int>(ll.asNum()) : 0;
    ps.pageWidth = lp.isNumber() ? static_cast<int>(lp.asNum()) : 80;
    if (ss.isText()) ps.pageEnd = ss.asText();
    ps.ejectAtClose = ej.isLogical() && ej.asBool();
    s.kind = kind.isNumber() ? static_cast<int>(kind.asNum()) : 0;
    ps.forPrinter = s.kind == 2;
    if (ps.forPrinter) ps.spooler = spoolerConfig();
    std::string host;
    try {
        host = rt::Path::toHost(printDirectory());
    } catch (const rt::Error& e) {
        return rt::Status::fail(e.what());
    }
    std::error_code ec;
    fs::create_directories(host, ec);
    std::string rap = textVar("rap_file");
    auto dev = document::PrintDevice::open(host, rap, ps,
                                           !replacePrint(fs::path(host) / document::PrintDevice::fileName(rap)));
    if (!dev) return dev.status();
    s.dev = std::move(dev).value();
    return {};
}

bool deviceLine(const std::string& bytes) { return state().dev && state().dev->line(bytes); }
bool devicePage(const std::shared_ptr<const document::TextTemplate>& tpl, const document::TextTemplate::Page& page,
                const rt::Array& cells, const document::TextFillOptions& options) {
    if (!state().dev) return false;
    // Whose page it is: he is without it when the print cannot be written.
    document::notePrintedPage();
    return state().dev->templatePage(tpl, page, cells, options);
}
bool deviceEject() { return state().dev && state().dev->eject(); }

rt::Status closeDevice() {
    State& s = state();
    if (!s.dev) return {};
    rt::Status ok = s.dev->close();
    fs::path file = s.dev->path();
    int kind = s.kind;
    const bool written = s.dev->written();
    s.dev.reset();
    // A print that kept the file there, or was not written, has nothing of
    // its own to show.
    if (written && kind == 1) {
        std::ifstream in(file, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        showText(all, disp("Podgla`d wydruku"));
    }
    return ok;
}

void abandonDevice() {
    State& s = state();
    if (!s.dev) return;
    s.dev->abandon();
    s.dev.reset();
}

const document::PrintDevice* openPrintDevice() { return state().dev.get(); }

bool printDropped() { return state().dev && state().dev->keepsExisting(); }

namespace {
// A failure of the print file: its path cut from its start, so that the
// file's name shows.
void sayFailure(const std::string& what, const rt::Status& why) {
    std::vector<std::string> lines{what};
    for (auto& l : ui::failureLines(why.message())) lines.push_back(std::move(l));
    message(lines, true, 0, 0, 37);
}
}  // namespace

bool openDeviceOrSay() {
    rt::Status ok = openDevice();
    if (!ok) sayFailure(disp("Nie mox`na otworzyc` urza`dzenia wydruku."), ok);
    return ok.isOk();
}

bool closeDeviceOrSay() {
    rt::Status ok = closeDevice();
    // The file refused by the system, or the spooler refusing a file
    // that was written.
    if (!ok)
        sayFailure(
            disp(ok.errorNumber() != 0 ? "Wydruk nie zostal` zapisany." : "Wydruk nie zostal` przekazany do drukarki."),
            ok);
    return ok.isOk();
}

DeviceScope::~DeviceScope() {
    if (!active_) return;
    // Only a fault or a break on its way up gets here: it is reported
    // above, the print it cut short is not written, and a destructor must
    // not throw.
    try {
        abandonDevice();
    } catch (...) {}
}

bool DeviceScope::open() {
    // The scope closes the device even when the open failed, as DEV_CLOSE
    // after a failed DEV_OPEN does (there is then nothing to close).
    active_ = true;
    return sayFailures_ ? openDeviceOrSay() : openDevice().isOk();
}

void DeviceScope::close() {
    if (!active_) return;
    active_ = false;
    if (sayFailures_) closeDeviceOrSay();
    else closeDevice();
}

int choosePage(int& page, const std::string& displayTitle, int pages) {
    if (pages < 1) pages = 1;
    std::vector<std::string> options;
    for (int i = 1; i <= pages && i <= 9; ++i) options.push_back("Strona " + std::to_string(i));
    int start = (page >= 1 && page <= static_cast<int>(options.size())) ? page : 1;
    int k = choose(displayTitle.empty() ? disp("Kto`ra strona ?") : displayTitle, options, start, false,
                   {disp("Wybierz strone` do wydruku (Esc - rezygnacja)")}, true);
    if (k > 0) page = k;
    return k;
}

void registerPrintDevice(rt::Functions& f) {
    f.add("WYB_URZ", [](rt::Args&) -> rt::Value { return rt::Value(chooseDevice()); });
    f.add("DEV_OPEN", [](rt::Args&) -> rt::Value { return rt::Value(openDeviceOrSay()); });
    f.add("DEV_LINIA",
          [](rt::Args& a) -> rt::Value { return rt::Value(deviceLine(isText(a, 0) ? a[0].asText() : std::string())); });
    f.add("DEV_EJECT", [](rt::Args&) -> rt::Value { return rt::Value(deviceEject()); });
    f.add("DEV_CLOSE", [](rt::Args&) -> rt::Value { return rt::Value(closeDeviceOrSay()); });
    // KTORA_STRONA(@page, title, pages, flag): the page to print; 0 when the
    // user gives up (the page variable then keeps its value).
    f.add("KTORA_STRONA", [](rt::Args& a) -> rt::Value {
        int page = inum(a, 0, 1);
        int k = choosePage(page, isText(a, 1) ? disp(rt::trim(a[1].asText())) : std::string(), inum(a, 2, 1));
        if (k > 0 && a.size() > 0 && a.byRef(0)) a.ref(0) = rt::Value(page);
        return rt::Value(k);
    });
}

}  // namespace family::screen
