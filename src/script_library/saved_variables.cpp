// READ_MEM, WRITE_MEM, FMEMORXPF: one variable of a saved-variables file at
// a time, with the script variables carried across the call.

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/memfile.h"
#include "rt/numfmt.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "script_library/parts.h"
#include "script_library/script_library.h"

namespace script_library {

namespace {

const char* const kScriptVariables[] = {"u_zm1", "u_zm2", "u_zm3", "u_zm4", "u_zm5",      "u_zm6",
                                        "u_zm7", "u_zm8", "u_zm9", "u_zm0", "u_dst_path", "u_zmA",
                                        "u_zmB", "u_zmC", "u_zmD", "u_zmE", "u_zmF"};

bool storable(const rt::Value& v) { return v.isText() || v.isNumber() || v.isLogical() || v.isDate(); }

// The variables whose names begin with "u_" are set aside for the call
// (kept in memory, where the file facility would have put them into a
// temporary file of the current directory) and every variable is released;
// when the guard goes, everything is released again, the seventeen script
// variables are declared public with "" and the set-aside values come back.
class ScriptVariablesCarried {
public:
    ScriptVariablesCarried() {
        rt::vars().forEachVisible([&](const std::string& name, rt::Value& v) {
            if (rt::likeMatch("u_*", name) && storable(v)) kept_.push_back({name, v});
        });
        rt::releaseAllVariables(rt::vars());
    }
    ~ScriptVariablesCarried() {
        try {
            rt::releaseAllVariables(rt::vars());
            for (const char* n : kScriptVariables) rt::vars().declarePublic(n, rt::Value(""));
            for (rt::SavedVariable& sv : kept_) rt::vars().assign(sv.name, std::move(sv.value));
        } catch (const rt::Error&) {
            // Nothing further can be put back; the call's own result stands.
        }
    }
    ScriptVariablesCarried(const ScriptVariablesCarried&) = delete;
    ScriptVariablesCarried& operator=(const ScriptVariablesCarried&) = delete;

private:
    std::vector<rt::SavedVariable> kept_;
};

// The host path of an existing file named exactly as passed; "" otherwise.
std::string existingFile(const rt::Value& name) {
    if (!name.isText() || name.asText().empty()) return "";
    try {
        std::string host = rt::Path::toHost(name.asText());
        return ::access(host.c_str(), F_OK) == 0 ? host : "";
    } catch (const rt::Error&) {
        return "";
    }
}

// The variables of a whole file; nullopt, and why in `why`, when it cannot
// be read or is damaged (a reason without the host's path: the caller names
// the file as the script does).
std::optional<std::vector<rt::SavedVariable>> readWhole(const std::string& host, std::string* why = nullptr) {
    errno = 0;
    std::ifstream in(host, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        if (why) *why = rt::systemReason(errno ? errno : EIO);
        return std::nullopt;
    }
    try {
        return rt::decodeSavedVariables(bytes.str());
    } catch (const rt::Error& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

// The text of WRITE_MEM converted to the type the variable has in the file.
rt::Value converted(const rt::Value& text, const rt::Value* current) {
    if (!text.isText() || !current) return text;
    const std::string& t = text.asText();
    if (current->isNumber()) return rt::Value(rt::valText(t));
    if (current->isLogical()) return rt::Value(rt::upper852(t) == ".T.");
    if (current->isDate()) return rt::Value(t.size() == 8 && !rt::onlyWhitespace(t) ? rt::stod(t) : rt::Date{});
    return text;
}

}  // namespace

std::string memFileName(std::string_view name) {
    size_t dot = name.find('.');
    if (dot != std::string_view::npos && rt::lower852(name.substr(dot, 4)) == ".mem")
        return std::string(name.substr(0, dot)) + ".xpf";
    return std::string(name);
}

std::string savedVariablesFault(const std::string& file) {
    const std::string host = existingFile(rt::Value(file));
    if (host.empty()) return rt::systemReason(ENOENT);
    std::string why;
    readWhole(host, &why);
    return why;
}

std::string writeSavedVariable(const std::string& file, const std::string& name, const rt::Value& value,
                               const rt::Value& pattern) {
    const std::string host = existingFile(rt::Value(file));
    if (host.empty()) return rt::systemReason(ENOENT);
    std::string why;
    auto stored = readWhole(host, &why);
    if (!stored) return why;
    ScriptVariablesCarried carried;
    rt::PrivateFrame frame;
    for (rt::SavedVariable& sv : *stored) rt::vars().assign(sv.name, std::move(sv.value));
    bool withPattern = pattern.isText() && !rt::onlyWhitespace(pattern.asText());
    if (withPattern) {
        rt::vars().declarePrivate("pzmienna", rt::Value(name));
        rt::vars().declarePrivate("pszablon", pattern);
    }
    if (!name.empty()) rt::vars().assign(name, converted(value, rt::vars().find(name)));
    if (withPattern) rt::saveVariables(rt::vars(), host, rt::SaveFilter::Like, pattern.asText());
    else rt::saveVariables(rt::vars(), host);
    return {};
}

void registerSavedVariables(rt::Functions& f) {
    f.add("FMEMORXPF", [](rt::Args& a) -> rt::Value {
        if (!a[0].isText()) return a[0];
        return rt::Value(memFileName(a[0].asText()));
    });
    f.add("READ_MEM", [](rt::Args& a) -> rt::Value {
        std::string host = existingFile(a[0]);
        if (host.empty()) return rt::Value("");
        auto file = readWhole(host);
        if (!file) return rt::Value("");
        std::string expr = a[1].isText() ? a[1].asText() : std::string();
        ScriptVariablesCarried carried;
        rt::PrivateFrame frame;
        for (rt::SavedVariable& sv : *file) rt::vars().assign(sv.name, std::move(sv.value));
        try {
            return rt::evaluate(expr);
        } catch (const rt::Error&) {
            // No such variable in the file (or no expression at all).
            return rt::Value("");
        }
    });
    // A file that is not there, or cannot be read whole, is left as it is
    // without a word, as scripts have it.
    f.add("WRITE_MEM", [](rt::Args& a) -> rt::Value {
        if (!a[0].isText()) return rt::Value();
        writeSavedVariable(a[0].asText(), a[1].isText() ? a[1].asText() : std::string(), a[2], a[3]);
        return rt::Value();
    });
}

}  // namespace script_library
