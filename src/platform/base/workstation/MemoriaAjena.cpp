#include "workstation/MemoriaAjena.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime gives back its quarantine and free pages here (its interface header
// comes with clang alone).
extern "C" void __sanitizer_purge_allocator(void);
#endif

namespace MemoriaAjena {

namespace {
std::atomic<qint64> declarada{0};

// glibc's own rule moves two sizes as the program frees large blocks: the size from which a block
// is mapped on its own (up to 32 MB) and, at twice that, how much free memory the top of an arena
// keeps when a block is freed (up to 64 MB). The top of a thread's arena goes back to the system
// only then, never at malloc_trim: a large message's parts, parsed and stored by the intake's
// thread and freed, stayed resident. Both are fixed here: blocks of 32 MB and more are mapped each
// on its own (where the rule ends anyway, so what the engine's compositor allocates frame after
// frame is reused as before), and an arena's top keeps at most 16 MB.
constexpr int kBloqueMapeado = 32 * 1024 * 1024;
constexpr int kTopeLibre = 16 * 1024 * 1024;

// Once, before the first declaration (or the first return to the system): the program's
// resident size follows what it holds from then on.
void fijarUmbrales() {
    static std::once_flag una;
    std::call_once(una, [] {
        mallopt(M_MMAP_THRESHOLD, kBloqueMapeado);
        mallopt(M_TRIM_THRESHOLD, kTopeLibre);
    });
}
}  // namespace

qint64 total() { return declarada.load(std::memory_order_relaxed); }

void devolverAlSistema() {
    fijarUmbrales();
    malloc_trim(0);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
}

Reserva::Reserva(qint64 bytes) : bytes_(std::max<qint64>(0, bytes)) {
    fijarUmbrales();
    declarada += bytes_;
}

void Reserva::sumar(qint64 bytes) {
    // What a work let go of in bulk goes back to the system before it is no longer declared: in
    // between, the allocator would keep it resident, read as a page's growth.
    if (bytes <= -kDevolverDesde) devolverAlSistema();
    const qint64 nuevo = std::max<qint64>(0, bytes_ + bytes);
    declarada += nuevo - bytes_;
    bytes_ = nuevo;
}

Reserva::~Reserva() {
    // Given back first, so the growth it leaves is not read as a page's once the declaration ends.
    devolverAlSistema();
    declarada -= bytes_;
}

}  // namespace MemoriaAjena
