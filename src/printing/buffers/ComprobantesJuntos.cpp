#include "printing/buffers/ComprobantesJuntos.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "printing/buffers/ClaveComparable.h"

namespace {

const QString kFiltroFilas =
    QStringLiteral(" WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");

// The common column list of the voucher buffers with the three texts after it.
const QString& columnasConTextos() {
    static const QString columnas = [] {
        QString c = FilasBuffer::kColumnas;
        c.replace(QStringLiteral(") VALUES "), QStringLiteral(",ENCABEZADO,IMPORTEENLETRAS,FORMADEPAGO) VALUES "));
        return c;
    }();
    return columnas;
}

// The header row as a tuple of the common column list: its header text is the voucher's.
const QString kTuplaEncabezado = QStringLiteral("(?,?,?,?,'','','','','','','','','','','','','',?,?,?)");

// Bound values a statement may take: SQLite's smallest limit.
constexpr qsizetype kMaximoValores = 999;

// The value the texts' UPDATE would set in a column; a column it would not set keeps the
// default ''.
QVariant valorDe(const TextosComprobante& textos, const char* nombre) {
    for (const TextosComprobante::Columna& col : textos.columnas)
        if (col.nombre.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0) return col.valor;
    return QStringLiteral("");
}

}  // namespace

void EscribirTextos(Corrida& c, const TextosComprobante& textos) {
    const std::vector<TextosComprobante::Columna>& columnas = textos.columnas;
    if (columnas.size() > 1) {
        QStringList asignaciones;
        QVariantList valores;
        for (const TextosComprobante::Columna& col : columnas) {
            asignaciones << col.nombre + QStringLiteral(" = ?");
            valores << col.valor;
        }
        if (c.intentar(
                QStringLiteral("UPDATE AUX_MV_CPTE SET ") + asignaciones.join(QStringLiteral(", ")) + kFiltroFilas,
                valores + textos.filtro))
            return;
    }
    for (const TextosComprobante::Columna& col : columnas)
        c.paso([&] {
            c.escribir(QStringLiteral("UPDATE AUX_MV_CPTE SET ") + col.nombre + QStringLiteral(" = ?") + kFiltroFilas,
                       QVariantList{col.valor} + textos.filtro);
        });
}

void ComprobantesJuntos::empezar(DataAccess& db, const QString& usuario) {
    if (usuario != usuario.trimmed()) return;
    try {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT 1 FROM AUX_MV_CPTE WHERE USUARIO = ? LIMIT 1"), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {usuario});
        habilitado_ = rs.Eof();
    } catch (const BuzonError&) {
        habilitado_ = false;
    }
}

bool ComprobantesJuntos::libre(const QString& tc, const QString& idComprobante, qint64 idComplemento) {
    const QString clave = ClaveComparable(tc, idComprobante) + QChar(0x1f) + QString::number(idComplemento);
    const qsizetype antes = claves_.size();
    claves_.insert(clave);
    return habilitado_ && claves_.size() > antes;
}

void ComprobantesJuntos::agregar(Corrida& c, QVariantList clave, std::optional<FilaSola> encabezado, FilasBuffer filas,
                                 TextosComprobante textos) {
    const qsizetype valores = (encabezado ? clave.size() + 3 : 0) + filas.valoresTuplas(3);
    if (valores_ + valores > kMaximoValores) escribir(c);
    valores_ += valores;
    enEspera_.push_back(Comprobante{std::move(clave), std::move(encabezado), std::move(filas), std::move(textos)});
}

void ComprobantesJuntos::escribir(Corrida& c) {
    if (enEspera_.empty()) return;
    // Taken out first: what a failure leaves is written below, voucher by voucher.
    const std::vector<Comprobante> comprobantes = std::move(enEspera_);
    enEspera_.clear();
    valores_ = 0;

    QString sql = columnasConTextos();
    QVariantList valores;
    bool primera = true;
    for (const Comprobante& k : comprobantes) {
        const QVariantList textos = {valorDe(k.textos, "Encabezado"), valorDe(k.textos, "IMPORTEENLETRAS"),
                                     valorDe(k.textos, "FormaDePago")};
        if (k.encabezado) {
            if (!primera) sql += QLatin1Char(',');
            sql += kTuplaEncabezado;
            valores << k.clave << textos;
            primera = false;
        }
        if (!k.filas.vacia()) {
            if (!primera) sql += QLatin1Char(',');
            k.filas.agregarTuplas(sql, valores, textos);
            primera = false;
        }
    }
    if (!primera && c.intentar(sql, valores)) return;
    for (const Comprobante& k : comprobantes) {
        if (k.encabezado) c.escribir(k.encabezado->sql, k.encabezado->valores);
        FilasBuffer filas = k.filas;
        filas.escribir(c);
        c.paso([&] { EscribirTextos(c, k.textos); });
    }
}
