#include "workstation/MemoriaAjena.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>

namespace MemoriaAjena {

namespace {
std::atomic<qint64> declarada{0};
}  // namespace

qint64 total() { return declarada.load(std::memory_order_relaxed); }

Reserva::Reserva(qint64 bytes) : bytes_(std::max<qint64>(0, bytes)) { declarada += bytes_; }

void Reserva::sumar(qint64 bytes) {
    const qint64 nuevo = std::max<qint64>(0, bytes_ + bytes);
    declarada += nuevo - bytes_;
    bytes_ = nuevo;
}

Reserva::~Reserva() {
    // glibc keeps what a thread freed in that thread's arena unless asked: given back first, so
    // the growth it leaves is not read as a page's once the declaration ends.
    malloc_trim(0);
    declarada -= bytes_;
}

}  // namespace MemoriaAjena
