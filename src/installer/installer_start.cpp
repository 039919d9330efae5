// MAIN, USTAL_SRC and USTAL_DST: the installer's start, its directories and
// the target-directory dialog.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "installer/enterprises.h"
#include "installer/installer.h"
#include "installer/refusal.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/screen_port.h"

namespace installer {

namespace {

rt::Value call(const char* name, std::initializer_list<rt::Value> args = {}) {
    return rt::functions().call(name, args);
}

std::string text(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// A window of the console library, closed with the scope.
class Window {
public:
    explicit Window(rt::Value handle) : handle_(std::move(handle)) {}
    ~Window() { call("ZWIN", {handle_}); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    rt::Value handle_;
};

void consoleSettings() {
    rt::Settings& s = rt::settings();
    s.deleted = true;
    s.softseek = true;
    s.confirm = true;
    s.cursor = false;
    s.dateFormat = "dd.mm.yyyy";
    s.epoch = 1960;
}

}  // namespace

Variant variantOf(const std::string& buildName) {
    return buildName == "Poprawka" ? Variant::Patch : Variant::Supplement;
}

const char* scriptFileName(Variant v) { return v == Variant::Patch ? "update.ini" : "update.dat"; }

std::string sourceDirectory() { return rt::trim(text(call("DIRNAME", {rt::Value(true)}))); }

std::string askTargetDirectory() {
    rt::Value previous = call("K_SET_ZESTAW", {rt::Value(38.0)});
    std::string result;
    {
        Window w(call("ROZWIN", {rt::Value(2.0), rt::Value(10.0), rt::Value(10.0), rt::Value(13.0), rt::Value(70.0),
                                 rt::Value(rt::fromBackquote("Wprowadz` katalog systemu Torvela"))}));
        call("K_NORM");
        tui::screen().setCursorShape(tui::CursorNormal);
        rt::Value entry(std::string(64, ' '));
        for (;;) {
            ui::port::put(12, 12, "Katalog:");
            tui::GetList list;
            list.add(tui::Get::bind(12, 21, entry, "katalog", "@S48@!"));
            tui::readModal(list);
            if (ui::port::lastKey() == 27) {
                result.clear();
                break;
            }
            std::string typed = rt::trim(text(entry));
            if (typed.empty()) {
                message({"Nie wprowadzono katalogu docelowego !"}, 37);
                continue;
            }
            std::string full = text(entry);
            if (full.find(':') == std::string::npos) {
                std::string base = text(call("DISKNAME")) + ":\\" + text(call("DIRNAME"));
                std::string typedPart = rt::trimRight(full);
                if (typedPart.empty() || typedPart[0] != '\\') {
                    if (base.back() != '\\') base += '\\';
                }
                full = base + typedPart;
                // The field keeps at least its width: a shorter value would
                // make it as narrow as the extended text, cutting whatever
                // longer path is typed over it.
                entry = rt::Value(full.size() < 64 ? full + std::string(64 - full.size(), ' ') : full);
            }
            if (call("N_ISDIR", {rt::Value(full)}).asBool()) {
                result = full;
                break;
            }
            message({"Wprowadzony katalog nie istnieje !", rt::trim(full)}, 37);
        }
        tui::screen().setCursorShape(tui::CursorNone);
    }
    call("K_SET_ZESTAW", {previous});
    return rt::trim(result);
}

namespace {
Variant build_ = Variant::Supplement;
}

Variant buildVariant() { return build_; }

int runInstaller(Variant v, const std::vector<std::string>& args) {
    build_ = v;
    auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
    consoleSettings();
    const std::string script = scriptFileName(v);
    if (arg(0) == "-koduj" && !arg(1).empty() && !arg(2).empty()) {
        std::string why;
        if (scrambleFile(arg(1), arg(2), &why)) return 0;
        std::fprintf(stderr, "zelvin: %s\n", rt::cp852ToUtf8(why).c_str());
        return kExitFailed;
    }
    tui::screen().setCursorShape(tui::CursorNone);
    tui::screen().clear();
    tui::screen().setCursor(0, 0);
    call("K_ZMIEN_PALETE");
    if (v == Variant::Supplement && !fileExists(script)) {
        message({"Brak pliku " + script + " !"});
        return kExitFailed;
    }
    std::unique_ptr<std::FILE, FileCloser> file;
    try {
        std::string host = rt::Path::toHost(script);
        // A directory of that name opens here but is no script: the run would
        // install nothing and still look done.
        std::error_code ec;
        if (!std::filesystem::is_directory(host, ec)) file.reset(std::fopen(host.c_str(), "rb"));
    } catch (const rt::Error&) {}
    if (!file) {
        message({"Brak mox`liwos`ci otwarcia pliku " + script + " !"});
        return kExitFailed;
    }
    Window background(call("ROZWIN", {rt::Value(2.0), rt::Value(0.0), rt::Value(0.0), rt::Value(24.0), rt::Value(79.0),
                                      rt::Value(rt::fromBackquote("Uzupel`nienie systemu Torvela")), rt::Value(32.0)}));
    std::string src = sourceDirectory();
    std::string dst;
    if (v == Variant::Patch) {
        dst = src;
    } else if (arg(0) == "-katalog" && !arg(1).empty() && call("ISDIR", {rt::Value(arg(1))}).asBool()) {
        dst = arg(1);
    } else {
        // The directory given is told first: the dialog alone would not say
        // why it asks for the one the command line named.
        if (arg(0) == "-katalog" && !arg(1).empty())
            message({fileExists(arg(1)) ? "Podany po -katalog plik nie jest katalogiem:"
                                        : "Katalog systemu podany po -katalog nie istnieje:",
                     arg(1)},
                    37);
        dst = askTargetDirectory();
    }
    if (src.empty() || dst.empty()) {
        tell({{"Nie okres`lono s`ciex`ki z`ro`dl`owej i(lub) docelowej !"}, Closing::Stopped});
        return kExitFailed;
    }
    // The time stamp is the run's last step, written only when every
    // section succeeded (runScript).  A code the script set stands when the
    // installation succeeded; a failure's own code wins otherwise.
    switch (runScript(file.get(), src, dst, v)) {
        case Outcome::Installed: return exitCode();
        case Outcome::Warnings: return kExitWarnings;
        case Outcome::Failed: return kExitFailed;
    }
    return kExitFailed;
}

}  // namespace installer
