// The kept tables: the question before any change, the room for their
// copies, and the end window's lines.

#include "installer/kept_tables.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "installer/conversion.h"
#include "installer/enterprises.h"
#include "installer/installer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/numfmt.h"
#include "rt/path.h"
#include "tui/ui/box_text.h"

namespace installer {

namespace {

namespace fs = std::filesystem;

// The comment lines a decision box shows.
constexpr size_t kCommentLines = ui::kCommentRows;

std::string recordsText(long n) { return std::to_string(n) + (n == 1 ? " rekordzie" : " rekordach"); }

// A size in bytes, its thousands parted by blanks: "12 345 678 B".
std::string bytesText(uint64_t n) { return rt::groupThousands(std::to_string(n)) + " B"; }

// The size of a file on the host; 0 when it is not there.
uint64_t sizeOf(const std::string& dos) {
    std::error_code ec;
    if (!fileExists(dos)) return 0;
    const uintmax_t n = fs::file_size(rt::Path::toHost(dos), ec);
    return ec ? 0 : static_cast<uint64_t>(n);
}

}  // namespace

std::vector<InstallRun::KeptTable> keptTablesOf(const std::vector<ScriptFiles::TableToKeep>& tables) {
    std::vector<InstallRun::KeptTable> out;
    for (const ScriptFiles::TableToKeep& t : tables) out.push_back({t.path, t.kept, t.enterprise});
    return out;
}

bool clerkAgreesToKeep(const std::vector<ScriptFiles::TableToKeep>& tables) {
    if (tables.empty()) return true;
    // Fields the new structure has, in a shape that would not take their
    // values whole, are told as such.
    const bool shaped = std::any_of(tables.begin(), tables.end(), [](const ScriptFiles::TableToKeep& t) {
        return std::any_of(t.fields.begin(), t.fields.end(), [](const auto& f) { return !f.into.empty(); });
    });
    const std::vector<std::string> head =
        messageLines({shaped ? "Nowa struktura nie ma tych po`l albo nie przyjmie ich wartos`ci w cal`os`ci:"
                             : "Nowa struktura nie ma po`l, kto`re w tych bazach maja` wartos`ci:"});
    std::vector<std::string> tail =
        messageLines({shaped ? "Wartos`ci tych po`l nie zostana` przeniesione w cal`os`ci do nowej struktury;"
                             : "Wartos`ci tych po`l nie zostana` przeniesione do nowej struktury;",
                      "kopie baz powstana` przed pierwsza` zmiana` w systemie."});
    std::vector<std::string> comment = head;
    size_t shown = 0;
    for (const ScriptFiles::TableToKeep& t : tables) {
        std::string fields;
        for (const ScriptFiles::LostField& f : t.fields)
            fields += (fields.empty() ? "" : ", ") + f.name + " (w " + recordsText(f.records) +
                      (f.into.empty() ? "" : "; nowe pole " + f.into + " nie przyjmie ich w cal`os`ci") + ")";
        const std::vector<std::string> block = messageLines({
            (t.enterprise.empty() ? "Baza " : "Przedsie`biorstwo " + t.enterprise + ", baza ") + t.path + ":",
            (t.fields.size() == 1 ? "pole " : "pola ") + fields,
            "zostanie zachowana jako " + t.kept + (fileExists(memoFileOf(t.path)) ? " z plikiem memo" : ""),
        });
        // Room kept for the line that counts the tables not shown.
        const size_t more = shown + 1 < tables.size() ? 1 : 0;
        if (comment.size() + block.size() + tail.size() + more > kCommentLines) break;
        comment.insert(comment.end(), block.begin(), block.end());
        ++shown;
    }
    if (shown < tables.size())
        comment.push_back(rt::fromBackquote("Pozostal`ych baz: " + std::to_string(tables.size() - shown) +
                                            " (ich kopie wymieni okno na kon`cu instalacji)."));
    comment.insert(comment.end(), tail.begin(), tail.end());
    auto lines = std::make_shared<rt::Array>();
    for (const std::string& l : comment) lines->push_back(rt::Value(l));
    const std::string question = rt::fromBackquote("Czy zainstalowac` uzupel`nienie mimo to ?");
    // Nie is offered first: values go only at the clerk's word.
    rt::Value yes = rt::functions().call(
        "DECYZJA", {rt::Value(false), rt::Value(question), rt::Value(0.0), rt::Value(0.0), rt::Value(lines)});
    return yes.isLogical() && yes.asBool();
}

std::vector<std::string> roomForKeptCopies(const std::vector<InstallRun::KeptTable>& tables) {
    rlimit limit{};
    const bool limited = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    struct Disk {
        std::string folder;  // DOS, the first copy's
        std::string host;
        uint64_t need = 0;
    };
    std::map<dev_t, Disk> disks;
    for (const InstallRun::KeptTable& k : tables) {
        if (fileExists(k.kept)) continue;  // made by a killed run
        const std::string folder = rt::Path::directory(k.table);
        for (const auto& [from, to] :
             {std::pair{k.table, k.kept}, std::pair{memoFileOf(k.table), memoFileOf(k.kept)}}) {
            const uint64_t size = sizeOf(from);
            if (limited && size > static_cast<uint64_t>(limit.rlim_cur))
                return {"Nie mox`na zachowac` kopii bazy " + k.table + ": " + rt::systemReason(EFBIG) + ".",
                        "Plik " + to + " zaja`l`by " + bytesText(size) + ", a plik mox`e miec` najwyx`ej " +
                            bytesText(static_cast<uint64_t>(limit.rlim_cur)) + "."};
            struct stat st {};
            std::string host;
            try {
                host = rt::Path::toHost(folder);
            } catch (const rt::Error&) {
                continue;  // no folder the host has: the copy is told when it fails
            }
            if (::stat(host.c_str(), &st) != 0) continue;
            Disk& d = disks[st.st_dev];
            if (d.folder.empty()) d = Disk{folder, host, 0};
            d.need += size;
        }
    }
    for (const auto& [device, d] : disks) {
        std::error_code ec;
        const fs::space_info room = fs::space(d.host, ec);
        if (ec || room.available >= d.need) continue;
        return {"Nie mox`na zachowac` kopii baz przed instalacja`: " + rt::systemReason(ENOSPC) + ".",
                "Kopie zaje`l`yby " + bytesText(d.need) + ", a wolne miejsce na dysku z katalogiem " + d.folder +
                    " to " + bytesText(room.available) + "."};
    }
    return {};
}

std::vector<std::string> keptLines(const std::vector<InstallRun::KeptTable>& kept) {
    if (kept.empty()) return {};
    // Every copy by its own name (the window pages when they are many): a
    // clerk who restores a table must find its copy, not another file of
    // the name a rule would give it.
    std::vector<std::string> lines{"Bazy z wartos`ciami, kto`rych nowa struktura nie przyje`l`a, zachowano jako:"};
    for (const InstallRun::KeptTable& k : kept)
        lines.push_back((k.enterprise.empty() ? std::string() : "Przedsie`biorstwo " + k.enterprise + ": ") + k.kept +
                        (fileExists(memoFileOf(k.kept)) ? " (z plikiem memo)" : ""));
    return lines;
}

}  // namespace installer
