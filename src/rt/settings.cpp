/*
 * Holds the process's one Settings object, built with its defaults on first call.
 */
#include "rt/settings.h"

namespace rt {

Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace rt
