#pragma once
// Ending the program from the middle of its work: a headless run whose key
// script ran out, the family's program end.
//
// exit() destroys the main thread's thread-locals, then the statics, while
// threads of our own may still be drawing forms or writing files; work
// finished from a static's destructor would find half of what it and the
// run's bookkeeping use already gone, and a thread still at work would
// too.  So the programs end through endProgram: a layer that works on
// threads of its own registers how that work is finished and those
// threads ended, and endProgram runs those steps first, while everything
// is still there, and only then calls exit().

namespace rt {

using ProgramEndStep = void (*)();

// Registers a step for endProgram; a step already registered is not added
// again.  The steps run latest first.
void atProgramEnd(ProgramEndStep step);

// Runs the steps registered (each once), then exit(status).
[[noreturn]] void endProgram(int status);

}  // namespace rt
