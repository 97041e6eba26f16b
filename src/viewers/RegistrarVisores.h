#pragma once

// Puts the viewer windows behind the document pages' links (AbridorVisores) at start-up.
void RegistrarVisores();
