#pragma once

// Fixes the program's locale to Spanish (Argentina) whatever the machine says: decimal
// comma, dates dd/mm/yyyy; Qt's own texts (standard dialogs, context menus) in Spanish too.
// Called by main() of the program and of every test binary, after the application is made.
namespace ProgramLocale {
void apply();
}
