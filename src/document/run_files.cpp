/*
 * Keeps a run's account of its files: per kind, which were handed over, written, kept or lost, and
 * which names are taken. Lists are addressed by 1-based places, 0 meaning none, and found through
 * a hash index. The free functions forward to the innermost living RunFiles and do nothing, or
 * answer nullopt, without one. An Owner scope supplies the name that entries and failures are put
 * down to.
 */
#include "document/run_files.h"

#include <algorithm>
#include <utility>

#include "rt/atomic_file.h"
#include "rt/codepage.h"

namespace document {

namespace {

// Files are noted by their names as written; a name spelt two ways is two
// files.
RunFiles* g_current = nullptr;

}  // namespace

uint32_t RunFiles::List::find(std::string_view name, uint32_t hash) const {
    // A file not written keeps its place in the index, but is no longer
    // the one found under its name.
    return index_.find(
        hash, [&](uint32_t place) { return states_[place - 1] != State::Failed && names_[place - 1] == name; });
}

// A failed name noted again gets a new place, as find() passes over the old one: noted at 1,
// failed, noted again gives 2. An entry already there keeps its first owner.
uint32_t RunFiles::List::note(std::string_view name, uint32_t owner, bool& made) {
    const uint32_t hash = rt::PlaceIndex::hashOf(name);
    if (const uint32_t at = find(name, hash)) {
        made = false;
        return at;
    }
    made = true;
    names_.emplace_back(name);
    states_.push_back(State::Failed);  // counted by set()
    owners_.push_back(owner);
    const auto at = static_cast<uint32_t>(names_.size());
    index_.add(hash, at);
    return at;
}

void RunFiles::List::set(uint32_t at, State state) {
    State& now = states_[at - 1];
    if (now == state) return;
    if (now == State::Written) --written_;
    if (now == State::Pending) --pending_;
    now = state;
    if (state == State::Written) ++written_;
    if (state == State::Pending) ++pending_;
}

// Goes round set() and moves the counters in one step: 5 written and 3 pending become 8 and 0.
// Failed entries stay failed.
void RunFiles::List::writePending() {
    if (pending_ == 0) return;
    for (State& s : states_)
        if (s == State::Pending) s = State::Written;
    written_ += pending_;
    pending_ = 0;
}

std::vector<uint32_t> RunFiles::List::writtenPlaces() const {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < names_.size(); ++i)
        if (states_[i] == State::Written) out.push_back(static_cast<uint32_t>(i + 1));
    return out;
}

std::vector<std::string> RunFiles::List::writtenNames() const {
    std::vector<std::string> out;
    out.reserve(written_);
    for (size_t i = 0; i < names_.size(); ++i)
        if (states_[i] == State::Written) out.push_back(names_[i]);
    return out;
}

// Runs nest as a stack: each remembers the one it hides and puts it back, so they must end in the
// reverse order of their making.
RunFiles::RunFiles() : outer_(g_current) { g_current = this; }
RunFiles::~RunFiles() { g_current = outer_; }

RunFiles* RunFiles::current() { return g_current; }

// An owner_ of 0 means the name was not asked for yet; the first call stores it, and later calls
// in the same scope reuse its place.
uint32_t RunFiles::ownerNow() {
    if (!ownerName_) return 0;
    if (owner_ == 0) {
        owners_.push_back((*ownerName_)());
        owner_ = static_cast<uint32_t>(owners_.size());
    }
    return owner_;
}

const std::string* RunFiles::ownerName() {
    const uint32_t owner = ownerNow();
    return owner ? &owners_[owner - 1] : nullptr;
}

void RunFiles::note(FileKind kind, std::string_view file, State state) {
    List& list = written_[index(kind)];
    bool made = false;
    const uint32_t at = list.note(file, ownerNow(), made);
    // Handed over again while written: it stays written until told
    // otherwise.
    if (made || state == State::Written) list.set(at, state);
}

void RunFiles::handedOver(FileKind kind, std::string_view file) { note(kind, file, State::Pending); }

void RunFiles::written(FileKind kind, std::string_view file) {
    note(kind, file, State::Written);
    // Written after all: no longer the one kept.
    List& kept = kept_[index(kind)];
    // In a kept list State::Written stands for kept, so Failed takes the file out of keptFiles().
    // The count spares a lookup when nothing is kept.
    if (kept.written() != 0)
        if (const uint32_t at = kept.find(file)) kept.set(at, State::Failed);
    if (kind == FileKind::TextPrint) {
        printOwners_.clear();
        // Written anew: whether it was printed is told of the new print.
        std::erase(notPrinted_, file);
    }
}

void RunFiles::handedOverWritten(FileKind kind) { written_[index(kind)].writePending(); }

// Adds one failure per gathered page owner of a text print: places 2 and 3 in printOwners_ give
// two entries with the same file and reason, and the swap empties printOwners_ for the next print.
// Otherwise the failure goes to the owner noted with the file, or to the current one when the file
// is not listed.
void RunFiles::notWritten(FileKind kind, std::string_view file, std::string_view why) {
    List& list = written_[index(kind)];
    std::vector<uint32_t> owners;
    if (kind == FileKind::TextPrint && !printOwners_.empty()) owners.swap(printOwners_);
    const uint32_t at = list.find(file);
    if (owners.empty()) owners.push_back(at ? list.owner(at) : ownerNow());
    if (at) list.set(at, State::Failed);
    for (const uint32_t owner : owners)
        failures_.push_back({kind, std::string(file), owner ? owners_[owner - 1] : std::string(), std::string(why)});
}

void RunFiles::kept(FileKind kind, std::string_view file) {
    bool made = false;
    List& kept = kept_[index(kind)];
    kept.set(kept.note(file, 0, made), State::Written);
    if (kind == FileKind::TextPrint) printOwners_.clear();
}

void RunFiles::confirmOnDisk() {
    static const std::string why = rt::fromBackquote("w mie`dzyczasie plik zasta`pil` inny program lub inne wykonanie");
    // Every list's written files asked of at once, then taken in order.
    std::vector<std::pair<List*, uint32_t>> places;
    // Points at names inside the lists, so nothing may be noted until standAsWritten() has
    // returned; entry i here belongs to places[i].
    std::vector<const std::string*> paths;
    for (List& list : written_)
        for (const uint32_t at : list.writtenPlaces()) {
            places.emplace_back(&list, at);
            paths.push_back(&list.name(at));
        }
    const std::vector<char> stands = rt::standAsWritten(paths);
    for (size_t i = 0; i < places.size(); ++i) {
        if (stands[i]) continue;
        List& list = *places[i].first;
        const uint32_t at = places[i].second;
        list.set(at, State::Failed);
        const uint32_t owner = list.owner(at);
        // The kind is the list's position in written_: the list at offset 2 gives the FileKind of
        // value 2, so the enumerators must follow the array's order.
        failures_.push_back({static_cast<FileKind>(&list - written_.data()), list.name(at),
                             owner ? owners_[owner - 1] : std::string(), why});
    }
}

void RunFiles::notPrinted(std::string_view file) {
    if (std::find(notPrinted_.begin(), notPrinted_.end(), file) == notPrinted_.end()) notPrinted_.emplace_back(file);
}

// Consecutive pages of one owner are put down once: owners 2, 2, 3 leave 2, 3. Pages without an
// owner leave nothing.
void RunFiles::printedPage() {
    const uint32_t owner = ownerNow();
    if (owner != 0 && (printOwners_.empty() || printOwners_.back() != owner)) printOwners_.push_back(owner);
}

std::vector<std::string> RunFiles::files(FileKind kind) const { return written_[index(kind)].writtenNames(); }

std::vector<std::string> RunFiles::keptFiles(FileKind kind) const { return kept_[index(kind)].writtenNames(); }

// A print noted here but failed since is left out, as find() skips failed entries.
std::vector<std::string> RunFiles::notPrintedFiles() const {
    std::vector<std::string> out;
    for (const std::string& f : notPrinted_)
        if (written_[index(FileKind::TextPrint)].find(f) != 0) out.push_back(f);
    return out;
}

// True for a file still pending as well, since find() passes over only failed entries.
bool RunFiles::wrote(std::string_view file) const {
    return std::any_of(written_.begin(), written_.end(), [&file](const List& list) { return list.find(file) != 0; });
}

uint32_t RunFiles::takenPlace(std::string_view name, uint32_t hash) const {
    return takenIndex_.find(hash, [&](uint32_t place) { return takenNames_[place - 1] == name; });
}

// nullopt means the name is free; an empty string means it is taken, but by a file without an
// owner.
std::optional<std::string> RunFiles::nameHolder(std::string_view dosPath) const {
    const std::string name = rt::upper852(dosPath);
    const uint32_t at = takenPlace(name, rt::PlaceIndex::hashOf(name));
    if (at == 0) return std::nullopt;
    const uint32_t owner = takenOwners_[at - 1];
    return owner ? owners_[owner - 1] : std::string();
}

// The first taker stays the holder: a later call with the same name changes nothing, and a failed
// write does not free the name.
void RunFiles::takeName(std::string_view dosPath) {
    std::string name = rt::upper852(dosPath);
    const uint32_t hash = rt::PlaceIndex::hashOf(name);
    if (takenPlace(name, hash) != 0) return;
    takenNames_.push_back(std::move(name));
    takenOwners_.push_back(ownerNow());
    takenIndex_.add(hash, static_cast<uint32_t>(takenNames_.size()));
}

// The run gets a pointer to name_, so the scope must stay in place until it ends, and end before
// its run. Clearing owner_ makes the new name be asked for; the destructor brings back the outer
// scope's place.
RunFiles::Owner::Owner(std::function<std::string()> name) : run_(RunFiles::current()), name_(std::move(name)) {
    if (!run_) return;
    outerName_ = std::exchange(run_->ownerName_, &name_);
    outerOwner_ = std::exchange(run_->owner_, 0);
}

RunFiles::Owner::~Owner() {
    if (!run_) return;
    run_->ownerName_ = outerName_;
    run_->owner_ = outerOwner_;
}

void noteHandedOver(FileKind kind, std::string_view file) {
    if (RunFiles* run = RunFiles::current()) run->handedOver(kind, file);
}

void noteWritten(FileKind kind, std::string_view file) {
    if (RunFiles* run = RunFiles::current()) run->written(kind, file);
}

void noteNotWritten(FileKind kind, std::string_view file, std::string_view why) {
    if (RunFiles* run = RunFiles::current()) run->notWritten(kind, file, why);
}

void noteKept(FileKind kind, std::string_view file) {
    if (RunFiles* run = RunFiles::current()) run->kept(kind, file);
}

void noteNotPrinted(std::string_view file) {
    if (RunFiles* run = RunFiles::current()) run->notPrinted(file);
}

void notePrintedPage() {
    if (RunFiles* run = RunFiles::current()) run->printedPage();
}

// Only asks; the name is claimed by takeNameInRun(). The owner's part of the text is left out when
// the holder is empty.
std::optional<std::string> nameTakenInRun(std::string_view dosPath, std::string_view storedWhat) {
    const RunFiles* run = RunFiles::current();
    if (!run) return std::nullopt;
    std::optional<std::string> holder = run->nameHolder(dosPath);
    if (!holder) return std::nullopt;
    std::string why = "plik o tej nazwie jest jux` ";
    why.append(storedWhat);
    if (!holder->empty()) why.append(" pracownika ").append(*holder);
    return why + " z tego wykonania";
}

void takeNameInRun(std::string_view dosPath) {
    if (RunFiles* run = RunFiles::current()) run->takeName(dosPath);
}

}  // namespace document
