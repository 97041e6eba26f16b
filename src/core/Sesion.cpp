/*
 * Keeps the one Sesion object and the four database connections it owns. A getter creates its
 * connection object on first request but does not connect it. reiniciar destroys the four and
 * restores the start values, so a later request creates a fresh object.
 */
#include "core/Sesion.h"

#include <QCoreApplication>

#include "dataaccess/DataAccess.h"
#include "workstation/ProcessState.h"

Sesion::Sesion() = default;
Sesion::~Sesion() = default;

Sesion& Sesion::instance() {
    // Never destroyed: its connections are closed while the application object still lives,
    // since Qt's list of database connections is gone by the time static objects die.
    static Sesion* const sesion = [] {
        // Both hooks call instance() again, so neither may run before this initialiser has
        // returned.
        qAddPostRoutine([] { Sesion::instance().reiniciar(); });
        ProcessState::onReset([] { Sesion::instance().reiniciar(); });
        return new Sesion;
    }();
    return *sesion;
}

namespace {
DataAccess& createdOnFirstUse(std::unique_ptr<DataAccess>& slot) {
    if (!slot) slot = std::make_unique<DataAccess>();
    return *slot;
}
}  // namespace

DataAccess& Sesion::ConexionPrincipal() { return createdOnFirstUse(principal_); }
DataAccess& Sesion::ConexionMetricas() { return createdOnFirstUse(metricas_); }
DataAccess& Sesion::ConexionRemota() { return createdOnFirstUse(remota_); }
DataAccess& Sesion::ConexionGrupo() { return createdOnFirstUse(grupo_); }

void Sesion::reiniciar() {
    // References taken from the getters dangle once the slots are reset, so holders are told
    // first. The callbacks stay registered for later resets.
    for (const auto& antes : alReiniciar_) antes();
    for (auto* slot : {&principal_, &metricas_, &remota_, &grupo_}) {
        if (*slot) (*slot)->Disconnect();
        slot->reset();
    }
    static_cast<ValoresSesion&>(*this) = ValoresSesion{};
}

void Sesion::alReiniciar(std::function<void()> antes) { alReiniciar_.push_back(std::move(antes)); }

DataAccess& ConexionPrincipal() { return Sesion::instance().ConexionPrincipal(); }
