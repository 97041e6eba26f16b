/*
 * Keeps what the subsystems offer in one Ranuras object held by ProcessState, which every function
 * here reads or writes. The overloads of registrar pick the slot by the argument's type and move
 * the new value in; the accessors hand out const references to the same slots. Registration
 * therefore has to come before the use that depends on it, as when Main asks for the first window.
 */
#include "core/Registro.h"

#include <QList>

#include "workstation/ProcessState.h"

namespace Registro {
namespace {

struct Ranuras {
    QList<Ventana> ventanas;
    PrimeraVentana primeraVentana;
    DialogoAcceso dialogoAcceso;
    ModoEvento modoEvento;
    Mantenimiento mantenimiento;
    ImpresorReportes impresorReportes;
    Aviso aviso;
    VistaPrevia vistaPrevia;
    BusquedaLike busquedaLike;
    AgregarContacto agregarContacto;
    Redactor redactor;
    Responde responde;
    DetalleComprobante detalleComprobante;
    ImpresionOT impresionOT;
    CorreoReporte correoReporte;
    ImpresionDocumentos impresionDocumentos;
    OrdenesTrabajo ordenesTrabajo;
    Visores visores;
};

// Emptied by a reset of the process state, as a process starts.
Ranuras& ranuras() { return ProcessState::single<Ranuras>(); }

// The pointer leads into the list itself, so it must not be kept across an append or a reset.
Ventana* buscar(const QString& nombre) {
    for (Ventana& v : ranuras().ventanas) {
        if (v.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &v;
    }
    return nullptr;
}

}  // namespace

void registrar(Ventana ventana) {
    // Replacing in place keeps the window's position, and so the order ventanas() gives; the name
    // is stored anew, with the letter case of the latest registration.
    if (Ventana* existente = buscar(ventana.nombre)) {
        *existente = std::move(ventana);
        return;
    }
    ranuras().ventanas.append(std::move(ventana));
}
// In this and the overloads below the whole slot is replaced, never merged: a slot of several
// functions, such as OrdenesTrabajo, has to be registered with all of them at once, or those left
// out become empty.
void registrar(PrimeraVentana slot) { ranuras().primeraVentana = std::move(slot); }
void registrar(DialogoAcceso slot) { ranuras().dialogoAcceso = std::move(slot); }
void registrar(ModoEvento slot) { ranuras().modoEvento = std::move(slot); }
void registrar(Mantenimiento slot) { ranuras().mantenimiento = std::move(slot); }
void registrar(ImpresorReportes slot) { ranuras().impresorReportes = std::move(slot); }
void registrar(Aviso slot) { ranuras().aviso = std::move(slot); }
void registrar(VistaPrevia slot) { ranuras().vistaPrevia = std::move(slot); }
void registrar(BusquedaLike slot) { ranuras().busquedaLike = std::move(slot); }
void registrar(AgregarContacto slot) { ranuras().agregarContacto = std::move(slot); }
void registrar(Redactor slot) { ranuras().redactor = std::move(slot); }
void registrar(Responde slot) { ranuras().responde = std::move(slot); }
void registrar(DetalleComprobante slot) { ranuras().detalleComprobante = std::move(slot); }
void registrar(ImpresionOT slot) { ranuras().impresionOT = std::move(slot); }
void registrar(CorreoReporte slot) { ranuras().correoReporte = std::move(slot); }
void registrar(ImpresionDocumentos slot) { ranuras().impresionDocumentos = std::move(slot); }
void registrar(OrdenesTrabajo slot) { ranuras().ordenesTrabajo = std::move(slot); }
void registrar(Visores slot) { ranuras().visores = std::move(slot); }

// Assigning a fresh object empties the functions and the window list, and also brings back the
// slots' default values, such as destinoArchivo 2.
void reiniciar() { ranuras() = Ranuras(); }

// The result is for immediate use: registering another window may move the list's elements and
// leave this pointer dangling.
const Ventana* ventana(const QString& nombre) { return buscar(nombre); }

QStringList ventanas() {
    QStringList nombres;
    // The const view keeps the loop from detaching the list, which would copy it if it were
    // shared.
    for (const Ventana& v : std::as_const(ranuras().ventanas)) nombres << v.nombre;
    return nombres;
}

// These accessors give the live slot, not a copy, so a later registrar shows through a reference
// already held. Test the function before calling it, as Main does: calling an empty std::function
// throws std::bad_function_call.
const PrimeraVentana& primeraVentana() { return ranuras().primeraVentana; }
const DialogoAcceso& dialogoAcceso() { return ranuras().dialogoAcceso; }
const ModoEvento& modoEvento() { return ranuras().modoEvento; }
const Mantenimiento& mantenimiento() { return ranuras().mantenimiento; }
const ImpresorReportes& impresorReportes() { return ranuras().impresorReportes; }
const Aviso& aviso() { return ranuras().aviso; }
const VistaPrevia& vistaPrevia() { return ranuras().vistaPrevia; }
const BusquedaLike& busquedaLike() { return ranuras().busquedaLike; }
const AgregarContacto& agregarContacto() { return ranuras().agregarContacto; }
const Redactor& redactor() { return ranuras().redactor; }
const Responde& responde() { return ranuras().responde; }
const DetalleComprobante& detalleComprobante() { return ranuras().detalleComprobante; }
const ImpresionOT& impresionOT() { return ranuras().impresionOT; }
const CorreoReporte& correoReporte() { return ranuras().correoReporte; }
const ImpresionDocumentos& impresionDocumentos() { return ranuras().impresionDocumentos; }
const OrdenesTrabajo& ordenesTrabajo() { return ranuras().ordenesTrabajo; }
const Visores& visores() { return ranuras().visores; }

}  // namespace Registro
