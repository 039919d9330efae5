#pragma once
// The keyboard: key waits (INKEY), the last key (LASTKEY), the keyboard
// buffer (KEYBOARD and the put-key), and key bindings (SET KEY).
//
// Keys pushed into the buffer are read before anything the back end
// delivers.  The last key changes only when a key is read, never when one
// is pushed.
//
// In the headless back end a wait without a limit takes the next key of the
// key script; a timed wait or a look without waiting takes only keys
// already in the buffer (and script keys marked POLL), so a run gives the
// same result however fast it goes.

#include <functional>
#include <string>
#include <string_view>

#include "rt/value.h"

namespace tui {

class Get;

// INKEY(): takes a waiting key without waiting; 0 when there is none.
int inkey();
// INKEY(seconds): 0 waits without a limit; otherwise waits at most that long
// (fractions included, e.g. 0.1 or 0.01); 0 when no key came.
int inkey(double seconds);
// A wait without a limit.
inline int waitKey() { return inkey(0.0); }

// Work to begin when the program first waits for a person at the keyboard
// (its start over, its first screen shown): what a later choice of the
// clerk's will need, loaded beside his first look at the screen rather than
// in the start.  Run once, on the waiting thread, just before that wait; a
// look without waiting is no wait, nor is a key of the headless back end's
// script.  A later call replaces work not yet begun.
void atFirstWaitForPerson(void (*work)());

int lastKey();
void setLastKey(int key);
// The key that the next read would take, without taking it; 0 when none
// is waiting in the buffer.
int nextKey();
bool keysPending();

// KEYBOARD text: the buffer becomes the text's characters.
void keyboard(std::string_view text);
// Puts one key into the buffer, after what is there or in place of it.
void putKey(int key, bool replace = false);
// Empties the buffer without reading (CLEAR TYPEAHEAD).
void clearKeys();
// Reads every key out of the buffer, so the last key becomes the last one
// read (the family's CLEAR_KEYBOARD).
void drainKeys();

// ---- key bindings -----------------------------------------------------------

// What a key handler receives: the running procedure's name and line, the
// current field's variable name in upper case (READVAR) and the field
// itself (nullptr outside a read).
struct KeyContext {
    std::string proc;
    int line = 0;
    std::string readVar;
    Get* field = nullptr;
};
using KeyHandler = std::function<void(const KeyContext&)>;

// SET KEY key TO handler; an empty handler removes the binding.  Returns the
// previous handler.
KeyHandler setKey(int key, KeyHandler handler);
// SET KEY to a block or to a function name (text): the block or function
// is called with the procedure name, line, READVAR and nil for the field.
KeyHandler setKey(int key, const rt::Value& blockOrName);
bool hasKeyHandler(int key);
// Removes every binding.
void clearKeyHandlers();
// Runs the handler of a key, if any (a handler does not run inside itself);
// true when one ran.
bool runKeyHandler(int key, Get* field = nullptr);

// A wait state's key wait (the read, pick list, menu and browse use it):
// waits without a limit, and a key with a handler runs the handler and the
// wait goes on.
int waitKeyHandled(Get* field = nullptr);

// Where handlers learn the running procedure's name and line; the system
// may plug in its own idea of them.
using ProcInfo = std::function<std::pair<std::string, int>()>;
void setProcInfo(ProcInfo info);

// The pieces of state that a nested modal loop keeps apart (the read's).
void setReadVar(std::string name);
const std::string& readVar();

}  // namespace tui
