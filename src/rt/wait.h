#pragma once
// Before the program waits on something outside its own work (a person at
// the keyboard, a print spooler, a form drawn on another thread, a full
// queue of files to write), it gives back what other users may be waiting
// for:
// - the table engine's batches of reads (db::ReadBatch), which hold an
//   index's lock between the reads, so that nobody else may change that
//   table meanwhile;
// - its kept write batches (db::KeptWriteBatches), which hold a table's
//   locks for writing between one batch and the next.
//
// The layer that holds such things sets the hook; the layers that wait call
// beforeWait().  The hook acts on what the calling thread holds.

namespace rt {

using WaitHook = void (*)();

// Sets the one hook (the table engine's); later calls replace it.
void setBeforeWait(WaitHook hook);
// Runs the hook, if one is set.
void beforeWait();

}  // namespace rt
