#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <functional>

#include "commontools/NumberText.h"
#include "dialogs/StepRunner.h"

class DataAccess;
class Field;
class Recordset;

// Writes a line of a page straight into the page's bytes: a text as the line encoder writes
// it (Windows-1252, a character outside it as "?"), a value as TextoPagina writes it. The
// rows of a long list make no string per value: a stored text goes from the engine's UTF-8
// to the page, escaped on the way, and an amount from its digits.
class LineaPagina {
public:
    LineaPagina(QByteArray& bytes, const CommonTools::NumberWriter& numeros)
        : bytes_(bytes), numeros_(numeros), fin_(bytes.size()) {}
    // The bytes end where the line does.
    ~LineaPagina() { bytes_.resize(fin_); }
    LineaPagina(const LineaPagina&) = delete;
    LineaPagina& operator=(const LineaPagina&) = delete;
    // Fixed markup, ASCII, as it stands.
    void marca(QLatin1StringView texto) { std::memcpy(espacio(texto.size()), texto.data(), texto.size()); }
    // Any text, encoded as it stands (not escaped).
    void texto(const QString& texto);
    // NullToText of an amount.
    void numero(double d);
    // TextoPagina of the field's value (Field::Value; a Null writes nothing), trimmed when
    // `recortado`.
    void campo(const Field& f, bool recortado = false);

private:
    // `n` more bytes at the end of the line. The array is sized to its whole capacity while the
    // line is written (a resize per value costs more than the value's bytes) and cut to the
    // line's end when it is done.
    char* espacio(qsizetype n) {
        if (fin_ + n > limite_) crecer(n);
        char* p = datos_ + fin_;
        fin_ += n;
        return p;
    }
    void crecer(qsizetype n);
    bool textoUtf8(const char* data, qsizetype size, bool recortado);
    QByteArray& bytes_;
    const CommonTools::NumberWriter& numeros_;
    qsizetype fin_;          // where the line ends so far
    qsizetype limite_ = 0;   // the bytes that may be written without growing
    char* datos_ = nullptr;
};

// What every document page generator shares: the page is a sequence of lines, each one step
// under the program's error contract (routine "Generar": Retry writes the line again, Ignore
// goes on with the next, any other answer leaves and the page keeps what was written). The
// page is built in memory and saved at the end in one piece (Windows-1252, CR LF); the old
// page is removed first, so a failure never leaves the page of another document in its place.
// Values from the database are HTML-escaped and link parts percent-encoded: pages are mailed
// to customers, and stored text must not plant markup or links.
class GeneradorPagina {
public:
    // The head of a page for its title and date (the page writer's getCabeceraHTML).
    using CabeceraFn = std::function<QString(const QString& titulo, const QDate& hoy)>;

    // The last page as it was saved (Windows-1252, CR LF) and its number of lines.
    const QByteArray& bytes() const { return pagina_; }
    int CantidadLineas() const { return cantidadLineas_; }

protected:
    GeneradorPagina(DataAccess& db, ErrorReporterFn reporter, CabeceraFn cabecera);

    // Removes the old page, runs `cuerpo` (which returns false when the routine leaves) and
    // saves what was written, even after a failure.
    void Escribir(const QString& ruta, const std::function<bool()>& cuerpo);

    bool linea(const std::function<QString()>& texto);
    // A line written straight into the page (one step; a failure leaves nothing of it).
    bool lineaDirecta(const std::function<void(LineaPagina&)>& escribir);
    bool paso(const std::function<void()>& fn) { return runner_.step(fn); }
    // Opens a forward-only read; a failed statement is one step.
    bool abrir(Recordset& rs, const QString& sql, const QVariantList& valores);
    // A block of rows: opening line, one line per row ("<TR VALIGN=TOP>" + row + "</TR>"), a
    // closing "</TABLE>"; nothing at all without rows unless `siempre` (then the opening line
    // is written before the query).
    bool bloque(const QString& sql, const QVariantList& valores, const QString& apertura,
                const std::function<QString(Recordset&)>& fila, bool siempre = false,
                const QString& cierre = QStringLiteral("</TABLE>"));
    // The same, each row's cells written straight into the page: for the blocks of thousands
    // of rows.
    bool bloqueDirecto(const QString& sql, const QVariantList& valores, const QString& apertura,
                       const std::function<void(Recordset&, LineaPagina&)>& fila, bool siempre = false,
                       const QString& cierre = QStringLiteral("</TABLE>"));

    // A list page's opening: the head, the title strip with `Titulo` and the details table up
    // to its caption row's "<TR> " (each line one step; false when the routine leaves).
    bool aperturaLista(const QString& Titulo, const QDate& hoy);
    // The head and the company strip.
    bool inicio(const QString& tituloCabecera, const QDate& hoy);
    // The title block: the type's name from `tablaTipos` when it has a row, else its code.
    bool titulo(const QString& tablaTipos, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                const QString& iLetra);
    // "HISTORIAL DE ACCIONES" from an audit query (TIPO_ACCION, FECHAHORA, USUARIO, PC,
    // SYSTEMUSER); `bajaLarga` labels "B" as "BAJA/MODIFIC" (the entry page), else "BAJA/MODIF".
    bool historial(const QString& sql, const QVariantList& valores, bool bajaLarga);
    // The history of document `tipo`/`idCpte`: every audit row of its id, or with
    // `porComplemento` (a sales document) only those of the complement read from `documento`
    // (Null: the rows without one).
    bool historialDocumento(const QString& tipo, const QString& idCpte, Recordset& documento, bool porComplemento);
    // "Unidad de negocio:" from the document row's UNEGOCIO and unegociodescripcion.
    bool unidadNegocio(Recordset& fila);
    // "[VER ASIENTO]" linked to `enlace`.
    bool enlaceAsiento(const QString& enlace);

    DataAccess& db_;
    StepRunner runner_;
    CabeceraFn cabecera_;
    // Each line is encoded as it is written: a page of thousands of rows keeps one buffer,
    // not one string per line.
    QByteArray pagina_;
    int cantidadLineas_ = 0;
    // The amounts' signs, read from the locale once per page.
    CommonTools::NumberWriter numeros_;
    // A row's text is built here, so the long rows reuse one allocation.
    QString fila_;
};

// The text of a value on a page: as CommonTools.NullToText writes it, HTML-escaped.
QString TextoPagina(const QVariant& valor);
// A field's value as the pages write it: dates as dates (the embedded database stores them as
// text), a Null as a null QVariant, everything else as read.
QVariant ValorCampo(Recordset& rs, const QString& campo);
// The escaped text of a field, and the same trimmed.
QString TextoCampo(Recordset& rs, const QString& campo);
QString TextoCampoRecortado(Recordset& rs, const QString& campo);
// The key as the captions show it: type, a blank, branch and number, a blank, letter (escaped).
QString TextoClave(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra);

// Markup shared by the pages' lists.
extern const QString kAperturaBloque;  // the caption cell that opens a list
extern const QString kTablaLista;      // the list's table
QString TituloBloque(const QString& nombre);  // "<FONT ...><B>" + nombre + "</B>"
