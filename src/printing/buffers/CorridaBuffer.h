#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

#include "errors/ErrorInfo.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "printing/buffers/ImagenesComprobante.h"
#include "printing/buffers/ValoresComprobante.h"

class DataAccess;
class Field;

// The state one voucher buffer run shares with its steps: the connection, the user key, the
// run's switches and the values of the voucher being processed. Every row a step writes goes
// through `escribir`, which keeps a failing statement from taking anything else with it.
struct Corrida {
    Corrida(DataAccess& conexion, QString clave) : db(conexion), usuario(std::move(clave)) {}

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

    // One step: a failure anywhere in it ends the step alone.
    void paso(const std::function<void()>& f);

    // One statement under its own savepoint: when it fails it leaves nothing behind, is logged,
    // and the run goes on. True when it was written; `falla` receives the engine's text.
    bool escribir(const QString& sql, QVariantList valores, QString* falla = nullptr);
    // The same, for a statement that does at once what several `escribir` would: a failure
    // leaves nothing behind and is neither logged nor counted (the caller then writes the parts
    // one by one, each failing on its own).
    bool intentar(const QString& sql, QVariantList valores);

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

// Rows of AUX_MV_CPTE written together, in order: on SQLite as one INSERT of all of them (the
// columns a row does not name take their default, ''), otherwise, or should that one fail, each
// on its own, so only a refused row is lost.
class FilasBuffer {
public:
    // `columnas`: the INSERT up to VALUES that the tuples follow.
    explicit FilasBuffer(QString columnas = kColumnas) : columnas_(std::move(columnas)) {}

    // A row: its own statement and values, and the same row as a tuple of the common column
    // list (`tupla`, with `valoresTupla` bound to its marks).
    void agregar(QString sql, QVariantList valores, QString tupla, QVariantList valoresTupla);
    // Through the run's writes: a refused row is logged and the run goes on.
    void escribir(Corrida& c);
    // Through the caller's writes: `intentar` runs the joined statement and leaves nothing
    // behind when it fails (true: written); `una` writes one row on its own.
    void escribir(DataAccess& db, const std::function<bool(const QString&, const QVariantList&)>& intentar,
                  const std::function<void(const QString&, const QVariantList&)>& una);
    // The rows as tuples of the common column list followed by `extra.size()` more columns, each
    // row binding `extra` after its own values; rows joined by commas, appended to `sql`.
    void agregarTuplas(QString& sql, QVariantList& valores, const QVariantList& extra) const;
    // The values those tuples bind.
    qsizetype valoresTuplas(qsizetype extra) const;
    bool vacia() const { return filas_.empty(); }
    std::size_t cuantas() const { return filas_.size(); }

    // The common column list of the voucher buffers.
    static const QString kColumnas;

private:
    struct Fila {
        QString sql;
        QVariantList valores;
        QString tupla;
        QVariantList valoresTupla;
    };
    QString columnas_;
    std::vector<Fila> filas_;
};

// The condition of `filtroCpte` on a voucher's own tables, its values bound in that order.
inline const QString kCondicionCpte = QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");

// A block of `lineasTitulo` rows of TIPO "3" with the title row (TIPO "M") at half its height;
// at least one row is always written.
void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo);
// The same rows added to `filas`, to be written with what follows them.
void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo, FilasBuffer& filas);

// A stored value as the buffer shows it "as read": Null is "", numbers in the program's form.
QString TextoLeido(const Field& campo);

// The bare number a value gives in a statement: a null value (written NULL) when its text is
// no number.
QVariant NumeroLeido(const Field& campo);
// The same for a value already read from its field.
QVariant NumeroLeido(const QVariant& valor);
