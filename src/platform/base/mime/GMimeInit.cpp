#include "mime/GMimeInit.h"

#include <gmime/gmime.h>
#include <mutex>

void ensureGMimeInitialised() {
    static std::once_flag once;
    // Never shut down again: other threads may still hold GMime objects at exit.
    std::call_once(once, [] { g_mime_init(); });
}
