#pragma once
// Threads that work for the run's thread beside it (the files' writers, a
// long print's block writer, the flush rounds) are woken by it for every
// few files; the run's thread sets the pace of the whole run.
//
// Linux lets a thread just woken take the processor of the thread that
// woke it, which then waits a time slice for it back (the wakers measured
// on a busy virtual machine lost about a millisecond so, hundreds of times
// a run).  Such a thread marks itself at its start: its share of the
// processors stays the same, but its wake-ups no longer preempt the thread
// that woke it (SCHED_BATCH); it runs on a processor that is free, or at
// the next tick.  Elsewhere the mark does nothing.

namespace rt {

// Called by the helper thread itself, first.
void markHelperThread();

}  // namespace rt
