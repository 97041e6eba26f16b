#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

#include "dataaccess/BatchInserter.h"
#include "errors/ErrorInfo.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "printing/buffers/ImagenesComprobante.h"
#include "printing/buffers/ValoresComprobante.h"

class DataAccess;
class Field;

// A row of AUX_MV_CPTE as the voucher buffers write it: the columns they share, each '' (the
// column's default) unless set.
class FilaBuffer {
public:
    enum Columna {
        Usuario, TC, IdComprobante, IdComplemento, Tipo, Seccion, Columna1, Columna2, Columna3, Columna4, Columna5,
        Columna6, Columna7, Columna8, Columna12, Columna13, PieDePagina, Encabezado, ImporteEnLetras, FormaDePago,
        kCuantas
    };
    // The column names, in the order of Columna.
    static const QStringList& columnas();

    // A row of the voucher with this key (Usuario, TC, IdComprobante, IdComplemento) and TIPO.
    FilaBuffer(const QVariantList& clave, const QString& tipo);
    FilaBuffer& con(Columna columna, QVariant valor) {
        valores[columna] = std::move(valor);
        return *this;
    }

    QVariantList valores;
};
using FilasBuffer = std::vector<FilaBuffer>;

// The state one voucher buffer run shares with its steps: the connection, the user key, the
// run's switches and the values of the voucher being processed. Every row a step writes goes
// through `escribir`, which keeps a failing statement from taking anything else with it.
struct Corrida {
    Corrida(DataAccess& conexion, QString clave);
    // Its rows' writer reports to this object.
    Corrida(const Corrida&) = delete;
    Corrida& operator=(const Corrida&) = delete;

    DataAccess& db;
    QString usuario;  // the user key as written on the rows
    qint16 lineasTitulo = 0;
    QString idtarea;
    QString logoPos = QStringLiteral("NO");
    bool noMostrarImportes = false;
    bool ignoraImportesCeroEnOC = false;
    bool retail = false;
    bool robaIvaProforma = false;  // pro-forma prices of a registered customer shown with VAT
    bool maderera = false;         // the timber trade's unit columns in place of the VAT rate
    ResultadoGeneracion resultado;
    RecursosImagenes recursosImagenes;  // the image files and settings, read once a run
    ColaImagenes imagenes{recursosImagenes};  // the image rows whose QR is being made
    QHash<QString, QString> formasDePago; // payment terms by business unit, read once a run
    // The run's rows of the common columns, in order: rows added wait for the next ones, and
    // whatever writes the buffer otherwise writes them first (escribirFilas). A refused row is
    // logged and the run goes on.
    BatchInserter filas;

    // The current voucher.
    QString tc;
    ValoresComprobante v;
    QString unidadNegocio;
    QString condicionIva;       // the customer's VAT condition on the voucher
    QVariant comprobanteOrigen; // the order a delivery note was made from (null: none)
    QString tcOrigen;

    // An other-concepts note as read.
    struct NotaOC {
        QString idComprobante;
        QVariant importe;
        QVariant importeSinIva;
        QString observacion;
        QVariant fechavj;
        QVariant nroViaje;
    };
    // The voucher's header ("EN"), footer ("PP") and other-concepts ("OC") notes, each kind in
    // ID order.
    struct NotasComprobante {
        QStringList en;
        QStringList pp;
        std::vector<NotaOC> oc;
    };

    // Logs an absorbed failure (DUZUD.LOG, no box) and counts it.
    void registrar(const BuzonError& e);

    // One step: a failure anywhere in it ends the step alone, unless it ended the run's
    // transaction (the engine undid it all): that failure ends the run.
    void paso(const std::function<void()>& f);
    // Logs and counts a step's failure, or raises it again when the transaction has ended.
    // Called inside a catch block.
    void absorber(const BuzonError& e);

    // One statement under its own savepoint: when it fails it leaves nothing behind, is logged,
    // and the run goes on. True when it was written; `falla` receives the engine's text.
    bool escribir(const QString& sql, QVariantList valores, QString* falla = nullptr);
    // The same, for a statement that does at once what several `escribir` would: a failure
    // leaves nothing behind and is neither logged nor counted (the caller then writes the parts
    // one by one, each failing on its own).
    bool intentar(const QString& sql, QVariantList valores);
    // A row to go in with the next ones (`filas`).
    void agregarFila(FilaBuffer fila);
    // Writes the rows waiting.
    void escribirFilas() { filas.flush(); }

    QVariantList claveFila() const {
        return clave_ ? *clave_ : QVariantList{usuario, tc, v.idComprobante(), v.idComplemento()};
    }
    // Keeps the current voucher's row key, once its type and values are set: a voucher's rows
    // each bind it.
    void fijarClave() { clave_ = QVariantList{usuario, tc, v.idComprobante(), v.idComplemento()}; }
    // The row filter of the voucher's rows of this user key.
    QVariantList filtroFilas() const { return {usuario.trimmed(), tc, v.idComprobante(), v.idComplemento()}; }
    // The voucher's key on its own tables: type, 13-character id, complement.
    QVariantList filtroCpte() const { return {tc, v.idComprobante().trimmed(), v.idComplemento()}; }

    // The current voucher's notes, read in one query on first use. A failed read fails every
    // step that asks for them, each with the engine's error, as a read of its own would have.
    const NotasComprobante& notas();
    // The current voucher's notes as read for the whole run.
    void usarNotas(NotasComprobante leidas) { notas_ = std::move(leidas); }
    // Forgets the notes read and the row key: the next voucher has its own.
    void olvidarComprobante() {
        notas_.reset();
        fallaNotas_.reset();
        clave_.reset();
    }

private:
    std::optional<QVariantList> clave_;
    std::optional<NotasComprobante> notas_;
    std::optional<BuzonError> fallaNotas_;
};

// The condition of `filtroCpte` on a voucher's own tables, its values bound in that order.
inline const QString kCondicionCpte = QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");

// A block of `lineasTitulo` rows of TIPO "3" with the title row (TIPO "M") at half its height;
// at least one row is always written.
void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo);
// The same rows added to `filas`, to be written with what follows them.
void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo, FilasBuffer& filas);

// An empty text is written as one: the buffer's text columns hold no Null.
void SinNulos(QVariantList& valores);

// A stored value as the buffer shows it "as read": Null is "", numbers in the program's form.
QString TextoLeido(const Field& campo);

// The bare number a value gives in a statement: a null value (written NULL) when its text is
// no number.
QVariant NumeroLeido(const Field& campo);
// The same for a value already read from its field.
QVariant NumeroLeido(const QVariant& valor);
