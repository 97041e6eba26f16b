#pragma once

// Registers the mailbox's windows at program start (core/Registro.h).
void RegistrarMailbox();
