#pragma once

// Fixes the program's locale to Spanish (Argentina) whatever the machine says: decimal
// comma, dates dd/mm/yyyy. Called by main() of the program and of every test binary.
namespace ProgramLocale {
void apply();
}
