#pragma once
#include <QString>

// Registers, at program start, everything the core reaches of the later subsystems
// (core/Registro.h): the connection dialog of the login tries, the windows opened by name, the
// first window and the unattended event send.
void RegistrarSubsistemas();

// The first window of a normal start: "FrmConfig" (the mail settings) while no sending account
// is configured (the keys "EMAIL_USUARIO" and "email_de" both blank), else "FrmHistorico" (the
// mailbox).
QString VentanaInicial();
