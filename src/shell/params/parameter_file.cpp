#include "shell/params/parameter_file.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "db/file_handle.h"
#include "family/screen/family_dialogs.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "rt/vars.h"

namespace shell {

namespace {

// The host path of the file; "" when `_path_spec` is unusable (no company
// loaded, an unmapped drive), in which case there is nothing to read and
// nowhere to write.
std::string hostPath() {
    std::string dos = parameterFilePath();
    if (dos.empty()) return {};
    try {
        return rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return {};
    }
}

// The message box holds 74 characters a line: every line here fits it.
void tell(std::initializer_list<std::string> storedLines) {
    std::vector<std::string> lines;
    for (const auto& l : storedLines) lines.push_back(rt::fromBackquote(l));
    family::screen::message(lines, true, 0, 0, 37);
}

// A directory to name in a message: its end when it is too long, since the
// end tells which folder it is.
std::string shownDirectory(std::string dir) {
    const size_t room = 70;
    if (dir.size() > room) dir = "..." + dir.substr(dir.size() - (room - 3));
    return dir;
}

// What this session last read from the file or wrote into it, by the
// variable's name in capitals: the start's values, then those of every
// save and of every value taken from the file.
std::map<std::string, rt::Value>& known() {
    static std::map<std::string, rt::Value> k;
    return k;
}

std::optional<rt::Value> knownValue(const std::string& name) {
    auto it = known().find(rt::upper852(name));
    if (it == known().end()) return std::nullopt;
    return it->second;
}

// Every visible `pl_` variable of a storable type, in the order they were
// created (as a save of them all takes them).
std::vector<rt::SavedVariable> parametersInMemory() {
    return rt::variablesToSave(rt::vars(), rt::SaveFilter::Like, "pl_*");
}

// The file as it stands, by the variable's name in capitals; nothing when
// it is missing or cannot be read whole (a damaged file is written over,
// as a save always did).
std::map<std::string, rt::Value> storedNow(const std::string& host) {
    std::map<std::string, rt::Value> out;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host, ec)) return out;
    try {
        for (auto& sv : rt::readSavedVariablesFile(host)) out[rt::upper852(sv.name)] = std::move(sv.value);
    } catch (const rt::Error&) {
        out.clear();
    }
    return out;
}

// The save's lock: a byte of "vevevez.lck" beside the file (the file
// itself is replaced by every save, so a lock on it would hold nothing).
// Two saves wait for each other for as long as one takes; a data
// directory where the lock file cannot be made cannot take the save
// either, which then tells why.
class SaveLock {
public:
    explicit SaveLock(const std::string& host) {
        const std::string path = (std::filesystem::path(host).parent_path() / "vevevez.lck").string();
        if (!f_.open(path, db::FileHandle::Mode::ReadWrite) && !f_.open(path, db::FileHandle::Mode::Create)) return;
        for (int i = 0; i < 100 && !held_; ++i) {
            held_ = f_.tryLock(0, 1, true);
            if (!held_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        busy_ = !held_;
    }
    ~SaveLock() {
        if (held_) f_.unlock(0, 1);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    // Another session kept the lock for five seconds.
    bool busy() const { return busy_; }

private:
    db::FileHandle f_;
    bool held_ = false;
    bool busy_ = false;
};

// How the clerk knows a parameter: its screen's words.
std::string parameterCaption(const std::string& name) {
    static const std::map<std::string, const char*> captions = {
        {"PL_SPOSOB", "1. dane dodatkowe przed wydrukiem"},
        {"PL_PIT4", "2. wynagrodzenie pl`atnika w PIT-4R"},
        {"PL_PIT8AB", "2. wynagrodzenie pl`atnika w PIT-8AR"},
        {"PL_STRONY", "3. strony PIT-11"},
        {"PL_PYTAJ_NR", "4. pytanie o numery stron"},
        {"PL_DEKL_ZERO", "5. wartos`ci zerowe"},
        {"PL_CZY_ALG", "6. PIT-4 z algorytmo`w"},
        {"PL_ORG_PDF", "7. oryginal`y PIT-11 do pliko`w PDF"},
        {"PL_EDEKL", "8. tworzenie e-deklaracji"},
        {"PL_EDKAT", "9. katalog e-deklaracji"},
        {"PL_PRZELP4", "10. przelew do US"},
        {"PL_PRZELKW", "11. kwota na przelewie"},
        {"PL_WYD_ORG", "wydruk oryginal`o`w"},
        {"PL_D_P", "data nr 1. (pocza`tek okresu)"},
        {"PL_D_K", "data nr 2. (koniec okresu)"},
        {"PL_D_I", "data nr 3. (sporza`dzenia informacji)"},
        {"PL_IMIE", "imie` osoby obliczaja`cej podatek"},
        {"PL_NAZWISKO", "nazwisko osoby obliczaja`cej podatek"},
        {"PL_STANOWISKO", "stanowisko osoby obliczaja`cej podatek"},
        {"PL_UP_IMIE", "imie` osoby upowax`nionej"},
        {"PL_UP_NAZWISKO", "nazwisko osoby upowax`nionej"},
        {"PL_UP_STANOWISKO", "stanowisko osoby upowax`nionej"},
        {"PL_03_2020", "marzec 2020"},
        {"PL_04_2020", "kwiecien` 2020"},
        {"PL_05_2020", "maj 2020"},
        {"PL_10_2020", "paz`dziernik 2020"},
        {"PL_11_2020", "listopad 2020"},
        {"PL_12_2020", "grudzien` 2020"},
        {"PL_ROZNICA", "skl`adnik ro`x`nicy rocznej"},
        {"PL_TABELA", "tabela podatku dochodowego"},
    };
    auto it = captions.find(rt::upper852(name));
    return it == captions.end() ? name : rt::fromBackquote(it->second);
}

void tellReplaced(const std::vector<std::string>& names) {
    std::vector<std::string> lines = {
        rt::fromBackquote("Inny ux`ytkownik zapisal` w mie`dzyczasie inne wartos`ci parametro`w:")};
    for (const std::string& n : names) lines.push_back("- " + parameterCaption(n));
    lines.push_back(rt::fromBackquote("Zapisano wartos`ci z tego ekranu."));
    family::screen::message(lines, true, 0, 0);
}

bool inNames(const ParameterNames& names, const std::string& name) {
    const std::string upper = rt::upper852(name);
    for (const std::string& n : names)
        if (rt::upper852(n) == upper) return true;
    return false;
}

}  // namespace

std::string parameterFilePath() {
    rt::Value* spec = rt::vars().find("_path_spec");
    if (!spec || !spec->isText()) return {};
    return spec->asText() + kParameterFileName;
}

void takeSavedParameters(const ParameterNames& names) {
    const std::string host = hostPath();
    if (host.empty()) return;
    const std::map<std::string, rt::Value> stored = storedNow(host);
    for (const std::string& name : names) {
        auto it = stored.find(rt::upper852(name));
        std::optional<rt::Value> seen = knownValue(name);
        rt::Value* mine = rt::vars().find(name);
        // Only what this session left as it last saw it: a value it changed
        // itself (a form run's) stays for its own screen to save.
        if (it == stored.end() || !seen || !mine || !mine->identical(*seen) || it->second.identical(*seen)) continue;
        *mine = it->second;
        known()[rt::upper852(name)] = it->second;
    }
}

bool saveParameters(const ParameterNames& names) {
    std::string host = hostPath();
    if (host.empty()) {
        tell({"Nie mox`na zapisac` parametro`w: nieznany katalog danych."});
        return false;
    }
    std::vector<rt::SavedVariable> out;
    std::vector<std::string> replaced;
    {
        SaveLock lock(host);
        if (lock.busy()) {
            tell({"Parametry zapisuje wl`as`nie inny ux`ytkownik.", "Nic nie zapisano: spro`buj ponownie za chwile`."});
            return false;
        }
        std::map<std::string, rt::Value> stored = storedNow(host);
        for (rt::SavedVariable& sv : parametersInMemory()) {
            const std::string upper = rt::upper852(sv.name);
            auto it = stored.find(upper);
            const bool there = it != stored.end();
            if (!inNames(names, sv.name)) {
                // Another screen's value: as saved, whoever saved it.
                if (there) sv.value = it->second;
            } else if (std::optional<rt::Value> seen = knownValue(sv.name); seen && there) {
                const bool changedHere = !sv.value.identical(*seen);
                const bool changedThere = !it->second.identical(*seen);
                if (!changedHere) sv.value = it->second;
                else if (changedThere && !it->second.identical(sv.value)) replaced.push_back(sv.name);
            }
            if (there) stored.erase(it);
            out.push_back(std::move(sv));
        }
        // What the file holds that this program does not declare (a newer
        // version's) stays in it.
        for (auto& [name, value] : stored) out.push_back({name, std::move(value)});
        try {
            rt::writeSavedVariablesFile(host, out);
        } catch (const rt::Error&) {
            // A read-only data set (a mounted backup) or a full disk: the clerk
            // is told where, in the program's own words.
            rt::Value* spec = rt::vars().find("_path_spec");
            tell({"Nie mox`na zapisac` parametro`w do pliku vevevez.plt.",
                  "Sprawdz` prawo zapisu i wolne miejsce w katalogu:",
                  shownDirectory(spec && spec->isText() ? spec->asText() : std::string())});
            return false;
        }
    }
    for (const rt::SavedVariable& sv : out) {
        if (!inNames(names, sv.name)) continue;
        if (rt::Value* mine = rt::vars().find(sv.name)) *mine = sv.value;
        known()[rt::upper852(sv.name)] = sv.value;
    }
    if (!replaced.empty()) tellReplaced(replaced);
    return true;
}

size_t restoreParameters() {
    size_t restored = 0;
    std::string host = hostPath();
    std::error_code ec;
    if (!host.empty() && std::filesystem::is_regular_file(host, ec)) {
        try {
            restored = rt::restoreVariables(rt::vars(), host, rt::RestoreMode::Additive);
        } catch (const rt::Error&) {
            // A cut or damaged file is refused whole (nothing changed); working
            // on with the defaults beats not starting at all, but the user must
            // know that the saved choices were not taken.
            tell({"Plik parametro`w vevevez.plt jest uszkodzony.", "Przyje`to wartos`ci domys`lne."});
        }
    }
    known().clear();
    for (const rt::SavedVariable& sv : parametersInMemory()) known()[rt::upper852(sv.name)] = sv.value;
    return restored;
}

}  // namespace shell
