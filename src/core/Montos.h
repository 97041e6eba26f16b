#pragma once
#include <QString>

// Amounts and numbers in texts: the program's money format and decimal separator.

// An amount text formatted with `decimales` decimals (halves rounded to even) in the program's
// number format: -1 the configured number (CfgCantidadDecimales), 0 the currency's digits, -2
// none, -3 the text returned untouched. `conMiles` groups thousands. With `ancho` above 0 the
// text is fitted to that width (at most 25; the caller's value is cut to 25).
QString FmtMoneda(const QString& importe, int decimales = -1, bool conMiles = true, int* ancho = nullptr);

// FmtMoneda with its settings (the decimals and the locale's signs) read once, when it is made:
// for the many amounts of one run, each then costs only its own digits. `texto` gives what
// FmtMoneda gives for the same arguments while the settings stay as they were.
class FormatoMoneda {
public:
    explicit FormatoMoneda(int decimales = -1);
    QString texto(const QString& importe, bool conMiles = true, int* ancho = nullptr) const;

private:
    bool intacto_ = false;  // -3: the text as it stands
    int decimales_ = 0;
    QString punto_, miles_, menos_;
};

// "," or ".": the program's decimal separator.
QString SeparadorDecimal();

// The leading number of a text, "." as its decimal point (" 12.5kg" gives 12.5; "x" gives 0).
double ValorInicial(const QString& texto);
