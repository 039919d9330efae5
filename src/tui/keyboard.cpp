/*
 * Hands out keys to the program, first from a buffer the program fills itself and then from the
 * screen's back end, and runs handlers bound to keys. The reads go through take(), which turns to
 * fromBackend() only when the buffer is empty and records the key as the last one.
 * waitKeyHandled() sits on top and passes each key to runKeyHandler() until one comes back that no
 * handler took. The buffer, last key and bindings live in one KeyboardState, reached through kb().
 */
#include "tui/keyboard.h"

#include <deque>
#include <map>
#include <set>
#include <utility>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/wait.h"
#include "tui/backend.h"
#include "tui/screen.h"

namespace tui {

namespace {

struct KeyboardState {
    std::deque<int> buffer;
    int last = 0;
    std::map<int, KeyHandler> handlers;
    // Keys whose handler is running now; runKeyHandler uses it to keep a handler from starting
    // inside itself.
    std::set<int> running;
    ProcInfo procInfo;
    std::string readVar;
};

KeyboardState& kb() {
    static KeyboardState s;
    return s;
}

// atFirstWaitForPerson's work, until the first wait takes it.
void (*firstWaitWork)() = nullptr;

// A negative limit waits until a key comes, 0 only looks, and a positive one is in milliseconds.
std::optional<int> fromBackend(int timeoutMs) {
    Backend* b = screen().backend();
    // A wait without a limit and nothing to deliver keys would hang.
    if (!b) {
        if (timeoutMs < 0)
            throw rt::Error(rt::fromBackquote("czekanie na klawisz bez klawiatury (nie wywol`ano tui::start)"));
        return std::nullopt;
    }
    screen().refresh();
    // Nothing another user waits for stays held while we wait for a key
    // (a look with no time to wait, or a scripted key, is no wait).
    if (timeoutMs != 0 && b->readsWait()) {
        // The pointer is emptied before the call, so the work runs once even if it waits for a key
        // itself.
        if (auto work = std::exchange(firstWaitWork, nullptr)) work();
        rt::beforeWait();
    }
    return b->readKey(timeoutMs);
}

// When no key comes the result is 0 and the last key stays as it was.
int take(int timeoutMs) {
    auto& s = kb();
    if (!s.buffer.empty()) {
        int k = s.buffer.front();
        s.buffer.pop_front();
        s.last = k;
        return k;
    }
    auto k = fromBackend(timeoutMs);
    if (!k) return 0;
    s.last = *k;
    return *k;
}

}  // namespace

int inkey() { return take(0); }

int inkey(double seconds) {
    if (seconds <= 0) return take(-1);
    double ms = seconds * 1000.0;
    // A wait under a millisecond is raised to 1, because 0 would make it a mere look: 0.0005 s
    // gives 1, 0.1 s gives 100.
    return take(ms < 1 ? 1 : static_cast<int>(ms));
}

void atFirstWaitForPerson(void (*work)()) { firstWaitWork = work; }

int lastKey() { return kb().last; }
void setLastKey(int key) { kb().last = key; }

int nextKey() {
    auto& s = kb();
    return s.buffer.empty() ? 0 : s.buffer.front();
}

bool keysPending() { return !kb().buffer.empty(); }

void keyboard(std::string_view text) {
    auto& s = kb();
    s.buffer.clear();
    for (unsigned char c : text) s.buffer.push_back(c);
}

void putKey(int key, bool replace) {
    auto& s = kb();
    if (replace) s.buffer.clear();
    s.buffer.push_back(key);
}

void clearKeys() { kb().buffer.clear(); }

void drainKeys() {
    auto& s = kb();
    while (!s.buffer.empty()) {
        s.last = s.buffer.front();
        s.buffer.pop_front();
    }
}

KeyHandler setKey(int key, KeyHandler handler) {
    auto& h = kb().handlers;
    KeyHandler prev;
    if (auto it = h.find(key); it != h.end()) prev = it->second;
    if (handler) h[key] = std::move(handler);
    else h.erase(key);
    return prev;
}

KeyHandler setKey(int key, const rt::Value& blockOrName) {
    if (blockOrName.isBlock()) {
        rt::BlockRef b = blockOrName.asBlock();
        return setKey(key, [b](const KeyContext& c) {
            rt::Args a{rt::Value(c.proc), rt::Value(c.line), rt::Value(c.readVar), rt::Value()};
            b->call(a);
        });
    }
    // The name is handed to rt::functions() when the key is pressed, not when it is bound. Any
    // value that is neither a block nor a non-empty text removes the binding.
    if (blockOrName.isText() && !blockOrName.asText().empty()) {
        std::string name = blockOrName.asText();
        return setKey(key, [name](const KeyContext& c) {
            rt::Args a{rt::Value(c.proc), rt::Value(c.line), rt::Value(c.readVar), rt::Value()};
            rt::functions().call(name, a);
        });
    }
    return setKey(key, KeyHandler());
}

bool hasKeyHandler(int key) { return kb().handlers.count(key) != 0; }

void clearKeyHandlers() { kb().handlers.clear(); }

bool runKeyHandler(int key, Get* field) {
    auto& s = kb();
    auto it = s.handlers.find(key);
    // While a key's handler runs, the same key yields false here, so a waitKeyHandled() inside the
    // handler returns it as a plain key.
    if (it == s.handlers.end() || s.running.count(key)) return false;
    KeyHandler h = it->second;  // the handler may rebind its own key
    KeyContext c;
    if (s.procInfo) std::tie(c.proc, c.line) = s.procInfo();
    c.readVar = s.readVar;
    c.field = field;
    s.running.insert(key);
    // A destructor takes the key out of `running`, so the binding works again even after the
    // handler throws.
    struct Done {
        int key;
        ~Done() { kb().running.erase(key); }
    } done{key};
    h(c);
    return true;
}

int waitKeyHandled(Get* field) {
    for (;;) {
        int k = waitKey();
        if (!runKeyHandler(k, field)) return k;
    }
}

void setProcInfo(ProcInfo info) { kb().procInfo = std::move(info); }
void setReadVar(std::string name) { kb().readVar = std::move(name); }
const std::string& readVar() { return kb().readVar; }

}  // namespace tui
