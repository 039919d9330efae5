// The check before any change of the whole script: its sections in turn,
// the plan they make, and the one refusal they may come to.

#include "installer/install_check.h"

#include <algorithm>
#include <iterator>

#include "installer/conversion.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "rt/error.h"

namespace installer {

namespace {

// A line holding a control character other than a tab is not script text:
// the file is damaged, or a plain script was given to the scrambled build.
int firstDamagedLine(const ScriptLines& lines) {
    for (const ScriptLine& l : lines)
        for (unsigned char c : l.text)
            if (c < 32 && c != '\t') return l.line;
    return 0;
}

std::vector<ScriptFiles::TableToKeep> checkSections(const std::vector<Section>& sections, const std::string& src,
                                                    const std::string& dst, const std::string& script,
                                                    InstallRun* run) {
    for (const Section& s : sections)
        if (s.kind != SectionKind::None)
            if (int bad = firstDamagedLine(s.lines)) throw scriptError(bad, "niedozwolone znaki (uszkodzony plik ?)");
    CompileOnly compileOnly;
    ScriptFiles files(src, dst);
    if (run) files.setHolder([run](const std::string& path) { return run->hold(path); });
    files.setUnitsDone(InstallRun::unitsDoneBy(dst, script));
    std::vector<std::pair<std::string, std::string>> kept;
    for (const InstallRun::KeptTable& k : InstallRun::keptBy(dst, script)) kept.push_back({k.table, k.kept});
    files.setKeptBefore(std::move(kept));
    // A copy, before or after the section that works on a file, must not
    // replace it: the files of every such section are known first.  A
    // section that cannot be read is told in its turn below.
    for (const Section& s : sections) {
        try {
            if (s.kind == SectionKind::Version) guardVersionFiles(s.lines, files);
            if (s.kind == SectionKind::Tables) guardTableFiles(s.lines, files);
        } catch (const rt::Error&) {
            // Told when the section is checked, below.
        }
    }
    for (const Section& s : sections) {
        switch (s.kind) {
            case SectionKind::Version: checkVersionSection(s.lines, files); break;
            case SectionKind::Copy: checkCopySection(s.lines, src, dst, files); break;
            case SectionKind::CopyInSrc: checkCopySection(s.lines, src, src, files); break;
            case SectionKind::CopyInDst: checkCopySection(s.lines, dst, dst, files); break;
            case SectionKind::Tables: checkTableSection(s.lines, files); break;
            case SectionKind::Closing: checkClosingSection(s.lines); break;
            case SectionKind::None: break;
        }
    }
    return files.tablesToKeep();
}

}  // namespace

std::vector<ScriptFiles::TableToKeep> InstallPlan::asked() const {
    std::vector<ScriptFiles::TableToKeep> out;
    std::copy_if(keeps.begin(), keeps.end(), std::back_inserter(out),
                 [](const ScriptFiles::TableToKeep& k) { return !k.agreed; });
    return out;
}

CheckResult checkBeforeAnyChange(const std::vector<Section>& sections, const std::string& src, const std::string& dst,
                                 const std::string& script, InstallRun* run) {
    CheckResult result;
    try {
        result.plan.keeps = checkSections(sections, src, dst, script, run);
    } catch (const TableFailure& f) {
        result.refusal = Refusal{f.lines(), Closing::SystemCannotTakeIt};
    } catch (const rt::Error& e) {
        result.refusal = Refusal{{e.what()}, Closing::ScriptCannotRun};
    }
    return result;
}

}  // namespace installer
