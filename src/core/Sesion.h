#pragma once
#include <functional>
#include <vector>
#include <QString>
#include <memory>

class DataAccess;

// The values of a run, each with the value it has before the start-up fills it.
struct ValoresSesion {
    // Who and where.
    QString UsuarioLogeado;       // the application user (TA_USUARIOS.Nombre)
    QString ClaveUsuario;         // the application user's password, or the marker "* *"
    QString SeccionIni;           // the settings file section of this workstation and user
    QString CadenaDSN;            // the connection text handed to the report engine
    QString ParametroAdicional;   // the additional parameter of the parameter line
    QString UnidadNegocio;        // the user's business unit; "   1" once the configuration loaded
    QString CajaActual;           // the cash box of the run; "1" when the line names none

    // Look.
    int NumeroSkin = 4;
    int BarrasPlanas = 1;
    int ColorFondoFoco = 0xFFFFFF;  // back colour of the focused box (BGR, as the suite stores it)
    int ColorLetraFoco = 0;         // its fore colour
    qint16 TiempoEsperaComandos = 90;

    // The configuration table of the main database (see Cfg).
    QString TablaConfiguracion;

    // Switches read once from the configuration store by CargarConfiguracion.
    bool CfgMostrarStock = false;
    QString CfgTituloClientes;
    QString CfgTituloProveedores;
    bool CfgExigeClaveLikeArticulos = false;
    QString CfgCantidadDecimales;
    bool CfgMaderera = false;
    bool CfgUsarFechaDia = false;
};

// The process-wide state of a run: who is logged in, where, with which settings, and the
// connections to the suite's databases. One instance per process; the start-up fills it and
// every subsystem reads it.
class Sesion : public ValoresSesion {
public:
    static Sesion& instance();

    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    // The suite's databases, each created on first use and connected by the start-up.
    DataAccess& ConexionPrincipal();   // the company database
    DataAccess& ConexionMetricas();    // the statistics database
    DataAccess& ConexionRemota();      // the remote central database
    DataAccess& ConexionGrupo();       // the company-group database of the replication

    // Closes every connection and brings every value back to its start (a new run).
    void reiniciar();

    // Runs `antes` at every reiniciar, before the connections close: a window that holds one of
    // them lets go of it there.
    void alReiniciar(std::function<void()> antes);

private:
    Sesion();
    ~Sesion();
    std::unique_ptr<DataAccess> principal_, metricas_, remota_, grupo_;
    std::vector<std::function<void()>> alReiniciar_;
};

// The main connection of the session, the one nearly every routine works on.
DataAccess& ConexionPrincipal();
