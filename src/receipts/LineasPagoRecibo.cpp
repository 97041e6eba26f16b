// The right half of a receipt row: one payment line of the receipt's accounting entry, by the
// kind of its account (retentions and discounts only feed their totals; cash, cheques and bank
// movements, cards and DC lines print), passing over the lines of no kind.
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "receipts/ReciboImpresion.h"

namespace {

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool esTipo(const QString& tc, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The own-cheque mark: a number, a Boolean or their text; Null is not own.
bool esPropio(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return igual(t, QStringLiteral("True")) || igual(t, QStringLiteral("Verdadero")) || CommonTools::ToDouble(t) != 0;
    }
    return v.toDouble() != 0;
}

}  // namespace

std::optional<ReciboImpresion::Cuenta> ReciboImpresion::cuenta(const QString& codigo) {
    // A receipt's lines repeat a few accounts: each is read once a call.
    const QString clave = codigo.trimmed().toUpper();
    auto it = cuentas_.constFind(clave);
    if (it != cuentas_.constEnd()) return *it;
    std::optional<Cuenta> resultado;
    if (!clave.isEmpty()) {
        paso([&] {
            resultado.reset();
            Recordset rs;
            db_.OpenRecordset(QStringLiteral("SELECT Descripcion, MedioDePago, TipoVista FROM MA_CUENTAS WHERE Codigo = ?"), rs,
                              Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo.trimmed()});
            if (rs.Eof()) return;
            resultado = Cuenta{CommonTools::NullToText(rs.Fields(0).Value()).trimmed(),
                               CommonTools::NullToText(rs.Fields(1).Value()).trimmed(),
                               CommonTools::NullToText(rs.Fields(2).Value()).trimmed()};
        });
    }
    cuentas_.insert(clave, resultado);
    return resultado;
}

void ReciboImpresion::columnasMoneda(const Linea& l) {
    using CommonTools::NullToText;
    const QString dh = NullToText(l.debeHaber);
    const bool negar = (esTipo(tc_, {"PG", "OPG", "PGFP"}) && igual(dh, QStringLiteral("D"))) ||
                       (esTipo(tc_, {"CB", "CBFP"}) && igual(dh, QStringLiteral("H")));
    // A line without an amount prints none and adds nothing.
    if (!l.importe.isNull()) {
        qint64 valor = MonedaRecibo::DeTexto(NullToText(l.importe));
        if (negar) valor = -valor;
        columna(8) = MonedaRecibo::Columna(valor, separador_);
        totales_.TotImporteMP += valor;
    }
    columna(10) = NullToText(l.moneda);
    columna(12) = NullToText(l.cotizacion);
    // Without a currency code the line cannot say which currency it is in: no conversion.
    if (l.moneda.isNull()) return;
    if (MonedaRecibo::DeTexto(NullToText(l.moneda)) > 10000) {
        // A rate of 0 converts nothing.
        if (!l.cotizacion.isNull() && l.cotizacion.toDouble() == 0) return;
        const QVariant cantidad =
            (l.importe.isNull() || l.cotizacion.isNull()) ? QVariant() : QVariant(l.importe.toDouble() / l.cotizacion.toDouble());
        columna(13) = NullToText(cantidad);
        columna(6) = QStringLiteral("Cotiz: ") + NullToText(l.cotizacion) + QStringLiteral(" Cant: ") + NullToText(cantidad);
    } else {
        columna(13) = NullToText(l.importe);
    }
}

void ReciboImpresion::CargarLineaPago() {
    using CommonTools::NullToText;
    const QString cuentaAplicada =
        posAplicacion_ < aplicaciones_.size() ? NullToText(aplicaciones_[posAplicacion_].cuenta) : QString();
    const QString cuentaParte = cuenta_.trimmed();

    while (posLinea_ < lineas_.size()) {
        const Linea& l = lineas_[posLinea_];
        const QString cta = NullToText(l.cuenta);
        const std::optional<Cuenta> info = cuenta(cta);
        const QString medio = info ? info->medio : QString();
        const QString descripcion = info ? info->descripcion : QString();
        const bool efectivoRetencion =
            info && (igual(medio, QStringLiteral("EF")) || igual(medio, QStringLiteral("RI")) || igual(medio, QStringLiteral("RG")) ||
                     igual(medio, QStringLiteral("RB")) || igual(medio, QStringLiteral("RO")));

        // The counterpart line: the party's own account (payment orders name it in `cuenta`).
        bool contrapartida = !cuentaParte.isEmpty() && igual(cta.trimmed(), cuentaAplicada.trimmed()) && igual(cta.trimmed(), cuentaParte);
        if (!contrapartida && efectivoRetencion && igual(cuentaParte, cta.trimmed())) contrapartida = true;
        if (!contrapartida && igual(ctaDescuento_.trimmed(), cuentaParte)) ctaDescuento_.clear();

        if (totales_.Concepto.trimmed().isEmpty()) totales_.Concepto = NullToText(l.detalle).trimmed();

        // A retention test holds for an empty account too (the suite's test gives the empty code
        // back), so a line without account counts as another retention.
        auto retencion = [&](const char* m) { return cta.isEmpty() || (info && igual(medio, QLatin1String(m))); };
        const qint64 importe = MonedaRecibo::DeTexto(NullToText(l.importe));
        if (retencion("RO")) {
            const QString clave = cta;
            if (!retOtraSuss_.contains(clave)) {
                bool suss = false;
                paso([&] {
                    suss = Cfg(QStringLiteral("CTA_RET_OTRA_") + cta, nullptr, QStringLiteral("DATOS"))
                               .compare(QLatin1String("SU"), Qt::CaseInsensitive) == 0;
                });
                retOtraSuss_.insert(clave, suss);
            }
            (retOtraSuss_.value(clave) ? totales_.TotRetSUSS : totales_.TotRetOtras) += importe;
            return;
        }
        if (retencion("RI")) {
            totales_.TotRetIVA += importe;
            return;
        }
        if (retencion("RB")) {
            totales_.TotRetIBrtos += importe;
            return;
        }
        if (retencion("RG")) {
            totales_.TotRetGanancias += importe;
            return;
        }
        if (igual(cta, ctaDescuento_)) {
            totales_.TotDescuentos += importe;
            return;
        }
        if (contrapartida) {
            ++posLinea_;
            continue;
        }
        if (efectivoRetencion) {
            columna(4) = descripcion;
            columnasMoneda(l);
            return;
        }
        const bool cheque = info && igual(medio, QStringLiteral("CH"));
        const bool debito = info && igual(medio, QStringLiteral("DB"));
        if (cheque || debito) {
            columna(4) = descripcion + (esPropio(l.chPropio) ? QStringLiteral("(Propio)") : QString());
            const QString numero = NullToText(l.nroBancario).toUpper();
            QString observacion = NullToText(l.observaciones).trimmed();
            columna(5) = (cuitLibrador_ && !observacion.isEmpty())
                             ? numero + QStringLiteral(" (") + observacion.replace(QLatin1Char('-'), QLatin1Char('/')) + QLatin1Char(')')
                             : numero;
            const QString banco = NullToText(l.idBanco);
            if (!bancos_.contains(banco)) {
                QString nombre;
                // Bound by its exact code: a line without bank names the bank whose code is
                // empty, normally none.
                if (const auto fila = primeraFila(QStringLiteral("SELECT DESCRIPCION FROM V_TA_BANCOS WHERE IDBANCO = ?"), {banco}))
                    nombre = NullToText(fila->value(0));
                bancos_.insert(banco, nombre);
            }
            columna(6) = banco + QLatin1Char('-') + bancos_.value(banco);
            columna(7) = NullToText(l.vencimiento);
            // Cheques and bank movements print their amount as stored, whatever the side.
            if (!l.importe.isNull()) {
                columna(8) = MonedaRecibo::Columna(importe, separador_);
                totales_.TotImporteMP += importe;
            }
            columna(10) = QStringLiteral("   1");
            return;
        }
        if (info && igual(medio, QStringLiteral("TJ"))) {
            columna(4) = descripcion + QStringLiteral("(Propio)");
            columna(5) = NullToText(l.cupon).toUpper();
            columna(6) = l.socio.isNull() ? QString() : QStringLiteral("Socio: ") + NullToText(l.socio);
            columna(7) = QStringLiteral(" Nº Cuotas ") + NullToText(l.cuotas);
            if (!l.importe.isNull()) {
                columna(8) = MonedaRecibo::Columna(importe, separador_);
                totales_.TotImporteMP += importe;
            }
            columna(10) = QStringLiteral("   1");
            return;
        }
        if (info && igual(medio, QStringLiteral("DC"))) {
            columna(4) = descripcion;
            columnasMoneda(l);
            return;
        }
        // No kind (the party's own account, an unknown account): the line prints nothing and
        // the next one is tried in this same row.
        ++posLinea_;
    }
}
