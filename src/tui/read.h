#pragma once
// The modal read of the pending input fields (READ / READMODAL), the list
// that SAY ... GET fills, READVAR, READKILL and CLEAR GETS.
//
// Keys of the read: Enter and Down (Tab) go to the next field, Up
// (Shift-Tab) to the previous one, Ctrl-Home to the first; PgUp, PgDn and
// Ctrl-W end the read keeping the values; Esc ends it leaving the current
// field as it was (under SET ESCAPE).  Enter on the last field ends the
// read; Up on the first and Down on the last stay.  Without SET CONFIRM a
// field is also left when typing fills it.  A field is entered only when its
// WHEN answers true and left (except by Esc) only when its VALID does.
// Keys bound with SET KEY run their handler with the field's value written
// to its variable first and read back after.  A read started inside a VALID
// or a key handler is a read of its own; the outer one goes on after it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/get.h"

namespace tui {

class GetList {
public:
    GetList& add(GetRef g) {
        items_.push_back(std::move(g));
        return *this;
    }
    void clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    Get& operator[](size_t i) const { return *items_[i]; }
    const std::vector<GetRef>& items() const { return items_; }
    // Draws every field in its unselected colour (as SAY ... GET does).
    void display() const;
    // Up on the first field and Down on the last end the read (the
    // option dialogs move to the option before or after by that key).
    void setExitAtEdges(bool on) { exitAtEdges_ = on; }
    bool exitAtEdges() const { return exitAtEdges_; }

private:
    std::vector<GetRef> items_;
    bool exitAtEdges_ = false;
};

// Runs the read over the fields from field `start` (1-based); returns
// whether any variable was changed.  LASTKEY() tells how it ended (27 Esc).
bool readModal(GetList& list, int start = 1);

// What the read says when it refuses a key or the leaving of a field (a
// date that does not exist, a letter the stored text has no room for): the
// display text goes to this notice, a message box unless a program sets
// its own.
void setRefusalNotice(std::function<void(const std::string&)> notice);
void refusalNotice(const std::string& text);

// The field being edited by the innermost read; nullptr outside a read.
Get* activeGet();
// READVAR: the current field's variable name in upper case ("" outside).
std::string readVarName();
// READKILL(true): the innermost read ends as soon as it regains control.
void readKill(bool kill);
bool readKilled();
// Whether the innermost (or last) read changed a variable.
bool readUpdated();

// The pending fields of @ ... GET (the system's getList when it keeps none
// of its own).
GetList& pendingGets();
// @ row, col SAY label GET var: writes the label in the standard colour,
// puts the field one column after it, shows it and adds it to the pending
// fields.  An empty label puts the field at (row, col).
Get& sayGet(int row, int col, std::string_view label, GetRef field);
// CLEAR GETS: the pending fields go and a running read ends.
void clearGets();

}  // namespace tui
