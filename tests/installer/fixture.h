#pragma once
// The installer's tests: a headless screen, the installer's functions
// registered, and an installed system made by code in a fresh directory
// mapped as drive C:
//
//   C:\SUPP\            the supplement (current directory, the source)
//   C:\SYS\EXE\         the installed system (the target)
//   C:\SYS\PRZEDS.DBF   enterprises "001", "A B" and one with an empty code
//   C:\SYS\PRZEDS\001\, C:\SYS\PRZEDS\A_B\   ZAKLAD.DBF and OSOBY.DBF each

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "rt/functions.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "support/answers.h"
#include "support/files.h"
#include "support/headless.h"
#include "tui/headless.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

namespace fs = std::filesystem;
using support::answer;

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_ = &support::startHeadless();
        installer::registerInstaller(rt::functions());
        char tmpl[] = "/tmp/zelvinXXXXXX";
        root_ = mkdtemp(tmpl);
        oldCwd_ = fs::current_path();
        fs::create_directories(root_ + "/SUPP");
        fs::create_directories(root_ + "/SYS/EXE");
        fs::current_path(root_ + "/SUPP");
        rt::paths().clear();
        rt::paths().mapDrive('C', root_);
        rt::paths().setCurrentDrive('C');
        db::areas().closeAll();
        db::areas().select(1);
        saved_ = rt::settings();
        rt::settings().deleted = true;
        makeSystem();
    }
    void TearDown() override {
        mutableAgain();
        rt::releaseAllVariables(rt::vars());
        db::areas().closeAll();
        db::areas().select(1);
        rt::settings() = saved_;
        rt::paths().clear();
        fs::current_path(oldCwd_);
        fs::remove_all(root_);
        tui::shutdown();
    }

    static db::FieldDef F(const char* name, char type, int len, int dec = 0) {
        db::FieldDef f;
        f.name = name;
        f.type = type;
        f.len = len;
        f.dec = dec;
        return f;
    }
    // A table with rows of texts and numbers, in field order.
    static void table(const std::string& dos, std::vector<db::FieldDef> fields,
                      const std::vector<std::vector<rt::Value>>& rows = {}) {
        db::Table::create(dos, fields);
        db::AreaGuard keep;
        rt::Status opened = db::areas().use(dos, "FIXTURE", db::OpenMode::Exclusive, -1);
        ASSERT_TRUE(opened) << opened.message();
        db::Table& t = db::areas().cur();
        for (const auto& row : rows) {
            t.appendBlank();
            for (size_t i = 0; i < row.size(); ++i) t.put(i, row[i]);
        }
        db::areas().close(db::areas().current());
    }
    // Every row of a table as "field=value;..." lines.
    static std::vector<std::string> rows(const std::string& dos) {
        db::AreaGuard keep;
        std::vector<std::string> out;
        if (rt::Status opened = db::areas().use(dos, "READBACK", db::OpenMode::Exclusive, -1); !opened) {
            ADD_FAILURE() << opened.message();
            return out;
        }
        db::Table& t = db::areas().cur();
        for (t.goTop(); !t.eof(); t.skip()) {
            std::string line;
            for (size_t i = 0; i < t.fieldCount(); ++i)
                line += t.fields()[i].name + "=" + rt::trim(t.fieldText(i)) + ";";
            out.push_back(line);
        }
        db::areas().close(db::areas().current());
        return out;
    }

    void makeSystem() {
        table("C:\\SYS\\PRZEDS.DBF", {F("PRZEDS", 'C', 3), F("NAZWA", 'C', 20)},
              {{rt::Value("001"), rt::Value("Pierwsze")},
               {rt::Value(""), rt::Value("Bez kodu")},
               {rt::Value("A B"), rt::Value("Drugie")}});
        for (const char* folder : {"001", "A_B"}) {
            std::string dir = std::string("C:\\SYS\\PRZEDS\\") + folder + "\\";
            fs::create_directories(rt::Path::toHost("C:\\SYS\\PRZEDS") + "/" + folder);
            table(dir + "ZAKLAD.DBF", {F("NAZWA", 'C', 20)}, {{rt::Value(folder)}});
            table(dir + "OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12)},
                  {{rt::Value(1.0), rt::Value(std::string("Kowal ") + folder)}, {rt::Value(2.0), rt::Value("Nowak")}});
        }
    }

    // Makes the file at `dos` immutable (chattr +i: nobody writes, renames
    // or removes it, root neither), as a file of a read-only medium is;
    // undone by mutableAgain() and at the test's end.  false where the file
    // system or the privileges do not allow it.
    bool immutable(const std::string& dos) {
        const std::string host = rt::Path::toHost(dos);
        if (!setImmutable(host, true)) return false;
        immutables_.push_back(host);
        return true;
    }
    void mutableAgain() {
        for (const std::string& host : immutables_) setImmutable(host, false);
        immutables_.clear();
    }
    static bool setImmutable(const std::string& host, bool on) {
        const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (set) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return set;
    }

    static void write(const std::string& dos, const std::string& bytes) {
        std::ofstream(rt::Path::toHost(dos), std::ios::binary) << bytes;
    }
    static std::string read(const std::string& dos) {
        std::ifstream in(rt::Path::toHost(dos), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const std::string& dos) { return fs::exists(rt::Path::toHost(dos)); }
    // The files of `after` that are not in `before` as they were there, and
    // those of `before` gone from `after`.  The lock file every installation
    // leaves in the system directory, empty, is no change.
    static std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                            const std::map<std::string, std::string>& after) {
        std::vector<std::string> out;
        for (const auto& [file, bytes] : after)
            if (auto at = before.find(file); at == before.end() || at->second != bytes)
                if (fs::path(file).filename() != "zelvin.lck" || !bytes.empty() || at != before.end())
                    out.push_back(file);
        for (const auto& [file, bytes] : before)
            if (!after.count(file)) out.push_back(file + " (removed)");
        return out;
    }
    // Every file below a host directory with its bytes, by host path.
    static std::map<std::string, std::string> filesBelow(const std::string& hostDir) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(hostDir))
            if (e.is_regular_file()) files[e.path().string()] = support::readFile(e.path());
        return files;
    }

    // A screen's lines without the frames of its windows, joined by one
    // blank: a sentence a message box wrapped over lines is found whole.
    static std::string boxText(const std::string& screen) {
        std::string box;
        std::istringstream boxLines(screen);
        for (std::string line; std::getline(boxLines, line);) {
            const size_t from = line.find_first_not_of("| "), to = line.find_last_not_of("| ");
            if (from != std::string::npos) box += line.substr(from, to - from + 1) + " ";
        }
        return box;
    }

    // Lines joined with CR LF.
    static std::string script(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "\r\n";
        return s;
    }
    bool run(const std::vector<std::string>& lines) {
        return installer::runLines(installer::readAllLines(script(lines), true), "C:\\SUPP", "C:\\SYS");
    }

    // The journal a killed run of the script would have left, with a unit
    // ("open\t<unit>\t0" or "commit\t<unit>\t1") and its files (DOS paths).
    static std::string journal(const std::vector<std::string>& lines, const std::string& unit,
                               const std::vector<std::pair<std::string, std::string>>& files,
                               const std::vector<std::string>& done = {}) {
        std::vector<std::string> texts;
        for (const auto& l : installer::readAllLines(script(lines), true)) texts.push_back(l.text);
        std::string j = "zelvin-journal 2\nscript\t" + installer::scriptHash(texts) + "\nsource\tC:\\SUPP\\\n";
        for (const auto& d : done) j += "done\t" + d + "\n";
        j += "unit\t" + unit + "\n";
        for (const auto& [from, to] : files)
            j += "file\t" + rt::Path::toHost(from) + "\t" + rt::Path::toHost(to) + "\n";
        return j;
    }

    // The keys and answers (support::answer) of the next run: its answers
    // take the place of those an earlier run was given.
    void keys(const std::string& k) {
        headless_->clearAnswers();
        headless_->feed(k);
    }
    size_t keysLeft() const { return headless_->keysLeft(); }
    // The answers given that no question asked for (Headless::answersNotGiven):
    // `kNone` where every message and question answered was told.
    std::vector<std::string> notAsked() const { return headless_->answersNotGiven(); }
    static inline const std::vector<std::string> kNone{};
    // The question whether this supplement takes over another's unfinished
    // installation, and the message where it does not.
    static constexpr const char* kTakeOver = "Czy to uzupełnienie ma przejąć niedokończoną instalację";
    static constexpr const char* kNotTakenOver = "Można ją dokończyć";

    tui::Headless* headless_ = nullptr;
    std::string root_;
    std::vector<std::string> immutables_;  // host paths
    fs::path oldCwd_;
    rt::Settings saved_;
};
