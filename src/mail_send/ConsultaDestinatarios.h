#pragma once
#include <QStringList>
#include <optional>

// The multi-choice lookup of recipients over vt_e_mail behind "[F5] Seleccionar": gives the
// addresses chosen and keeps them as the mail state's recipient list (after an empty first
// entry, as the send reads it). Cancelled or nothing chosen: an empty list; failed: the
// failure shown and nothing. Either way the state's list stays as it was.
std::optional<QStringList> ConsultarDestinatarios();
