// READLN and KOD_DEKOD, and the sections of a script.

#include "installer/script.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "script_library/byte_codec.h"

namespace installer {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The significant text of one line: nothing for a comment line, else the
// text before the first ";" without blanks and tabs around it.
std::string significant(std::string_view raw) {
    if (!raw.empty() && raw.front() == ';') return {};
    size_t semi = raw.find(';');
    if (semi != std::string_view::npos) raw = raw.substr(0, semi);
    size_t b = raw.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = raw.find_last_not_of(" \t");
    return std::string(raw.substr(b, e - b + 1));
}

}  // namespace

size_t ScriptReader::fill() {
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    char chunk[kChunk];
    size_t n = file_ ? std::fread(chunk, 1, kChunk, file_) : 0;
    if (n < kChunk) exhausted_ = true;  // a failing read counts as the end
    std::string_view got(chunk, n);
    buffer_ += plain_ ? std::string(got) : script_library::complementBytes(got);
    return n;
}

bool ScriptReader::next(ScriptLine& out) {
    for (;;) {
        size_t crlf = buffer_.find("\r\n", pos_);
        std::string_view raw;
        if (crlf != std::string::npos) {
            raw = std::string_view(buffer_).substr(pos_, crlf - pos_);
            pos_ = crlf + 2;
        } else if (!exhausted_) {
            fill();
            continue;
        } else if (pos_ < buffer_.size()) {
            raw = std::string_view(buffer_).substr(pos_);
            pos_ = buffer_.size();
        } else {
            return false;
        }
        ++lineNo_;
        if (!loneLf_ && raw.find('\n') != std::string_view::npos) loneLf_ = lineNo_;
        if (!loneCr_ && raw.find('\r') != std::string_view::npos) loneCr_ = lineNo_;
        std::string text = significant(raw);
        if (!text.empty()) {
            out.text = std::move(text);
            out.line = lineNo_;
            return true;
        }
    }
}

ScriptLines readAllLines(const std::string& bytes, bool plain) {
    ScriptLines lines;
    std::string copy = bytes;  // fmemopen needs a writable buffer
    File f(copy.empty() ? nullptr : fmemopen(copy.data(), copy.size(), "rb"));
    ScriptReader reader(f.get(), plain);
    ScriptLine l;
    while (reader.next(l)) lines.push_back(l);
    return lines;
}

bool scrambleFile(const std::string& from, const std::string& to, std::string* why) {
    auto fail = [&](const char* what, const std::string& name, const std::string& reason) {
        if (why) *why = rt::fromBackquote(what) + name + ": " + reason;
        return false;
    };
    std::string inHost, outHost;
    try {
        inHost = rt::Path::toHost(from);
    } catch (const rt::Error& e) {
        return fail("Nie mox`na odczytac` pliku wejs`ciowego ", from, e.what());
    }
    try {
        outHost = rt::Path::toHost(to);
    } catch (const rt::Error& e) {
        return fail("Nie mox`na utworzyc` pliku wyjs`ciowego ", to, e.what());
    }
    // A directory opens here but gives no bytes: it is no input, and must not
    // empty an output that is already there.
    std::error_code ec;
    if (std::filesystem::is_directory(inHost, ec))
        return fail("Nie mox`na odczytac` pliku wejs`ciowego ", from, rt::systemReason(EISDIR));
    File in(std::fopen(inHost.c_str(), "rb"));
    if (!in) return fail("Nie mox`na odczytac` pliku wejs`ciowego ", from, rt::systemReason(errno));
    // Creating the output empties it: when it is the input itself (the same
    // name, or another name of the same file) the script would be lost.
    if (std::filesystem::equivalent(inHost, outHost, ec))
        return fail("Plik wyjs`ciowy ", to, rt::fromBackquote("to ten sam plik co wejs`ciowy ") + from);
    File out(std::fopen(outHost.c_str(), "wb"));
    if (!out) return fail("Nie mox`na utworzyc` pliku wyjs`ciowego ", to, rt::systemReason(errno));
    char chunk[ScriptReader::kChunk];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
        if (n < sizeof chunk && std::ferror(in.get()))
            return fail("Nie mox`na odczytac` pliku wejs`ciowego ", from, rt::systemReason(errno ? errno : EIO));
        std::string scrambled = script_library::complementBytes(std::string_view(chunk, n));
        if (std::fwrite(scrambled.data(), 1, n, out.get()) < n) {
            std::puts("Brak miejsca na dysku");
            return fail("Nie zapisano cal`ego pliku wyjs`ciowego ", to, rt::systemReason(errno ? errno : ENOSPC));
        }
        if (n < sizeof chunk) break;
    }
    // The last chunks reach the disk only when the file is closed: a full
    // disk shows there, and is the same shortfall as a write that fell short.
    errno = 0;
    if (std::fclose(out.release()) != 0) {
        std::puts("Brak miejsca na dysku");
        return fail("Nie zapisano cal`ego pliku wyjs`ciowego ", to, rt::systemReason(errno ? errno : ENOSPC));
    }
    return true;
}

SectionKind headerKind(const std::string& line) {
    if (line == "[wer]") return SectionKind::Version;
    if (line == "[copy]") return SectionKind::Copy;
    if (line == "[dbase]") return SectionKind::Tables;
    if (line == "[koniec]") return SectionKind::Closing;
    if (line == "[copy_in_src]") return SectionKind::CopyInSrc;
    if (line == "[copy_in_dst]") return SectionKind::CopyInDst;
    return SectionKind::None;
}

std::vector<Section> sectionsOf(const ScriptLines& lines) {
    std::vector<Section> out;
    Section cur;
    for (const ScriptLine& l : lines) {
        if (const SectionKind k = headerKind(l.text); k != SectionKind::None) {
            out.push_back(std::move(cur));
            cur = Section{k, {}};
        } else {
            cur.lines.push_back(l);
        }
    }
    out.push_back(std::move(cur));
    return out;
}

bool isWorking(SectionKind k) { return k != SectionKind::None && k != SectionKind::Closing; }

std::string lineText(const ScriptLines& lines, int line) {
    for (const ScriptLine& l : lines)
        if (l.line == line) return l.text;
    return {};
}

}  // namespace installer
