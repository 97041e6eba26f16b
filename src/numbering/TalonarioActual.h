#pragma once

// The pad (V_TA_CPTE.TALONARIO) last chosen for a proposal or last found holding a number.
// Process-wide and never reset: the recording of a number addresses the pad through it, and a
// search that finds no pad leaves the previous one in place.
int& TalonarioActual();
