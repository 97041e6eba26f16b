#include "workstation/DeferredLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace DeferredLibrary {

void* symbol(const char* library, const char* function) {
    // Each function asks once (its address is kept where it is defined); a library already
    // loaded is found again, not loaded twice.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "No se pudo cargar la biblioteca %s: %s\n", library, dlerror());
        std::abort();
    }
    void* f = dlsym(handle, function);
    if (!f) {
        std::fprintf(stderr, "La biblioteca %s no tiene %s\n", library, function);
        std::abort();
    }
    return f;
}

}  // namespace DeferredLibrary
