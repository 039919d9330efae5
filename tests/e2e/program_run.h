#pragma once
// The built program run headless on a demo data set of its own: the data
// set in a temporary folder, the saved parameters a test starts with, the
// key script, the program's exit status and its screen file.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_data/demo_data.h"
#include "rt/memfile.h"
#include "support/answers.h"

namespace e2e {

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A little-endian 16-bit number in a file's bytes at `at` (a DBF header's
// length at 8 and its record length at 10, the counts of an index file's
// header and pages): read, and written over.
inline unsigned rd16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
inline void put16(std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// A DBF table's bytes with its fields, for a test that damages one value
// as another program might leave it.
class DbfBytes {
public:
    explicit DbfBytes(const std::filesystem::path& file) : file_(file), b_(readAll(file)) {
        size_t offset = 1;
        for (size_t d = 32; d + 32 <= b_.size() && b_[d] != 0x0D; d += 32) {
            const size_t len = byte(d + 16);
            fields_.push_back({std::string(b_.c_str() + d), offset, len});
            offset += len;
        }
    }
    uint32_t records() const { return byte(4) | byte(5) << 8 | byte(6) << 16 | static_cast<uint32_t>(byte(7)) << 24; }
    // The value of `field` in record `record` (from 1), blanks trimmed.
    std::string value(uint32_t record, const std::string& field) const {
        const Field& f = find(field);
        std::string v = b_.substr(at(record) + f.offset, f.length);
        const size_t a = v.find_first_not_of(' '), z = v.find_last_not_of(' ');
        return a == std::string::npos ? std::string() : v.substr(a, z - a + 1);
    }
    // The first record whose fields hold the values given; 0 when none.
    uint32_t find(const std::vector<std::pair<std::string, std::string>>& values) const {
        for (uint32_t r = 1; r <= records(); ++r) {
            bool all = true;
            for (const auto& [field, v] : values) all = all && value(r, field) == v;
            if (all) return r;
        }
        return 0;
    }
    // `text`, padded with blanks or cut, over `field` of `record`, written
    // to the file.
    void put(uint32_t record, const std::string& field, const std::string& text) {
        const Field& f = find(field);
        b_.replace(at(record) + f.offset, f.length, (text + std::string(f.length, ' ')).substr(0, f.length));
        writeAll(file_, b_);
    }

private:
    struct Field {
        std::string name;
        size_t offset, length;
    };
    unsigned byte(size_t i) const { return static_cast<unsigned char>(b_[i]); }
    size_t at(uint32_t record) const { return rd16(b_, 8) + (record - 1) * rd16(b_, 10); }
    const Field& find(const std::string& name) const {
        for (const Field& f : fields_)
            if (f.name == name) return f;
        throw std::runtime_error("no field " + name + " in " + file_.string());
    }
    std::filesystem::path file_;
    std::string b_;
    std::vector<Field> fields_;
};

// The demo's ARCHIW with employee 6's December payment (item 06) holding
// an amount that is no number; the record's number, for the message that
// names it.
inline uint32_t damageArchive(const std::filesystem::path& root) {
    DbfBytes archive(root / "VOVOR" / "PRZEDS" / "0001" / "ARCHIW.DBF");
    const uint32_t record = archive.find({{"NR_PRAC", "6"}, {"KOD", "06"}});
    if (record != 0) archive.put(record, "M01", "   12a45.00 ");
    return record;
}

// The files below a data set's folder `root`, by their paths relative to
// it, with their bytes: what the form runs wrote, beside the data set's
// own; not what a run touches that no form writes (indexes, parameters,
// locks, memos, temporary files).
inline std::map<std::string, std::string> outputFiles(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& f : std::filesystem::recursive_directory_iterator(root)) {
        if (!f.is_regular_file()) continue;
        std::string ext = f.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".ntx" || ext == ".plt" || ext == ".tmp" || ext == ".lck" || ext == ".dbt") continue;
        out[std::filesystem::relative(f.path(), root).string()] = readAll(f.path());
    }
    return out;
}

// The lines of the screen text inside the windows' frames, joined by
// blanks: a text wrapped in a window found whole.
inline std::string windowText(const std::string& screen) {
    std::string out;
    size_t from = 0;
    while (from < screen.size()) {
        size_t end = screen.find('\n', from);
        if (end == std::string::npos) end = screen.size();
        const std::string line = screen.substr(from, end - from);
        from = end + 1;
        const size_t left = line.find("│"), right = line.rfind("│");
        if (left == std::string::npos || right <= left) continue;
        std::string inner = line.substr(left + 3, right - left - 3);
        const size_t a = inner.find_first_not_of(' '), b = inner.find_last_not_of(' ');
        if (a != std::string::npos) out += inner.substr(a, b - a + 1) + " ";
    }
    return out;
}

// The saved parameters the form runs of these tests start with:
// e-declarations always, into C:\EDEKLAR; the PIT-40's annual difference
// into payroll item 40; the income-tax table SKALA2022.
inline std::vector<rt::SavedVariable> formRunParameters() {
    return {{"pl_edekl", rt::Value(3)},
            {"pl_edkat", rt::Value("C:\\EDEKLAR")},
            {"pl_roznica", rt::Value("40")},
            {"pl_tabela", rt::Value("SKALA2022")}};
}

// The answer to the main menu's Esc: "Tak", the program ends.
inline std::string leaveAnswer() { return support::answer("Czy zakończyć pracę z programem", "\"T\""); }

// Back in the main menu (its last entry "Koniec pracy"), leave; where the
// keys before left the menu themselves (a window's keys to spare), only
// the leave is asked.
inline std::string leaveFromTheMenuAnswers() {
    return support::optionalAnswers(support::answer("Koniec pracy", "ESC")) + leaveAnswer();
}

// The monthly declarations' month lists (the settlement's, then the
// archive's; each list's title in a window of its own): December 2022,
// the month before the demo's working month, which the list offers first.
inline std::string decemberAnswer() {
    return support::optionalAnswers(support::answerIf("grudzień", "Wybierz miesiąc", "DOWN ENTER"));
}

// A text print's run on the demo answered so that it prints every page
// into the disk file: the demo's year (the PIT-2: its filling date, the
// demo's working date; the monthly declarations: December 2022), both
// outputs where the edition asks, the disk file for the device, every
// page and not back to the first, no dismissed employees, the rest at its
// default; any notice closed; each run asks some of them
// (support::optionalAnswers).  A test's own answers come before these;
// the run's window is the test's to answer.
inline std::string textPrintAnswers() {
    using support::answer;
    return support::optionalAnswers(
               answer("Rok uzyskania dochodów", "\"2022\"") + answer("Data wypełnienia deklaracji", "\"20012023\"") +
               decemberAnswer() + answer("Numer informacji", "ENTER") +
               answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
               answer("Czy same E-deklaracje bez wydruku", "\"N\"") + answer("deklaracje dla zerowych kwot", "ENTER") +
               answer("Cel złożenia formularza", "ENTER") + answer("Wprowadź koszty uzyskania przychodów", "ENTER") +
               answer("Wprowadź kwotę pobranego podatku", "ENTER") +
               answer("Liczba podatników zatrudnionych", "ENTER") +
               answer("Wybierz urządzenie wydruku", "RIGHT ENTER") + answer("Wybierz stronę do wydruku", "ENTER") +
               answer("Czy wrócić do wydruku pierwszej strony", "\"N\"")) +
           support::answerNotices();
}

// The PIT-11's questions on the demo answered as a clerk would: the year
// (full: leaves by itself), number 1, no dismissed, e-declarations only
// where the edition asks, no zero forms, a filing; "Nie" to every question
// whether to stop (the costs the form cannot mark, after an employee
// without tax data); each edition asks some of them
// (support::optionalAnswers).  The notices on the way (an address, a tax
// office, the missing costs) and the run's window are the test's to
// answer.
inline std::string pit11RunAnswers() {
    using support::answer;
    return support::optionalAnswers(answer("Rok uzyskania dochodów", "\"2022\"") + answer("Numer informacji", "ENTER") +
                                    answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
                                    answer("Czy same E-deklaracje bez wydruku", "\"T\"") +
                                    answer("deklaracje dla zerowych kwot", "\"N\"") +
                                    answer("Cel złożenia formularza", "ENTER") + answer("Czy przerwać", "\"N\""));
}

// From the main menu: the PIT-11 group's first entry (the newest
// edition), text print / e-declaration.
inline const std::string kPit11FromTheMenu = "ENTER ENTER DOWN ENTER\n";

// The PIT-11's run answered to its end, any notice on the way closed; its
// window answered by `window` (the keys that close it and go back to the
// main menu), the program left.
inline std::string pit11ToTheEnd(const std::string& window) {
    return pit11RunAnswers() + support::answerNotices() + support::answer("- podsumowanie", window) + leaveAnswer();
}

class ProgramRun {
public:
    static std::filesystem::path program() {
        return std::filesystem::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    }
    static bool built() { return std::filesystem::exists(program()); }

    // The demo data set below a fresh folder named after `name`; with
    // `algorithms` another table than the demo's model set.
    explicit ProgramRun(const std::string& name, family::DemoAlgorithms algorithms = family::DemoAlgorithms::Model)
        : ProgramRun(name, withAlgorithms(algorithms)) {}
    // The demo data set made with `options` (another archived year, the
    // variant's parts).
    ProgramRun(const std::string& name, const family::DemoOptions& options)
        : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        error_ = family::makeDemo(root().string(), options);
    }
    // Another session on a data set the test made and works on itself (a
    // session of its own in the process): a folder named after `name` for
    // the key script and the screen only; the data set is the test's to
    // remove.
    ProgramRun(const std::string& name, const std::filesystem::path& dataSet)
        : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))), root_(dataSet) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ProgramRun() {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // "" when the data set was made.
    const std::string& error() const { return error_; }
    std::filesystem::path root() const { return root_.empty() ? dir_ / "root" : root_; }

    // The parameters saved in the first enterprise's "vevevez.plt".
    void saveParameters(const std::vector<rt::SavedVariable>& vars) const {
        rt::writeSavedVariablesFile((root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "vevevez.plt").string(), vars);
    }

    // Everything of the family read-only, as on a mounted backup or after
    // a permissions mistake; the declarations' folder "EDEKLAR", the screen
    // file and the key script stay open.  As root the program then runs as
    // an unprivileged user, for whom the permissions hold; false when that
    // cannot be done here.
    bool makeReadOnly() {
        namespace fs = std::filesystem;
        if (::geteuid() == 0) {
            if (!fs::exists("/usr/bin/setpriv")) return false;
            runAs_ = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }
        const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const fs::perms rx = ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        for (auto& e : fs::recursive_directory_iterator(root() / "VOVOR"))
            fs::permissions(e.path(), e.is_directory() ? rx : ro);
        fs::permissions(root() / "VOVOR", rx);
        fs::create_directories(root() / "EDEKLAR");
        fs::permissions(root() / "EDEKLAR", fs::perms::all);
        fs::permissions(dir_, fs::perms::all);
        return true;
    }

    // Runs the program on the key script (keys, and answers by what it
    // asks: support::answer); its exit status, -1 when it did not end by
    // itself.  A run that met a question its answers do not answer fails
    // the test, naming the question, with the screen; so does an answer
    // no question asked for (a question reworded), unless it is marked
    // as one a run may not ask (support::optionalAnswers).
    int run(const std::string& keys) const {
        int status = std::system(command(keys, "'" + (dir_ / "screen.txt").string() + "'").c_str());
        if (!failOnNoAnswer()) failOnNotAsked();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs the program on a key script whose answers are meant to run out
    // (a run cut short, as a closed terminal ends it): the run must end at
    // a question they do not answer whose text begins with `question`
    // (status 4); anything else fails the test, with the screen.  Its exit
    // status.
    int runToUnanswered(const std::string& keys, const std::string& question) const {
        int status = std::system(command(keys, "'" + (dir_ / "screen.txt").string() + "'").c_str());
        const std::string shown = screen();
        if (support::unansweredIn(shown).rfind("NO ANSWER: " + question, 0) != 0) {
            // The last screen, without the lines of the answers not given
            // after it.
            const std::string screens = shown.substr(0, shown.rfind("=== NOT ASKED: "));
            ADD_FAILURE() << "the program was to stop at the question without an answer: " << question << "\n"
                          << screens.substr(std::min(screens.size(), screens.rfind("\n=== ") + 1));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The same under a file-size limit of `kilobytes`, the screen going
    // through a pipe (which knows no such limit) into the screen file: its
    // exit status (128 and the signal's number when a signal ended it).
    int runWithFileSizeLimit(const std::string& keys, int kilobytes) const {
        const std::string cmd = "{ ulimit -f " + std::to_string(kilobytes) + "; " + command(keys, "/dev/stdout") +
                                "; echo $? >'" + (dir_ / "status.txt").string() + "'; } | cat >'" +
                                (dir_ / "screen.txt").string() + "'";
        int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
        if (!failOnNoAnswer()) failOnNotAsked();
        return std::atoi(readAll(dir_ / "status.txt").c_str());
    }
    std::string screen() const { return readAll(dir_ / "screen.txt"); }

private:
    static family::DemoOptions withAlgorithms(family::DemoAlgorithms algorithms) {
        family::DemoOptions options;
        options.algorithms = algorithms;
        return options;
    }
    // The screen file's header of a question without an answer (the
    // program's status is then 4): the test's failure, which names it;
    // whether there was one.
    bool failOnNoAnswer() const {
        const std::string unanswered = support::unansweredIn(screen());
        if (unanswered.empty()) return false;
        ADD_FAILURE() << "the program asked what the test has no answer for: "
                      << unanswered.substr(0, unanswered.find(" ===\n")) << "\n=== " << unanswered;
        return true;
    }
    // The answers of the key script that no question asked for, as the
    // screen file names them by their lines: the test's failure, with
    // each answer's line, as the in-process fixtures' notAsked() tells
    // them.
    void failOnNotAsked() const {
        const std::vector<int> lines = support::notAskedIn(screen());
        if (lines.empty()) return;
        std::istringstream script(readAll(dir_ / "keys.txt"));
        std::vector<std::string> scriptLines;
        for (std::string line; std::getline(script, line);) scriptLines.push_back(line);
        std::string answers;
        for (int n : lines)
            answers += "\n  line " + std::to_string(n) + ": " +
                       (n >= 1 && static_cast<size_t>(n) <= scriptLines.size() ? scriptLines[n - 1] : "?");
        ADD_FAILURE() << "the key script answers what the program did not ask (a question reworded, or an answer"
                      << " no run needs any longer; one a run may not ask is marked by support::optionalAnswers):"
                      << answers;
    }

    // The command that runs the program on the key script, its screen
    // into `screen` (quoted as the shell takes it).
    std::string command(const std::string& keys, const std::string& screen) const {
        std::ofstream(dir_ / "keys.txt") << keys;
        std::filesystem::permissions(dir_ / "keys.txt", std::filesystem::perms::all);
        // Without the test environment's source folder: the program finds
        // its own data as it does when a user starts it.
        return "env -u TORVELA_SOURCE_DIR timeout 120 " + runAs_ + "'" + program().string() + "' --root '" +
               root().string() + "' --keys '" + (dir_ / "keys.txt").string() + "' --screen " + screen;
    }

    std::filesystem::path dir_;
    std::filesystem::path root_;  // empty: the data set of its own below dir_
    std::string error_;
    std::string runAs_;
};

}  // namespace e2e
