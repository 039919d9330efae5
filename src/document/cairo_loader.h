#pragma once
// cairo, which draws the official forms, is not linked with the programs:
// it is opened at its first use (cairo_loader.cpp).  The program that
// prints official forms begins loading it, and has it find the forms' font
// (which starts fontconfig and reads the font), on a thread of its own as
// soon as its start is over (when it first waits for the clerk), while the
// clerk looks at the screen: its first form then finds them there, or
// waits only for what is left.  Not during the start itself: loading a
// library holds the dynamic loader's lock for milliseconds, and the start
// (its first thread-local object, a quick end's exit()) would wait for it.

namespace document {

// Begins loading cairo and the forms' font on a thread of its own, once
// per process; the caller goes on at once.  The program's end does not
// wait for it: it writes nothing and touches nothing that the end
// destroys (its own state is never destroyed), so the process may end
// around it.  When no thread can be had, the first form loads them, as it
// does without this start.
void startCairo();

// Returns once what startCairo began has ended; at once when nothing was
// begun, and in a child made by fork since (its parent's thread is not
// there).  Whatever draws with cairo calls it first.
void waitForCairo();

}  // namespace document
