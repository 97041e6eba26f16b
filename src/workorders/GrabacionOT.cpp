#include "workorders/GrabacionOT.h"

#include <QStringList>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Programa.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "numbering/ConsultaComprobante.h"
#include "numbering/ObtenerNroComprobante.h"
#include "tasks/GrabarEstado.h"
#include "tasks/OtFinalizaTareas.h"
#include "tasks/RecalcularImportesOT.h"
#include "windows/SaveInTurn.h"
#include "workstation/Clock.h"

namespace {

// Two workstations rarely collide twice; past this the operator is told.
constexpr int kIntentosNumero = 3;

QString conCeros(double n, int digitos) {
    return QStringLiteral("%1").arg(static_cast<qint64>(n), digitos, 10, QLatin1Char('0'));
}

}  // namespace

void InformarFalloGrabacion(QWidget* ventana, const DbFailure& f, const QString& lote) {
    const QString texto = TextoFalla(FormaFalla::Numerada, f.error());
    // A wait given up refused no statement: there is nothing for the error log, and its write
    // would only wait for the same lock again.
    if (f.nativeError() != SqlServerNumbers::LockTimeout) {
        QString proceso = NombreEjecutable();
        try {
            SaveInTurn(ventana, ConexionPrincipal(), [&] { GrabarErrorAux(lote, proceso, f.nativeError(), texto); });
        } catch (const BuzonError&) {
            // The log is a trace of the failure told below; its own loss tells nothing more.
        }
    }
    // A wait given up was told, with its "Reintentar", where it waited.
    if (!f.info().told)
        Dialogs::MsgBox(texto, Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Aviso al Operador!"));
}

bool AsegurarOrdenProvisoria(const QString& tecnico) {
    DataAccess& cn = ConexionPrincipal();
    const auto existe = [&] { return ExisteOrdenProvisoria(cn); };
    if (existe()) return true;
    const QString cuenta = Cfg(QStringLiteral("CuentaConsunmidorFinal")).trimmed();
    if (cuenta.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Debe informar la Cuenta de Consumidor Final en la Configuración del Sistema Solapa "
                                       "Ventas!!!\r\nRevise la configuración y vuelva a intentarlo"),
                        Dialogs::Information | Dialogs::OKOnly, QStringLiteral("Aviso al Usuario"));
        return false;
    }
    DatosEncabezadoOT d;
    d.idComprobante = kOrdenProvisoria;
    d.cuenta = cuenta;
    d.nombre = RazonSocialCliente(cuenta);
    d.idTecnico = tecnico;
    d.provisoria = true;
    QString motivo;
    // Another workstation may insert the same row between the look and the insert: its
    // duplicate key means the row is there. Anything else is tried once more.
    for (int intento = 0; intento < 2; ++intento) {
        d.ahora = Clock::now();
        const SentenciaSql s = EncabezadoOT(d);
        try {
            SaveInTurn(nullptr, cn, [&] { EjecutarSentencia(cn, s); });
        } catch (const DbFailure& f) {
            cn.Connection().Errors().Clear();
            motivo = f.error().Description;
            // Given up: the person said not to wait again, in the box that told it.
            if (f.info().told) return false;
            if (f.nativeError() == SqlServerNumbers::LockTimeout) break;
        }
        if (existe()) return true;
    }
    Dialogs::MsgBox(QStringLiteral("No se pudo crear la Orden de Trabajo provisoria ") + kOrdenProvisoria +
                        (motivo.isEmpty() ? QString() : QStringLiteral(":\r\n") + motivo),
                    Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Aviso al Usuario"));
    return false;
}

ResultadoGrabacionOT GrabarTareaOT(const QString& ordenVentana, const QString& complemento, const LineaOT& linea,
                                   const std::function<SentenciaSql(const QString& id)>& encabezado, QWidget* ventana) {
    ResultadoGrabacionOT r;
    DataAccess& cn = ConexionPrincipal();
    const bool provisoria = ordenVentana.compare(kOrdenProvisoria, Qt::CaseInsensitive) == 0;
    const bool editada = !linea.idTareaEditada.trimmed().isEmpty();
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });

    float secuencia = 0;
    double rechazado = -1;  // the number a duplicate key refused in the last try
    for (int intento = 1;; ++intento) {
        QString sucursal, numero, letra;
        if (provisoria) {
            bool manual = false;
            // The proposal clears the proposed number's control row: a write too, in its turn.
            try {
                SaveInTurn(ventana, cn, [&] {
                    Obtener_Nro_Comprobante(QStringLiteral("OT"), sucursal, numero, letra, manual, true, QString(),
                                            false);
                });
            } catch (const DbFailure& f) {
                cn.Connection().Errors().Clear();
                InformarFalloGrabacion(ventana, f, QString());
                return r;
            }
            // A refused pad (exhausted, no ceiling) leaves the letter alone: "X" is no order.
            if (sucursal.trimmed().isEmpty() || numero.trimmed().isEmpty() || letra.trimmed().isEmpty()) {
                // Saving under the placeholder would hang the line on an order nobody can reach.
                Dialogs::MsgBox(QStringLiteral("No se pudo obtener el número de la Orden de Trabajo. La tarea no fue "
                                               "grabada."),
                                Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Atención"));
                return r;
            }
            // Without a pad the proposal is branch 1, number 1: the id is always 4 + 8 digits.
            sucursal = conCeros(CommonTools::ToCurrency(sucursal), 4);
            numero = conCeros(CommonTools::ToCurrency(numero), 8);
            // The other workstation's number may not have reached the pad the proposal reads.
            if (rechazado >= 0 && CommonTools::ToCurrency(numero) <= rechazado) numero = conCeros(rechazado + 1, 8);
        }
        const bool nueva = provisoria;
        const QString orden = nueva ? sucursal + numero + letra : ordenVentana;
        r.nueva = nueva;
        r.orden = orden;

        SentenciaSql cabecera;
        QString numeracion;
        if (nueva) {
            cabecera = encabezado ? encabezado(orden) : SentenciaSql{};
            // No header (no technician: already told): numbering and line alone would leave an
            // order without its header row.
            if (cabecera.vacia()) return r;
            QString letraUsada = letra;
            ConsultaComprobante(QStringLiteral("OT"), QStringLiteral("PRODUCCIÓN"), sucursal,
                                QString::number(static_cast<qint64>(CommonTools::ToCurrency(numero)) + 1), letraUsada,
                                true, numeracion, false);
        }

        QString lote;
        try {
            // In its turn for the database: the window paints while another workstation writes,
            // and a failure is told once the rollback has let the lock go.
            SaveInTurn(ventana, cn, [&] {
                lote.clear();
                EscribirCabeceraYNumeracion(cn, cabecera, numeracion, lote);
                secuencia = EscribirLineaOT(cn, orden, complemento, linea, lote);
            });
        } catch (const DbFailure& f) {
            cn.Connection().Errors().Clear();
            if (nueva && f.nativeError() == SqlServerNumbers::DuplicateKey && intento < kIntentosNumero) {
                rechazado = CommonTools::ToCurrency(numero);
                continue;
            }
            InformarFalloGrabacion(ventana, f, lote);
            return r;
        } catch (const BuzonError& e) {
            CommonTools::ReportError(e.info(), Dialogs::OKOnly | Dialogs::Critical);
            return r;
        }
        break;
    }
    r.grabada = true;

    const QString orden = r.orden;
    // The line's own task and status: the window's fields may hold a new order's defaults by now.
    const QString tarea = CommonTools::PadCode(linea.idtarea);
    const QString estado = CommonTools::PadCode(linea.codigoEstado);
    // Each step writes in a turn of its own, as it committed on its own before: its failure is
    // told after the rollback, and Retry waits for the lock again.
    pasos.run({
        [&] {
            if (editada) secuencia = SecuenciaDeLinea(cn, linea.idTareaEditada);
            SaveInTurn(ventana, cn, [&] {
                double nromov = 0;
                QString observaciones, fechahora;
                GrabarEstado(nromov, orden, tarea, estado, linea.cuenta.trimmed(), observaciones, QStringLiteral("OT"),
                             secuencia, fechahora);
            });
        },
        [&] {
            const QString tipo = TipoDeEstado(cn, estado);
            if (tipo != QLatin1String("F") && tipo != QLatin1String("T")) return;
            QString motivo, fechaFin;
            bool finalizada = true;
            SaveInTurn(ventana, cn, [&] {
                finalizada = OtFinalizaTareas(QStringLiteral("OT"), orden, QStringLiteral("0"), motivo, linea.idtarea,
                                              QString(), fechaFin, 0);
            });
            if (!finalizada)
                Dialogs::MsgBox(motivo + QStringLiteral("\r\nImposible finalizar!!!"), Dialogs::Critical | Dialogs::OKOnly,
                                QStringLiteral("Atención"));
            else if (!motivo.isEmpty())
                Dialogs::MsgBox(motivo, Dialogs::OKOnly);
        },
        [&] { SaveInTurn(ventana, cn, [&] { RecalcularImportesOT(orden.left(4), orden.mid(4, 8), orden.mid(12)); }); },
    });
    return r;
}
