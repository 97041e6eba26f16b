#pragma once
#include <QtGlobal>

// Memory the program holds for work of its own that runs beside the pages shown (the mail
// intake, a page being made, each on a thread of this process), so that what the engine's
// memory budget reads of the program's growth is not charged to the page shown. Each work
// declares what it holds, from any thread, before it grows: the bytes it has read and made, and,
// for a step that grows at once and cannot be followed (a fetch of messages whose sizes the
// server listed, a parse's peak), what that step takes, declared as it begins and replaced by
// what is held when it ends. Never more, nor for longer: what is declared is room a page shown
// meanwhile could take.
namespace MemoriaAjena {

// The bytes declared now, every work together.
qint64 total();

// What the allocator keeps of freed memory goes back to the system, so that the program's
// resident size follows what it holds: glibc keeps what a thread freed in that thread's arena
// unless asked, and a build with AddressSanitizer keeps it in the sanitizer's own allocator.
// From the first declaration (or the first call here) on, the allocator keeps little free
// memory at the top of any thread's arena, so a large block goes back as soon as it is freed.
void devolverAlSistema();
// How much a work must have let go of to give it back at once, before it stops declaring it;
// less leaves the allocator room the work's next steps take.
constexpr qint64 kDevolverDesde = 1024 * 1024;

// Declares what one work holds, for as long as it lives; given back (and the freed memory
// returned to the system) when it goes.
class Reserva {
public:
    explicit Reserva(qint64 bytes = 0);
    ~Reserva();
    Reserva(const Reserva&) = delete;
    Reserva& operator=(const Reserva&) = delete;

    // The work holds `bytes` more (read or made), or less once it let them go (negative; from
    // kDevolverDesde on, given back to the system first).
    void sumar(qint64 bytes);
    // What the work holds now.
    qint64 bytes() const { return bytes_; }

private:
    qint64 bytes_;
};

}  // namespace MemoriaAjena
