#include "rt/helper_thread.h"

#include <pthread.h>
#include <sched.h>

namespace rt {

void markHelperThread() {
#ifdef SCHED_BATCH
    sched_param p{};
    p.sched_priority = 0;
    // Refused (a system that has no such policy): the thread runs as made.
    (void)::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &p);
#endif
}

}  // namespace rt
