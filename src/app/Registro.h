#pragma once

// Registers, at program start, what the core reaches of the later subsystems: the windows the
// start-up opens, the connection dialog of the login tries and the unattended event send.
void RegistrarSubsistemas();
