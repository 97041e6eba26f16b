#pragma once

// Registers what the mail subsystem offers the core (core/Registro.h): its windows "FrmConfig"
// and "frmeMail", which the start-up and the mailbox open by name, and the unattended send of a
// mail event. Called once at program start.
void RegistrarMailSend();
