#pragma once
#include <QString>

#include "contacts/ReplicacionGrupo.h"

// Repeats one change of `tabla` in the points of sale and the company-group database
// (ReplicarCambio), "@ADMIN_" removed in the caller's variable too, with the wait window closed
// before a target's refusal is shown. The last two arguments are accepted and change nothing.
void ActualizaGEmpresas(QString& tabla, int operacion, const QString& valorClave1 = QString(),
                        const QString& valorClave2 = QString(), const QString& valorClave3 = QString(),
                        const QString& valorClave4 = QString(), const QString& valorClave5 = QString(),
                        const QString& valorClave6 = QString(), const QString& filtro = QString(),
                        const QString& noUsado = QString(), bool noUsado2 = false);
