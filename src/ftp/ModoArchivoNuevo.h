#pragma once

#include <sys/types.h>

#include <QByteArrayView>
#include <optional>

// The mode an ordinary open gives a new file: read and write for all, less the process's
// file-creation mask.
//
// The mask is read from what Linux reports in /proc/self/status ("Umask:\t0022"). umask(2) can
// only be read by setting it and back, and in between a file another thread creates gets the
// wrong mode.
namespace ModoArchivoNuevo {

// The mask of a /proc/<pid>/status text; none when the line is missing or unreadable (kernels
// before 4.7 have no such line).
std::optional<mode_t> mascaraDelEstado(QByteArrayView estado);

// 0666 less `mascara`; without a mask, read and write for the owner only: a file that should
// have been shared can be opened up afterwards, one that should have been private cannot be
// taken back once others have read it.
mode_t segunMascara(std::optional<mode_t> mascara);

// The mode for this process now.
mode_t actual();

}  // namespace ModoArchivoNuevo
