/*
 * Picks the back end behind the shared screen and owns it until the display is given back. start()
 * cuts its options out of argv, installs a headless or terminal back end, registers the exit hooks
 * and returns a Session that shuts down when it goes out of scope. Scope exit, exit(), signals and
 * terminate all reach the same shutdown(), and a repeated call finds nothing left to close.
 */
#include "tui/start.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>

#include "rt/codepage.h"
#include "rt/error.h"
#include "tui/keyboard.h"
#include "tui/open_windows.h"
#include "tui/screen.h"
#include "tui/terminal.h"

namespace tui {

namespace {

std::unique_ptr<Backend>& current() {
    static std::unique_ptr<Backend> b;
    return b;
}

Headless* g_headless = nullptr;
bool g_hooks = false;
std::terminate_handler g_prevTerminate = nullptr;

void atExit() { shutdown(); }

void onSignal(int sig) {
    shutdown();
    // With the default action back in place, raising the signal again ends the process by that
    // signal, so the parent sees the true cause.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void onTerminate() {
    shutdown();
    if (g_prevTerminate) g_prevTerminate();
    std::abort();
}

void installHooks() {
    // A second registration would save onTerminate as its own predecessor, and it would then call
    // itself.
    if (g_hooks) return;
    g_hooks = true;
    std::atexit(atExit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, onSignal);
    g_prevTerminate = std::set_terminate(onTerminate);
}

void install(std::unique_ptr<Backend> b) {
    // The screen lets go of the old back end before that is destroyed, so it never holds a
    // dangling pointer.
    screen().setBackend(nullptr);
    if (current()) current()->shutdown();
    current() = std::move(b);
    g_headless = dynamic_cast<Headless*>(current().get());
    screen().setBackend(current().get());
}

// Takes "--name VALUE" or "--name=VALUE" out of argv.
bool takeOption(int& argc, char** argv, const char* name, std::string& value) {
    size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        int used = 0;
        if (std::strcmp(a, name) == 0) {
            if (i + 1 >= argc)
                throw rt::Error(std::string(rt::fromBackquote("opcja ")) + name +
                                rt::fromBackquote(" wymaga nazwy pliku"));
            value = argv[i + 1];
            used = 2;
        } else if (std::strncmp(a, name, n) == 0 && a[n] == '=') {
            value = a + n + 1;
            used = 1;
        } else {
            continue;
        }
        // Closes the gap, the terminating null included: with argc 4 and a two-word option at 1,
        // argv[3] moves to 1, argv[2] becomes null and argc 2.
        for (int j = i; j + used <= argc; ++j) argv[j] = j + used < argc ? argv[j + used] : nullptr;
        argc -= used;
        return true;
    }
    return false;
}

}  // namespace

Session::~Session() {
    if (owner_) shutdown();
}

Session start(int& argc, char** argv) {
    std::string keysFile, screenFile;
    bool keys = takeOption(argc, argv, "--keys", keysFile);
    bool scr = takeOption(argc, argv, "--screen", screenFile);
    if (argc >= 0 && argv) argv[argc] = nullptr;
    if (keys || scr) {
        auto h = std::make_unique<Headless>(Headless::OnExhausted::Exit);
        if (keys) {
            std::ifstream in(keysFile, std::ios::binary);
            if (!in) throw rt::Error(rt::fromBackquote("nie mox`na odczytac` skryptu klawiszy \"") + keysFile + "\"");
            std::stringstream ss;
            ss << in.rdbuf();
            h->feed(ss.str());
        }
        if (scr) h->setScreenFile(screenFile);
        install(std::move(h));
    } else {
        install(std::make_unique<Terminal>());
    }
    // Registered after install() has created the static owner, so at exit atExit runs before that
    // owner is destroyed.
    installHooks();
    Session s;
    s.owner_ = true;
    return s;
}

void shutdown() {
    screen().setBackend(nullptr);
    if (current()) {
        current()->shutdown();
        current().reset();
    }
    g_headless = nullptr;
}

Headless* headless() { return g_headless; }

Headless& useHeadless() {
    install(std::make_unique<Headless>(Headless::OnExhausted::Throw));
    Screen& s = screen();
    s.setColour("W/N,N/W,N/N,N/N,N/W");
    s.setColourState(ColourState{"W/N,N/W,N/N,N/N,N/W", ColourAttrs::parse("W/N,N/W,N/N,N/N,N/W", ColourAttrs())});
    s.clear();
    s.setCursorShape(CursorNormal);
    clearKeys();
    setLastKey(0);
    clearKeyHandlers();
    forgetOpenWindows();
    return *g_headless;
}

}  // namespace tui
