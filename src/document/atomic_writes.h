#pragma once
// The outputs write every file atomically; the writer itself lives in the
// runtime (rt/atomic_file.h, a run's batch in rt/sync_batch.h) so that the
// installer's console library, which links no output code, copies files by
// the same rules.

#include "rt/atomic_file.h"
#include "rt/sync_batch.h"

namespace document {

using rt::AtomicFile;
using rt::copyFileAtomically;
using rt::SyncBatch;
using rt::writeFileAtomically;

}  // namespace document
