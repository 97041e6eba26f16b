#pragma once
#include <QString>

// Facts about the running program that the suite writes into its rows and status bars.

// The executable's file name without its extension ("buzon").
QString NombreEjecutable();

// "major.minor.revision" from the application's version (missing parts are 0).
QString VersionPrograma();
