#pragma once
// The outputs write every file atomically; the writer itself lives in the
// runtime (rt/atomic_file.h) so that the installer's console library, which
// links no output code, copies files by the same rules.

#include "rt/atomic_file.h"

namespace document {

using rt::AtomicFile;
using rt::SyncBatch;
using rt::copyFileAtomically;
using rt::writeFileAtomically;

}  // namespace document
