#pragma once

class DataAccess;

// Gives the lookup window a connection of the session to work on. The session closes its
// connections on a new run, so the window lets go of it then.
void ConexionDeBusqueda(DataAccess& conexion);
