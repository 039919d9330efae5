#include "family/screen/family_windows.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rt/codepage.h"
#include "tui/ui/window.h"

namespace family::screen {

namespace {

// A family handle: "#", eight digits of the window's number, then the core
// handle.  The live list keeps the number and region of every open window in
// the order they were opened.
struct Live {
    long id;
    int top, left, bottom, right;
};

struct State {
    long next = 1;
    std::vector<Live> live;
    // The last title shown and its display form: a walk opens the same
    // window for every person.
    std::string storedTitle, title;
};

State& state() {
    static State s;
    return s;
}

bool overlaps(const Live& a, const Live& b) {
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

bool parseId(std::string_view h, long& id) {
    if (h.size() < 9 + 8 || h[0] != '#') return false;
    id = 0;
    for (size_t i = 1; i <= 8; ++i) {
        if (h[i] < '0' || h[i] > '9') return false;
        id = id * 10 + (h[i] - '0');
    }
    return true;
}

}  // namespace

std::string openFamilyWindow(int type, int top, int left, int bottom, int right, const std::string& storedTitle,
                             int set) {
    ui::WindowSpec w;
    w.type = type;
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.set = (set >= 32 && set <= 39) ? set : 0;
    State& st = state();
    if (st.title.empty() || st.storedTitle != storedTitle) {
        st.storedTitle = storedTitle;
        st.title = rt::fromBackquote(storedTitle);
    }
    w.title = st.title;
    // "#", eight digits of the number, the core handle (appended in place).
    // Opened again the same way (a walk's window for each person), the
    // window core puts it back from the image of its last drawing.
    const long id = st.next;
    std::string handle(9, '0');
    handle[0] = '#';
    for (long n = id % 100000000L, i = 8; n > 0 && i >= 1; n /= 10, --i)
        handle[static_cast<size_t>(i)] = static_cast<char>('0' + n % 10);
    ui::WindowRegion region;
    ui::appendKeptWindow(handle, w, {}, &region);
    ++st.next;
    st.live.push_back(Live{id, region.top, region.left, region.bottom, region.right});
    // Windows that stay on the screen for good (a preview frame) are never
    // closed; keep the list from growing without end by forgetting the
    // oldest, whose saved screens are long painted over.
    if (st.live.size() > 256) st.live.erase(st.live.begin());
    return handle;
}

bool familyWindowOpen(std::string_view handle) {
    long id;
    if (!parseId(handle, id)) return false;
    for (const auto& l : state().live)
        if (l.id == id) return true;
    return false;
}

void closeFamilyWindow(std::string_view handle) {
    long id;
    if (!parseId(handle, id)) return;
    auto& live = state().live;
    size_t at = live.size();
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i].id == id) at = i;
    if (at == live.size()) return;  // closed already, or never ours
    Live closing = live[at];
    ui::closeWindow(handle.substr(9));
    if (at + 1 == live.size()) {  // the last one opened: nothing was over it
        live.pop_back();
        return;
    }
    // Windows opened later over the same cells were painted away with it;
    // their saved screens are stale now, so they can no longer be closed.
    std::vector<Live> keep(live.begin(), live.begin() + static_cast<long>(at));
    for (size_t i = at + 1; i < live.size(); ++i)
        if (!overlaps(live[i], closing)) keep.push_back(live[i]);
    live = std::move(keep);
}

void resetFamilyWindows() { state() = State(); }

}  // namespace family::screen
