#pragma once
#include <QDateTime>
#include <QString>

class Recordset;

// Small shared helpers of the core module: yes/no texts, the suite's date and time formats,
// amounts, minutes as hours, the server's clock and existence tests of rows and accounts.

// A yes/no text. Normal mode: true only for TRUE, VERDADERO, -1, 1, SI, S; tolerant mode:
// false only for FALSE, FALSO, 0, NO, N. Compared in capitals and untrimmed (" SI" is no
// "SI"). An empty text becomes "0" (also in the caller's variable), which is false both ways.
bool EsVerdadero(QString& texto, bool tolerante = false);
inline bool EsVerdadero(const QString& texto, bool tolerante = false) {
    QString copia = texto;
    return EsVerdadero(copia, tolerante);
}

// The suite's fixed format texts ("dd/mm/yy hh:mm", "dd/mm/yy", "hh:mm"), and a date written
// in them. For screens, print buffers and file names: dates reach SQL as dates, never as these.
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();
QString FormatoFechaHora(const QDateTime& fecha);
QString FormatoFecha(const QDateTime& fecha);
QString FormatoHora(const QDateTime& fecha);

// The date and time as the suite's log rows keep it: to the minute, as "dd/mm/yy hh:mm" does.
QDateTime FechaAlMinuto(const QDateTime& fecha);

// An amount text formatted with `decimales` decimals (halves rounded to even) in the program's
// number format: -1 the configured number (CfgCantidadDecimales), 0 the currency's digits, -2
// none, -3 the text returned untouched. `conMiles` groups thousands. With `ancho` above 0 the
// text is fitted to that width (at most 25; the caller's value is cut to 25).
QString FmtMoneda(const QString& importe, int decimales = -1, bool conMiles = true, int* ancho = nullptr);

// Minutes as hours and minutes ("02:15"), with the separator of the key "SeparadorHora"
// (":" when blank or when `forzarDosPuntos`). The separator "." gives decimal hours ("2.25")
// and leaves `horas` and `resto` untouched.
QString MinutosAHoras(double minutos, int* horas = nullptr, int* resto = nullptr, bool forzarDosPuntos = false);

// "," or ".": the program's decimal separator.
QString SeparadorDecimal();

// The database server's date and time (whole seconds). When the server gives no row, the
// configured operating date "FECHAOPERHASTA" (with the switch UTILIZARFECHADIA) or the
// workstation's clock; when the query fails, the workstation's clock. Never raises.
QDateTime FechaServidor();

// The code of the first final task state (V_TA_STATUS.tipo "F"); "" when there is none.
QString CodigoEstadoF();

// Whether `tabla` has a row whose `campo` equals `valor` (key types: 8 text, compared trimmed
// in the column; 7 date; 3, 4, 5 numbers, the leading number of the text; others as given), or
// one that meets `condicion` when that is not empty (then written by the caller with SqlValue;
// key, field and type are ignored). With `rs` the recordset stays open on the first match,
// read-only with `soloLectura`, editable otherwise. Table and field names must be plain names.
// Errors are shown in a box "Aviso al Operador" (Abort, Retry, Ignore); nothing is logged.
bool ExisteRegistro(const QString& tabla, const QString& valor, const QString& campo, Recordset* rs = nullptr,
                    int tipoClave = 8, const QString& condicion = QString(), bool soloLectura = true);

// Whether MA_CUENTAS has the account `codigo`. The search goes by Codigo and then by
// CodigoOpcional; with `porCodigoOpcional` it goes by CodigoOpcional and then by Codigo. A match
// of the first search, or a CodigoOpcional match of the second, puts the row's Codigo into
// `codigo`; a CodigoOpcional match of the second search also sets `porCodigoOpcional`. `rs`
// (when given) stays open on the row of the last search. Errors reach the caller.
bool ExisteCuenta(QString& codigo, Recordset* rs, bool soloLectura, bool& porCodigoOpcional);

// A date (and time) as the suite's users and files write it: dd/mm/yyyy or dd/mm/yy with an
// optional hh:mm[:ss], or the ISO form. Invalid when the text is no real date (31/02/2024).
QDateTime TextoAFecha(const QString& texto);

// The leading number of a text, "." as its decimal point (" 12.5kg" gives 12.5; "x" gives 0).
double ValorInicial(const QString& texto);
