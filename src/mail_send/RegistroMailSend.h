#pragma once

// Registers the windows of the mail subsystem with the core's window registry ("FrmConfig",
// "frmeMail"), so the start-up and the mailbox open them by name. Called once at program start.
void RegistrarMailSend();
