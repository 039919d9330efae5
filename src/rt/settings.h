#pragma once
// The process's SET flags: the settings that change how the runtime's
// operators and standard functions behave, and the ones the table engine and
// the screen layers read.  Plain data; change them directly and restore them
// with SettingsGuard where a routine changes one for a while.

#include <string>

namespace rt {

struct Settings {
    // `=` on texts: off compares as a prefix of the right text's length; on
    // compares whole texts, trailing blanks ignored.
    bool exact = false;
    // DTOC/CTOD picture: dd, mm, yy or yyyy, any separators.
    std::string dateFormat = "dd.mm.yyyy";
    // Two-digit years read by CTOD fall in [epoch, epoch + 99].
    int epoch = 1900;
    // Decimals shown for computed numbers by STR without a width.
    int decimals = 2;
    bool fixed = false;
    // Table engine: deleted records hidden; seek positions on the next key
    // when the key is missing; unique index keys; open tables exclusive.
    bool deleted = false;
    bool softseek = false;
    bool unique = false;
    bool exclusive = true;
    // Screen and input: a read ends only on Enter/confirm; bell on a full
    // field; Esc ends a read; insert mode; the cursor is shown.
    bool confirm = false;
    bool bell = false;
    bool escape = true;
    bool insert = false;
    bool cursor = true;
    bool intensity = true;
    // Output: console echo, printer output and the alternate file.
    bool console = true;
    bool print = false;
    std::string device = "SCREEN";
    std::string path;
    std::string defaultDir;
};

Settings& settings();

// Restores every setting on scope exit.
class SettingsGuard {
public:
    SettingsGuard() : saved_(settings()) {}
    ~SettingsGuard() { settings() = saved_; }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    Settings saved_;
};

}  // namespace rt
