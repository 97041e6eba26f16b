#pragma once

class DataAccess;

// Sample business documents for a demo database, one of each kind the program opens, prints
// and mails: an invoice FC-A with items, notes and its CAE; a work order with two tasks and
// their time log; a receipt applied to the invoice and paid in cash and by cheque; a purchase
// invoice; the stock receipt of its goods; a pending bank entry; with the accounts, code
// tables and voucher types they refer to. Every voucher carries its balanced entry.
//
// Runs inside the caller's transaction; does nothing when the sample invoice already exists,
// so a second run adds no rows. Raises DbFailure when a statement fails.
void AgregarEjemplosDocumentos(DataAccess& db);
