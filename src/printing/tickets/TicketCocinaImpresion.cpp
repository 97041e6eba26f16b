/*
 * Prints one voucher on this workstation's serial ticket printer, from finding the printer to
 * sending the last byte. The printer's record is read and its port opened before the voucher is
 * queried, so a missing printer or a port that will not open ends the run early. Steps then fill
 * one DatosTicketCocina in turn, TicketCocina makes a list of writes from it, and these go to the
 * port one step each. On an early return the port closes when its object goes out of scope.
 */
#include "printing/tickets/TicketCocinaImpresion.h"

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Montos.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "printing/tickets/ComanderasArchivo.h"
#include "printing/tickets/PuertoSerie.h"
#include "printing/tickets/TicketCocina.h"
#include "workstation/Clock.h"

namespace ModImprimeEnComandera {

namespace {

const QString kRutina = QStringLiteral("ImprimeEnComandera");
constexpr int kTiposNoCoinciden = 13;

QString texto(Recordset& rs, const QString& campo) { return CommonTools::NullToText(rs.value(campo)); }
double numero(Recordset& rs, const QString& campo) { return CommonTools::ToCurrency(texto(rs, campo)); }

bool verdadero(const QString& valor) {
    // Anything but blank, 0, false or falso counts as true, so "1", "-1" and "True" all do.
    const QString v = valor.trimmed();
    return !v.isEmpty() && v != QLatin1String("0") && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
           v.compare(QLatin1String("falso"), Qt::CaseInsensitive) != 0;
}

void leerEncabezado(DataAccess& db, DatosTicketCocina& datos) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = ? AND IDCOMPROBANTE = ?"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {datos.tc, datos.idComprobante});
    // Without a row the fields keep their defaults: blank table, waiter and customer, and a total
    // of 0.
    if (rs.Eof()) return;
    datos.mesa = texto(rs, QStringLiteral("transporte"));
    datos.mozo = texto(rs, QStringLiteral("IdVendedor")).trimmed();  // the id until the name is read
    datos.cliente = texto(rs, QStringLiteral("Nombre"));
    datos.total = numero(rs, QStringLiteral("Importe"));
}

void leerItems(DataAccess& db, DatosTicketCocina& datos) {
    Recordset rs;
    db.OpenRecordset(
        QStringLiteral(
            "SELECT V_MV_CpteInsumos.IDARTICULO,V_MV_CpteInsumos.DESCRIPCION,V_MV_CpteInsumos.CANTIDAD,"
            "V_MV_CpteInsumos.Cantidadpreparada,V_MV_CpteInsumos.CANTIDADAFACTURAR, V_MV_CpteInsumos.IMPORTE_S_IVA, "
            "V_MV_CpteInsumos.IMPORTE, v_ma_articulos.Pesable, v_ma_articulos.talledefault FROM V_MV_CPTEINSUMOS "
            "LEFT OUTER JOIN dbo.V_MA_ARTICULOS ON dbo.V_MV_CpteInsumos.IDARTICULO = dbo.V_MA_ARTICULOS.IDARTICULO "
            "WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY V_MV_CpteInsumos.ID"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {datos.tc, datos.idComprobante});
    for (; !rs.Eof(); rs.MoveNext()) {
        ItemTicketCocina item;
        item.descripcion = texto(rs, QStringLiteral("DESCRIPCION"));
        item.cantidad = numero(rs, QStringLiteral("CANTIDAD"));
        item.cantidadPreparada = numero(rs, QStringLiteral("Cantidadpreparada"));
        item.cantidadAFacturar = numero(rs, QStringLiteral("CANTIDADAFACTURAR"));
        item.importe = numero(rs, QStringLiteral("IMPORTE"));
        item.pesable = verdadero(texto(rs, QStringLiteral("Pesable")));
        // The outer join keeps items whose article is gone. Their station text is blank, so they
        // appear on a full ticket but on neither the kitchen's nor the bar's.
        item.talleDefault = texto(rs, QStringLiteral("talledefault"));
        datos.items.append(item);
    }
}

QString cfg(const char* clave) { return Cfg(QString::fromLatin1(clave)).trimmed(); }

}  // namespace

void ImprimeEnComandera(const QString& tc, const QString& idComprobante, const QString& destino, bool cocina,
                        bool barra) {
    ImprimeEnComandera(ConexionPrincipal(), tc, idComprobante, destino, cocina, barra);
}

void ImprimeEnComandera(DataAccess& db, const QString& tc, const QString& idComprobante, const QString& destino,
                        bool cocina, bool barra) {
    // "Comandera : BAR" gives "BAR"; plain "Comandera" lacks the colon, does not match and stays
    // as the name itself. The copy is needed because remove changes the string in place.
    const QString impresora = QString(destino).remove(QStringLiteral("Comandera :"), Qt::CaseInsensitive).trimmed();
    bool existe = false;
    ComanderasArchivo::ExisteComandera(existe, impresora);
    if (!existe) {
        Dialogs::MsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
                        Dialogs::Critical, QStringLiteral("Aviso al operador!!! - 7"));
        return;
    }
    // The printer's name goes only to ExisteComandera and this call takes none, so keep it after
    // that check.
    const RegistroComandera comandera = ComanderasArchivo::ComanderaActual();
    const StepRunner pasos(kRutina, mostrarErrorReporter());

    int numeroPuerto = -1;
    if (!pasos.step([&] {
            numeroPuerto = PuertoSerie::numeroDePuerto(comandera.Puerto);
            // numeroDePuerto answers -1 for a text such as "LPT1"; throwing turns that into an
            // error raised inside the step, like those of the later steps.
            if (numeroPuerto < 0) {
                throw BuzonError(kTiposNoCoinciden, QStringLiteral("No coinciden los tipos"), kRutina);
            }
        })) {
        return;
    }
    PuertoSerie puerto;
    // A number still at -1 must not reach dispositivo, which could make /dev/ttyS-2 of it. The
    // system's reason is not requested from abrir; the message names the configured port instead.
    if (numeroPuerto < 0 || !puerto.abrir(PuertoSerie::dispositivo(numeroPuerto))) {
        Dialogs::MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + comandera.Puerto +
                            QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
                        Dialogs::Critical, QStringLiteral("Aviso al operador!!"));
        return;
    }

    DatosTicketCocina datos;
    datos.tc = tc;
    datos.idComprobante = idComprobante;
    datos.cocina = cocina;
    datos.barra = barra;
    datos.momento = Clock::now();
    datos.separadorDecimal = SeparadorDecimal();
    // The order matters: the header step leaves the waiter's id in datos.mozo, where the third
    // step expects it.
    const bool leido = pasos.run({
                           [&] { leerEncabezado(db, datos); },
                           [&] { leerItems(db, datos); },
                           [&] {
                               // Replaces the id with the waiter's name; a voucher without a
                               // waiter skips the look-up.
                               datos.mozo = datos.mozo.isEmpty()
                                                ? QString()
                                                : CommonTools::NullToText(db.LookupValue(
                                                      QStringLiteral("V_TA_VENDEDORES"), datos.mozo,
                                                      QStringLiteral("NOMBRE"), QStringLiteral("IdVendedor"), 8));
                           },
                           [&] {
                               // Settings are read only for a heading that the printer's record
                               // leaves blank. TicketCocina::escrituras repeats this test when it
                               // picks the text, so the two must change together.
                               if (RegistroComandera::valor(comandera.Encabezado1).trimmed().isEmpty()) {
                                   datos.empresa = cfg("NOMBRE");
                               }
                               if (RegistroComandera::valor(comandera.Encabezado2).trimmed().isEmpty()) {
                                   datos.calle = cfg("CALLE");
                                   datos.numero = cfg("NUMERO");
                                   datos.localidad = cfg("LOCALIDAD");
                               }
                           },
                       }) == StepsOutcome::Completed;
    if (!leido) return;  // the port closes with `puerto`

    std::vector<std::function<void()>> envios;
    for (const QByteArray& escritura : TicketCocina::escrituras(comandera, datos)) {
        // The bytes are captured by value because the list this loop walks is gone when the steps
        // run; the port is captured by reference and outlives them.
        envios.emplace_back([&puerto, escritura] { puerto.escribir(escritura); });
    }
    pasos.run(envios);
    puerto.cerrar();
}

}  // namespace ModImprimeEnComandera
