#pragma once
#include <QString>
#include <vector>

class DataAccess;

// A message addressed to several of the company's accounts is stored once per account, and
// answering one copy marks only that copy. VerificaMailContestado carries the answer over:
// when the copy of `cuentaEmail` with key `uidl` names nobody while another account's copy of
// the same message (same copy recipients, sender, recipients and subject after trimming, same
// conversation, another key) does, that name is stored on this copy and handed back in
// `contestadoPor`, which stays as it was otherwise. Values are bound, so texts with
// apostrophes are compared like any other. A failing statement raises a BuzonError.
void VerificaMailContestado(DataAccess& db, const QString& uidl, const QString& cuentaEmail, QString& contestadoPor);

// The reading half alone: the name another account's copy carries for the copy of `cuentaEmail`
// with key `uidl`, or "" when that copy already names someone or no other copy does. Writes
// nothing, so a list can be read while another workstation holds the database.
QString ContestadoEnOtraCopia(DataAccess& db, const QString& uidl, const QString& cuentaEmail);

// An answer carried from another copy, to be stored on this one.
struct ContestadoLlevado {
    QString uidl, cuentaEmail, contestadoPor;
};
// Stores the carried answers (the writing half), each on its copy.
void GuardarContestados(DataAccess& db, const std::vector<ContestadoLlevado>& llevados);
