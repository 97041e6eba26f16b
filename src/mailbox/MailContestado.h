#pragma once
#include <QString>

class DataAccess;

// A message addressed to several of the company's accounts is stored once per account, and
// answering one copy marks only that copy. VerificaMailContestado carries the answer over:
// when the copy of `cuentaEmail` with key `uidl` names nobody while another account's copy of
// the same message (same copy recipients, sender, recipients and subject after trimming, same
// conversation, another key) does, that name is stored on this copy and handed back in
// `contestadoPor`, which stays as it was otherwise. Values are bound, so texts with
// apostrophes are compared like any other. A failing statement raises a BuzonError.
void VerificaMailContestado(DataAccess& db, const QString& uidl, const QString& cuentaEmail, QString& contestadoPor);
