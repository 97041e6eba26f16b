#pragma once

class FrmHistorico;

// Enter in the detail box of the mailbox window's quick row: a work order with one task line
// through the task window driven unseen, for the technician of the task board, on the
// customer of the row (the code in its customer box) with the detail as the line's body.
// When the order was saved the row is emptied; when the task window refused it (its own box
// said why) the row keeps what was typed. Either way the board is reloaded. Progress goes to
// the window's status label and bar.
void AgregarOT(FrmHistorico& w);
