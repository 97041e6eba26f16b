#pragma once

class DataAccess;

// Sample business documents for a demo database, one of each kind the program opens, prints
// and mails: an invoice FC-A with items, notes and its CAE; a work order with two tasks and
// their time log; a receipt applied to the invoice and paid in cash and by cheque; a purchase
// invoice; the stock receipt of its goods; a pending bank entry; with the accounts, code
// tables and voucher types they refer to. Every voucher carries its balanced entry.
//
// Also what the user's roads need: the final-consumer account ("CuentaConsunmidorFinal"),
// customer and supplier accounts, tasks offered for work orders, the demo user's technician,
// an "OT" pad with an upper limit; these are mended on a demo database made earlier too.
//
// Runs inside the caller's transaction; adds no documents when the sample invoice already
// exists, so a second run adds no rows. Raises DbFailure when a statement fails.
void AgregarEjemplosDocumentos(DataAccess& db);
