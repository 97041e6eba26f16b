#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the recipient box reads when the lookup chose more than one address: the send then
// takes the mail state's recipient list.
inline const QString kSeleccionMultiple = QStringLiteral("Seleccion Multiple");

// The multi-choice lookup of recipients over vt_e_mail behind "[F5] Seleccionar": gives the
// addresses chosen and keeps them as the mail state's recipient list (after an empty first
// entry, as the send reads it). Cancelled or nothing chosen: an empty list; failed: the
// failure shown and nothing. Either way the state's list stays as it was.
std::optional<QStringList> ConsultarDestinatarios();
