#include "workstation/MemoriaAjena.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime gives back its quarantine and free pages here (its interface header
// comes with clang alone).
extern "C" void __sanitizer_purge_allocator(void);
#endif

namespace MemoriaAjena {

namespace {
std::atomic<qint64> declarada{0};
}  // namespace

qint64 total() { return declarada.load(std::memory_order_relaxed); }

void devolverAlSistema() {
    malloc_trim(0);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
}

Reserva::Reserva(qint64 bytes) : bytes_(std::max<qint64>(0, bytes)) { declarada += bytes_; }

void Reserva::sumar(qint64 bytes) {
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
