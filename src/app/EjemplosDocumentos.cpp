/*
 * Fills a demo database with the rows the sample documents stand on and then the documents
 * themselves. AgregarEjemplosDocumentos first tests for the sample invoice, then runs maestros and
 * caminos on each call, and goes on to the vouchers only when that invoice is absent. The writers
 * go through insertar, the code-table helpers look for the key before inserting, and asiento and
 * auditoria add the ledger and log rows of a voucher. The k constants tie it together: the same
 * accounts, ids and codes recur in headers, lines, entries and links, so a changed code must still
 * match wherever it is written out as a literal.
 */
#include "app/EjemplosDocumentos.h"

#include <QStringList>
#include <QVariant>

#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace {

// The sample vouchers' keys.
const QString kUnidad = QStringLiteral("   1");
const QString kCliente = QStringLiteral("C0001");
const QString kNombreCliente = QStringLiteral("Cliente de demostración");
const QString kProveedor = QStringLiteral("P0001");
// Voucher ids have 13 characters: four of branch, eight of number and one letter. The code cuts
// them with left(4), mid(4, 8) and right(1), so "000100000001A" gives "0001", "00000001" and "A".
// An id of another length would fill SUCURSAL, NUMERO and LETRA wrongly.
const QString kFactura = QStringLiteral("000100000001A");
// The work order, the receipt and the stock receipt share this same id text; only the TC stored
// beside it ("OT", "CB", "IR") tells them apart, so a lookup by id must include the type.
const QString kOrden = QStringLiteral("000100000001X");
const QString kRecibo = QStringLiteral("000100000001X");
const QString kCompra = QStringLiteral("000500000123A");
const QString kIngreso = QStringLiteral("000100000001X");
const QString kTecnico = QStringLiteral("   1");
// Written as the user of the documents, and caminos also links it to the sample technician.
const QString kUsuario = QStringLiteral("demo");

// One row: the column names are this file's own constants, the values are bound.
void insertar(DataAccess& db, const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
    // One question mark per column, so three columns give "?,?,?". The values must come in the
    // same order and number as the columns, which nothing here checks.
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
    // The three-string form of arg fills %1, %2 and %3 in one pass, so text put in for one marker
    // is not searched for the next. Table and column names go into the SQL as they are, hence
    // names with spaces or a hyphen arrive already in brackets, as "[DEBE-HABER]" does.
    db.Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
           valores);
}

// A code-table row, left alone when the code is already there (a demo database may have its own).
void siFalta(DataAccess& db, const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
    // The first column is the key, so callers must list it first. COUNT(*) gives one row even for
    // an empty table, so the field can be read without testing for the end.
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabla, columnas.first()), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {valores.first()});
    // An existing row is left whole: its other columns are neither compared nor filled in. Values
    // needed on older rows are therefore set by the UPDATE statements in caminos.
    if (rs.Fields(0).Value().toInt() == 0) insertar(db, tabla, columnas, valores);
}

// A setting is written only when its key is absent; a key that exists with a blank value keeps the
// blank. Inside the body the parameter hides the function's own name, so "clave" there means the
// key text.
void clave(DataAccess& db, const QString& clave, const QString& valor) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = ?"), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {clave});
    if (rs.Fields(0).Value().toInt() == 0)
        insertar(db, QStringLiteral("TA_CONFIGURACION"), {"CLAVE", "VALOR", "GRUPO"}, {clave, valor, QStringLiteral("DATOS")});
}

// A voucher type with its pad: the sample's number is the last one used of its letter.
void tipo(DataAccess& db, const QString& codigo, const QString& descripcion, const QString& sistema, const QString& letras,
          const QString& letra, int sucursal, const QVariant& ultimo) {
    // The letter becomes part of two column names: "A" fills A_SUC_DEFAULT and A_ULTIMO_NRO. It
    // must be a letter the table has columns for. The last number is a QVariant so that a caller
    // can store null.
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = ?"), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {codigo});
    if (rs.Fields(0).Value().toInt() == 0)
        insertar(db, QStringLiteral("V_TA_CPTE"),
                 {"CODIGO", "TALONARIO", "DESCRIPCION", "SISTEMA", "UNEGOCIO", "LETRAS", letra + "_SUC_DEFAULT", letra + "_ULTIMO_NRO"},
                 {codigo, 1, descripcion, sistema, kUnidad, letras, sucursal, ultimo});
    // The second table is tested on its own, so a type found in only one of the two gets just the
    // row it lacks.
    Recordset t;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_COMPROBANTES WHERE CODIGO = ?"), t, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {codigo});
    if (t.Fields(0).Value().toInt() == 0)
        insertar(db, QStringLiteral("TA_COMPROBANTES"), {"CODIGO", "SISTEMA", "TALONARIO", "DESCRIPCION"}, {codigo, sistema, 1, descripcion});
}

// One accounting entry line; SECUENCIA 1 carries the entry's head.
struct Linea {
    QString cuenta;
    // "D" for debit or "H" for credit. The amount beside it is positive on both sides, so the side
    // is told by this letter and not by a sign.
    QString debeHaber;
    double importe;
};

// Writes one row per line, all with the same voucher id and entry number. The caller must pass
// lines whose "D" and "H" amounts add up to the same sum, since no check is made here: the invoice
// has 1210 on one side and 1000 + 210 on the other.
void asiento(DataAccess& db, const QString& tc, const QString& id, int numeroAsiento, const QString& fecha, const QString& detalle,
             const QString& cabCuenta, const QString& cabNombre, const QList<Linea>& lineas) {
    // The head amount is found in a pass of its own because each row stores it, including rows
    // written before the head account's line comes up. It stays 0 when no line has that account,
    // and the last match counts when several do.
    double cabImporte = 0;
    for (const Linea& l : lineas)
        if (l.cuenta == cabCuenta) cabImporte = l.importe;
    int secuencia = 0;
    for (const Linea& l : lineas) {
        // Each line takes its own ID, while SECUENCIA counts 1, 2, 3 within the entry through the
        // pre-increment in the value list.
        const qint64 nuevo = db.NextId(QStringLiteral("MV_ASIENTOS"), QStringLiteral("ID"));
        insertar(db, QStringLiteral("MV_ASIENTOS"),
                 {"ID", "TC", "SUCURSAL", "NUMERO", "LETRA", "SECUENCIA", "CUENTA", "[DEBE-HABER]", "IMPORTE", "FECHA",
                  "Mes_Operativo", "[NUMERO ASIENTO]", "PERIODO", "Tipo_Reg", "UNEGOCIO", "DETALLE", "MONEDA", "COTIZACION",
                  "CABCUENTA", "CABNOMBRE", "CABIMPORTE", "TC_ORIGEN", "CPTE_ORIGEN", "ESTADO", "CONCILIADO"},
                 {nuevo, tc, id.left(4), id.mid(4, 8), id.right(1), ++secuencia, l.cuenta, l.debeHaber, l.importe, fecha, 12,
                  numeroAsiento, 2026, tc, kUnidad, detalle, kUnidad, 1, cabCuenta, cabNombre, cabImporte, tc, id, 0, 0});
    }
}

// One log row per voucher, stamped with the voucher's own date and not the current time, so the
// samples come out the same whenever they are made.
void auditoria(DataAccess& db, const QString& tc, const QString& id, const QString& fecha) {
    insertar(db, QStringLiteral("V_MV_CPTEACCIONES"),
             {"TC", "IdComprobante", "IdComplemento", "Tipo_accion", "FECHAHORA", "Usuario", "PC", "SYSTEMUSER", "Proceso"},
             {tc, id, 0, QStringLiteral("A"), fecha, kUsuario, QStringLiteral("DEMO"), QStringLiteral("Comprobante de ejemplo"),
              QStringLiteral("buzon-admin")});
}

// Rows the documents refer to by code. It runs before caminos, which updates several of the rows
// inserted here.
void maestros(DataAccess& db) {
    clave(db, QStringLiteral("NOMBRE"), QStringLiteral("Empresa de demostración S.A."));
    clave(db, QStringLiteral("CUIT"), QStringLiteral("30-71234567-1"));
    clave(db, QStringLiteral("CALLE"), QStringLiteral("Av. Pellegrini"));
    clave(db, QStringLiteral("NUMERO"), QStringLiteral("1250"));
    clave(db, QStringLiteral("LOCALIDAD"), QStringLiteral("Rosario"));
    clave(db, QStringLiteral("CPOSTAL"), QStringLiteral("2000"));
    clave(db, QStringLiteral("TELEFONO"), QStringLiteral("0341 400-1000"));
    clave(db, QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("   1"));
    clave(db, QStringLiteral("INICIOACTIVIDADES"), QStringLiteral("01/03/2010"));
    clave(db, QStringLiteral("NROINGRESOSBRUTOS"), QStringLiteral("021-123456-7"));
    // Touches the business unit only while its razon_social is null, so a name already entered
    // keeps its tax number and PDV as well. Without a row for the unit the statement changes
    // nothing.
    db.Run(QStringLiteral("UPDATE V_TA_UnidadNegocio SET razon_social = ?, Cuit = ?, PDV = ? WHERE Codigo = ? AND razon_social IS NULL"),
           {QStringLiteral("Empresa de demostración S.A."), QStringLiteral("30-71234567-1"), QStringLiteral("   1"), kUnidad});

    const QStringList cuenta = {"Codigo", "Descripcion", "TipoVista", "MedioDePago"};
    // An invalid QVariant, bound as null. The customer and supplier get a null TipoVista here,
    // which caminos then turns into "CL" and "PR".
    const QVariant nada;
    siFalta(db, "MA_CUENTAS", cuenta, {kCliente, kNombreCliente, nada, nada});
    siFalta(db, "MA_CUENTAS", cuenta, {kProveedor, QStringLiteral("Proveedor de demostración"), nada, nada});
    // The account codes from here on are repeated as literals in the calls to asiento: cash and
    // cheques in the receipt, the bank account in the pending entry, taxes, sales and purchases in
    // the invoices. Renaming one means changing it there too.
    siFalta(db, "MA_CUENTAS", cuenta, {"1.1.01", QStringLiteral("Caja"), nada, "EF"});
    siFalta(db, "MA_CUENTAS", cuenta, {"1.1.02", QStringLiteral("Valores a depositar"), nada, "CH"});
    siFalta(db, "MA_CUENTAS", cuenta, {"1.1.03", QStringLiteral("Banco Nación cuenta corriente"), "BC", "CH"});
    siFalta(db, "MA_CUENTAS", cuenta, {"1.1.05", QStringLiteral("IVA crédito fiscal"), nada, nada});
    siFalta(db, "MA_CUENTAS", cuenta, {"2.1.05", QStringLiteral("IVA débito fiscal"), nada, nada});
    siFalta(db, "MA_CUENTAS", cuenta, {"4.1.01", QStringLiteral("Ventas"), nada, nada});
    siFalta(db, "MA_CUENTAS", cuenta, {"5.1.01", QStringLiteral("Compras"), nada, nada});
    siFalta(db, "MA_CUENTAS", cuenta, {"6.1.01", QStringLiteral("Gastos bancarios"), nada, nada});
    siFalta(db, "MA_CUENTASADIC", {"Codigo", "mail", "contacto"}, {kCliente, QStringLiteral("cliente@example.com"), QStringLiteral("Juan Pérez")});

    // Short codes are text padded with spaces on the left to four characters, "   1" or "  11",
    // and are compared as such; "1" would be another key. The vouchers pass kUnidad as their
    // currency too, which works because this code has the same text.
    siFalta(db, "ta_monedas", {"Codigo", "Descripcion"}, {"   1", QStringLiteral("Pesos")});
    siFalta(db, "ta_monedas", {"Codigo", "Descripcion"}, {"   2", QStringLiteral("Dólares")});
    siFalta(db, "TA_CONDIVA", {"Codigo", "DESCRIPCION"}, {"   1", QStringLiteral("Responsable Inscripto")});
    siFalta(db, "TA_CONDIVA", {"Codigo", "DESCRIPCION"}, {"   5", QStringLiteral("Consumidor Final")});
    siFalta(db, "V_TA_VENDEDORES", {"IdVendedor", "Nombre"}, {"   1", QStringLiteral("Vendedor de demostración")});
    siFalta(db, "v_ta_cpra_vta", {"IdCond_Cpra_Vta", "Descripcion"}, {"   1", QStringLiteral("Contado")});
    siFalta(db, "v_ta_cpra_vta", {"IdCond_Cpra_Vta", "Descripcion"}, {"   2", QStringLiteral("Cuenta corriente 30 días")});
    // The bank that recibo writes on the cheque's ledger row.
    siFalta(db, "V_TA_BANCOS", {"IDBANCO", "DESCRIPCION"}, {"  11", QStringLiteral("Banco de la Nación Argentina")});
    siFalta(db, "V_TA_DEPOSITO", {"IDDEPOSITO", "DESCRIPCION"}, {"   1", QStringLiteral("Depósito central")});
    // The same two articles appear in the sales invoice, the purchase invoice and the stock
    // receipt, so their codes must stay equal in all three.
    const QStringList articulo = {"IDARTICULO", "DESCRIPCION", "idrubro", "Pesable", "CodigoArtProveedor"};
    siFalta(db, "V_MA_ARTICULOS", articulo, {"CAB-UTP", QStringLiteral("Cable UTP categoría 6 (metro)"), "   1", 0, "UTP6-305"});
    siFalta(db, "V_MA_ARTICULOS", articulo, {"RJ45", QStringLiteral("Conector RJ45"), "   1", 0, "RJ45-100"});
    siFalta(db, "V_TA_TAREAS", {"IDTAREA", "DESCRIPCION"}, {"   1", QStringLiteral("Instalación de red")});
    siFalta(db, "V_TA_TAREAS", {"IDTAREA", "DESCRIPCION"}, {"   2", QStringLiteral("Configuración de equipos")});
    siFalta(db, "V_TA_TECNICOS", {"IDTECNICO", "DESCRIPCION"}, {kTecnico, QStringLiteral("Técnico de demostración")});
    // The work order uses both states: its first task is at "   9" and its second still at "   1".
    siFalta(db, "V_TA_STATUS", {"CODIGOESTADO", "DESCRIPCION", "TIPO"}, {"   1", QStringLiteral("Pendiente"), "P"});
    siFalta(db, "V_TA_STATUS", {"CODIGOESTADO", "DESCRIPCION", "TIPO"}, {"   9", QStringLiteral("Finalizada"), "F"});

    // Branch 1 and last number 1 under letter A agree with kFactura, 0001-00000001.
    tipo(db, "FC", QStringLiteral("Factura"), "VENTAS", "ABC", "A", 1, 1);
    // The sample work order is number 1: "Generar OT" goes on from 2.
    tipo(db, "OT", QStringLiteral("Orden de trabajo"), "VENTAS", "X", "X", 1, 2);
    tipo(db, "CB", QStringLiteral("Recibo de cobranza"), "VENTAS", "X", "X", 1, 1);
    // Branch 5 agrees with the "0005" of kCompra. The last number is left null, so the pad does
    // not claim the 123 of the sample purchase.
    tipo(db, "FCC", QStringLiteral("Factura de compra"), "COMPRAS", "ABC", "A", 5, QVariant());
    tipo(db, "IR", QStringLiteral("Ingreso de mercadería"), "STOCK", "X", "X", 1, 1);
    tipo(db, "NCPE", QStringLiteral("Asiento pendiente de conciliación"), "CONTABLE", "X", "X", 1, 1);
}

// What the user's roads need beyond the documents, mended on a demo database made earlier too:
// the final-consumer account the placeholder work order is kept on and the task a new order
// starts with (keys the suite's sales settings normally set); customer and supplier
// accounts the contacts window lists; tasks offered for work orders; the demo user's own
// technician, whom "Generar OT" assigns when the board shows every technician; an "OT" pad
// with an upper limit.
void caminos(DataAccess& db) {
    // Not one of the k constants because only this function uses it: it is inserted as an account
    // and then stored as the value of a setting.
    const QString consumidorFinal = QStringLiteral("C9999");
    siFalta(db, "MA_CUENTAS", {"Codigo", "Descripcion", "TipoVista"},
            {consumidorFinal, QStringLiteral("Consumidor Final"), "CL"});
    // The key is spelled this way on purpose of matching: a lookup by the same text finds it, and
    // correcting the spelling here alone would create a second, separate key.
    clave(db, QStringLiteral("CuentaConsunmidorFinal"), consumidorFinal);
    // A new order's task: without it a quick order's task has neither code nor name.
    clave(db, QStringLiteral("CodigoTareaDefault"), QStringLiteral("1"));
    // Needed on a new database as well, since maestros inserts the customer without a TipoVista.
    // The test for null or empty keeps a value that someone has already chosen.
    db.Run(
        QStringLiteral(
            "UPDATE MA_CUENTAS SET TipoVista = 'CL' WHERE Codigo IN (?, ?) AND (TipoVista IS NULL OR TipoVista = '')"),
        {kCliente, consumidorFinal});
    db.Run(QStringLiteral(
               "UPDATE MA_CUENTAS SET TipoVista = 'PR' WHERE Codigo = ? AND (TipoVista IS NULL OR TipoVista = '')"),
           {kProveedor});
    // Both sample tasks, with their padded codes written as literals; a HABILITARPARA already
    // filled in is kept.
    db.Run(
        QStringLiteral("UPDATE V_TA_TAREAS SET HABILITARPARA = 'N' WHERE IDTAREA IN ('   1', '   2') AND "
                       "(HABILITARPARA IS NULL OR HABILITARPARA = '')"));
    // The technician's NOMBRE is kept unless null or empty: NULLIF turns an empty text into null
    // and COALESCE then takes DESCRIPCION. The sample row, inserted without a NOMBRE, so becomes
    // "Técnico de demostración". A technician already linked to a user is skipped entirely.
    db.Run(QStringLiteral(
               "UPDATE V_TA_TECNICOS SET usuarioasociado = ?, NOMBRE = COALESCE(NULLIF(NOMBRE, ''), DESCRIPCION) "
               "WHERE IDTECNICO = ? AND (usuarioasociado IS NULL OR usuarioasociado = '')"),
           {kUsuario, kTecnico});
    // 99999999 is the largest number that fits the eight digits of a voucher id. Only a null upper
    // limit is replaced, and a lower limit already set survives through COALESCE.
    db.Run(
        QStringLiteral("UPDATE V_TA_CPTE SET X_NRO_DESDE = COALESCE(X_NRO_DESDE, 1), X_NRO_HASTA = 99999999 "
                       "WHERE CODIGO = 'OT' AND X_NRO_HASTA IS NULL"));
}

// The sales header columns every sample voucher fills.
const QStringList kCabecera = {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SUCURSAL", "NUMERO", "LETRA", "CUENTA", "NOMBRE",
                               "DOMICILIO", "LOCALIDAD", "CODIGOPOSTAL", "TELEFONO", "Fecha", "UNEGOCIO", "Moneda", "Cotizacion",
                               "CONDICIONIVA", "USUARIO"};

// The values follow kCabecera position by position, 18 in each. Callers append further columns and
// values in matching order, so a column added to one list must go into the other at the same
// place.
QVariantList cabecera(const QString& tc, const QString& id, const QString& fecha) {
    return {tc, id, 0, id.left(4), id.mid(4, 8), id.right(1), kCliente, kNombreCliente, QStringLiteral("Córdoba 1450"),
            QStringLiteral("Rosario"), QStringLiteral("2000"), QStringLiteral("0341 455-2000"), fecha, kUnidad, kUnidad, 1,
            QStringLiteral("   1"), kUsuario};
}

// The amounts agree throughout: 100 x 5.00 and 50 x 10.00 make 1000 net, 21 % of that is 210, and
// the two line totals of 605 make the 1210 of the header and of the customer's ledger line.
void factura(DataAccess& db) {
    const QString fecha = QStringLiteral("2026-12-01 10:30:00");
    insertar(db, "V_MV_CPTE",
             kCabecera + QStringList{"DOCUMENTOTIPO", "DOCUMENTONUMERO", "IdVendedor", "IDCOND_CPRA_VTA", "CodCpteAfip",
                                     "Importe_S_IVA", "NetoGravado", "AlicIva", "ImporteIVA", "Importe", "Comentarios"},
             cabecera("FC", kFactura, fecha) + QVariantList{"80", "30-70999888-5", "   1", "   2", 1, 1000.0, 1000.0, 21.0, 210.0,
                                                            1210.0, QStringLiteral("Materiales de la instalación")});
    // IMPORTE is the unit price with tax and IMPORTE_S_IVA the one without: 5.00 x 1.21 = 6.05,
    // and 100 of them give the TOTAL of 605.
    const QStringList linea = {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "DESCRIPCION", "IDUNIDAD", "CANTIDAD",
                               "IMPORTE_S_IVA", "IMPORTE", "ALICIVA", "TOTAL", "CANTIDAD_ORIGEN"};
    insertar(db, "V_MV_CPTEINSUMOS", linea,
             {"FC", kFactura, 0, "CAB-UTP", QStringLiteral("Cable UTP categoría 6 (metro)"), "MT", 100, 5.0, 6.05, 21.0, 605.0, 100});
    insertar(db, "V_MV_CPTEINSUMOS", linea,
             {"FC", kFactura, 0, "RJ45", QStringLiteral("Conector RJ45"), "UN", 50, 10.0, 12.1, 21.0, 605.0, 50});
    // Three notes on the same voucher, told apart by TIPO_OBS; their amounts are zero, so they
    // leave the invoice total as it is.
    const QStringList nota = {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_OBS", "OBSERVACION", "IMPORTE", "IMPORTE_S_IVA"};
    insertar(db, "V_MV_CPTE_Observ", nota, {"FC", kFactura, 0, "EN", QStringLiteral("Atención: Sr. Juan Pérez - Compras"), 0, 0});
    insertar(db, "V_MV_CPTE_Observ", nota, {"FC", kFactura, 0, "PP", QStringLiteral("Gracias por su compra. Pagadera a 30 días."), 0, 0});
    insertar(db, "V_MV_CPTE_Observ", nota, {"FC", kFactura, 0, "OC", QStringLiteral("Flete incluido en el precio"), 0, 0});
    insertar(db, "V_MV_CPTE_ELECTRONICOS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CAE", "Fecha_CPTE", "VencimientoCAE"},
             {"FC", kFactura, 0, "76483921045532", QStringLiteral("2026-12-01 00:00:00"), QStringLiteral("2026-12-11 00:00:00")});
    asiento(db, "FC", kFactura, 1, fecha, QStringLiteral("Factura A 0001-00000001"), kCliente, kNombreCliente,
            {{kCliente, "D", 1210.0}, {"4.1.01", "H", 1000.0}, {"2.1.05", "H", 210.0}});
    auditoria(db, "FC", kFactura, fecha);

    // Written along with the invoice and not in maestros, so it is added only on the run that
    // creates the documents.
    insertar(db, "TA_CONFIG_IMP_CPTE", {"TC", "LETRA", "Impresora", "CantCopias", "CantLineas", "DestinoDefault"},
             {"FC", "A", QStringLiteral(""), 2, 0, QStringLiteral("Pantalla")});
}

// Its figures come from the two tasks: 12000 + 8000 make 20000 net, and 14520 + 9680 make the
// 24200 with tax. Unlike the invoice, receipt and purchase, it makes no ledger entry.
void ordenDeTrabajo(DataAccess& db) {
    const QString fecha = QStringLiteral("2026-12-02 09:00:00");
    insertar(db, "V_MV_CPTE",
             kCabecera + QStringList{"FECHAESTINICIO", "FECHAESTFIN", "MATRICULA", "MODELO", "SERIE", "Comentarios", "IDTECNICO",
                                     "ImporteServicios", "Importe_S_IVA", "NetoGravado", "AlicIva", "ImporteIVA", "Importe"},
             cabecera("OT", kOrden, fecha) + QVariantList{fecha, QStringLiteral("2026-12-03 18:00:00"), "AB123CD",
                                                          QStringLiteral("Servidor HP ProLiant"), "SN-4455",
                                                          QStringLiteral("Instalar la red del local nuevo"), kTecnico, 20000.0,
                                                          20000.0, 20000.0, 21.0, 4200.0, 24200.0});
    // HORAS holds minutes here: the first task runs from 09:00 to 10:30 and stores 90. TOTAL
    // repeats VALORHORA and is not multiplied by the time.
    const QStringList tarea = {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "Secuencia", "IDTAREA", "DESCRIPCION", "HORAS",
                               "DESCRIPCIONADICIONAL", "IDTECNICO", "FechaEstInicio", "PRIORIDAD", "IDESTADO", "FechaRealFin",
                               "USUARIO", "valorHora_S_Iva", "VALORHORA", "TOTAL"};
    insertar(db, "V_MV_CPTETAREAS", tarea,
             {"OT", kOrden, 0, 1, "   1", QStringLiteral("Instalación de red"), 90, QStringLiteral("Tender el cableado y armar las fichas"),
              kTecnico, fecha, 2, "   9", QStringLiteral("2026-12-02 10:30:00"), kUsuario, 12000.0, 14520.0, 14520.0});
    // The open task: its real end is null and its state is "   1", to agree with the second row of
    // the state log below.
    insertar(db, "V_MV_CPTETAREAS", tarea,
             {"OT", kOrden, 0, 2, "   2", QStringLiteral("Configuración de equipos"), 60, QStringLiteral("Router y puestos de caja"),
              kTecnico, QStringLiteral("2026-12-02 11:00:00"), 1, "   1", QVariant(), kUsuario, 8000.0, 9680.0, 9680.0});

    const QStringList diario = {"IDDiario", "TC", "IdComprobante", "IdComplemento", "Fecha", "Cuenta", "Matricula", "IdTecnico",
                                "IDTAREA", "Descripcion", "Observaciones", "FechaInicio", "FechaFin", "Minutos", "Usuario"};
    // NextId stands in the value list, so it is called before this row's INSERT and, for the
    // second row, after the first has been written. Minutos must equal the span between start and
    // end, here 90.
    insertar(db, "V_MV_DIARIOS", diario,
             {db.NextId("V_MV_DIARIOS", "IDDiario"), "OT", kOrden, 0, fecha, kCliente, "AB123CD", kTecnico, "   1",
              QStringLiteral("Instalación de red"), QStringLiteral("Se tendieron 100 m de cable"), fecha,
              QStringLiteral("2026-12-02 10:30:00"), 90, kUsuario});
    // Only 30 of the 60 minutes planned are logged, which fits a task still pending.
    insertar(db, "V_MV_DIARIOS", diario,
             {db.NextId("V_MV_DIARIOS", "IDDiario"), "OT", kOrden, 0, QStringLiteral("2026-12-02 11:00:00"), kCliente, "AB123CD",
              kTecnico, "   2", QStringLiteral("Configuración de equipos"), QStringLiteral("Router configurado; faltan los puestos"),
              QStringLiteral("2026-12-02 11:00:00"), QStringLiteral("2026-12-02 11:30:00"), 30, kUsuario});

    const QStringList estado = {"NROMOV", "UNEGOCIO", "TC", "IDCOMPROBANTE", "IDTAREA", "IDESTADO", "FECHAHORA", "USUARIO", "CUENTA",
                                "OBSERVACIONES", "SECUENCIA", "IdTecnico"};
    // NROMOV is asked for within the business unit, with the unit bound to the condition.
    // SECUENCIA repeats the task's own sequence number, linking this state to its line in the
    // order.
    insertar(db, "V_MV_STATUS", estado,
             {db.NextId("V_MV_STATUS", "NROMOV", "UNEGOCIO = ?", {kUnidad}), kUnidad, "OT", kOrden, "   1", "   9",
              QStringLiteral("2026-12-02 10:30:00"), kUsuario, kCliente, QStringLiteral("Terminada"), 1, kTecnico});
    insertar(db, "V_MV_STATUS", estado,
             {db.NextId("V_MV_STATUS", "NROMOV", "UNEGOCIO = ?", {kUnidad}), kUnidad, "OT", kOrden, "   2", "   1", fecha, kUsuario,
              kCliente, QStringLiteral("Pendiente"), 2, kTecnico});
    auditoria(db, "OT", kOrden, fecha);
}

// Pays 1000 of the invoice's 1210, so 210 remains owing and the demo shows a partly paid invoice.
void recibo(DataAccess& db) {
    const QString fecha = QStringLiteral("2026-12-05 11:00:00");
    insertar(db, "V_MV_CPTE", kCabecera + QStringList{"Importe"}, cabecera("CB", kRecibo, fecha) + QVariantList{1000.0});
    // The first columns name the receipt, the ones ending in _ORIGEN the invoice it pays; the
    // parts of both ids are cut from the constants so that they cannot disagree.
    insertar(db, "MV_APLICACION",
             {"TC", "SUCURSAL", "NUMERO", "LETRA", "IDCOMPROBANTE", "CUENTA", "TCO_ORIGEN", "SUCURSAL_ORIGEN", "NUMERO_ORIGEN",
              "LETRA_ORIGEN", "IDCOMPROBANTE_ORIGEN", "IMPORTE", "TC_PRINT", "IDCOMPROBANTE_PRINT"},
             {"CB", kRecibo.left(4), kRecibo.mid(4, 8), kRecibo.right(1), kRecibo, kCliente, "FC", kFactura.left(4),
              kFactura.mid(4, 8), kFactura.right(1), kFactura, 1000.0, "CB", kRecibo});
    // Must come before the UPDATE that follows, which finds the cheque's row by voucher and
    // account 1.1.02. The 400 in cash and 600 by cheque balance the customer's 1000.
    asiento(db, "CB", kRecibo, 2, fecha, QStringLiteral("Cobranza recibo 0001-00000001"), kCliente, kNombreCliente,
            {{kCliente, "H", 1000.0}, {"1.1.01", "D", 400.0}, {"1.1.02", "D", 600.0}});
    // The cheque's bank, number, due date and the drawer's tax number.
    db.Run(QStringLiteral("UPDATE MV_ASIENTOS SET IDBANCO = ?, NROCOMPROBANTEBANCARIO = ?, VENCIMIENTO = ?, TJ_OBSERVACIONES = ?, "
                          "ChPropio = 0 WHERE TC = 'CB' AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND CUENTA = '1.1.02'"),
           {"  11", "00012345", QStringLiteral("2026-12-20 00:00:00"), "20-12345678-9", kRecibo.left(4), kRecibo.mid(4, 8),
            kRecibo.right(1)});
    auditoria(db, "CB", kRecibo, fecha);
}

// The purchase comes to 100 x 5 + 50 x 4 = 700 net, plus 147 tax, 847 in all. The stock rows then
// receive the same quantities at the same costs.
void compraEIngreso(DataAccess& db) {
    const QString fecha = QStringLiteral("2026-11-28 16:00:00");
    const QString nombre = QStringLiteral("Proveedor de demostración");
    insertar(db, "C_MV_CPTE",
             {"TC", "IDCOMPROBANTE", "SUCURSAL", "NUMERO", "LETRA", "CUENTA", "NOMBRE", "DOMICILIO", "LOCALIDAD", "FECHA", "UNEGOCIO",
              "MONEDA", "COTIZACION", "IMPORTE_S_IVA", "AlicIva", "ImporteIva", "IMPORTE", "USUARIO"},
             {"FCC", kCompra, kCompra.left(4), kCompra.mid(4, 8), kCompra.right(1), kProveedor, nombre,
              QStringLiteral("Ruta 9 km 300"), QStringLiteral("Funes"), fecha, kUnidad, kUnidad, 1, 700.0, 21.0, 147.0, 847.0,
              kUsuario});
    const QStringList linea = {"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "DESCRIPCION", "IDUNIDAD", "CANTIDAD", "IMPORTE",
                               "IMPORTE_S_IVA", "ALICIVA", "TOTAL"};
    insertar(db, "C_MV_CPTEINSUMOS", linea,
             {"FCC", kCompra, kProveedor, "CAB-UTP", QStringLiteral("Cable UTP categoría 6 (metro)"), "MT", 100, 5.0, 5.0, 21.0, 500.0});
    insertar(db, "C_MV_CPTEINSUMOS", linea,
             {"FCC", kCompra, kProveedor, "RJ45", QStringLiteral("Conector RJ45"), "UN", 50, 4.0, 4.0, 21.0, 200.0});
    asiento(db, "FCC", kCompra, 3, fecha, QStringLiteral("Factura de compra A 0005-00000123"), kProveedor, nombre,
            {{kProveedor, "H", 847.0}, {"5.1.01", "D", 700.0}, {"1.1.05", "D", 147.0}});
    auditoria(db, "FCC", kCompra, fecha);

    // The stock receipt has no header row: it consists of these lines, numbered by SECUENCIA, and
    // points back to the purchase through TC_ORIGEN and IDCOMPROBANTE_ORIGEN. PRECIOVENTA repeats
    // the tax-included unit prices of the sales invoice.
    const QStringList stock = {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "FECHA", "IDDEPOSITO", "UNEGOCIO",
                               "CUENTAPROVEEDOR", "CONTROLADOPOR", "IDARTICULO", "DESCRIPCION", "IDUNIDAD", "CANTIDAD", "COSTO",
                               "PRECIOVENTA", "TC_ORIGEN", "IDCOMPROBANTE_ORIGEN"};
    insertar(db, "V_MV_STOCK", stock,
             {"IR", kIngreso, 0, 1, fecha, "   1", kUnidad, kProveedor, kUsuario, "CAB-UTP",
              QStringLiteral("Cable UTP categoría 6 (metro)"), "MT", 100, 5.0, 6.05, "FCC", kCompra});
    insertar(db, "V_MV_STOCK", stock,
             {"IR", kIngreso, 0, 2, fecha, "   1", kUnidad, kProveedor, kUsuario, "RJ45", QStringLiteral("Conector RJ45"), "UN", 50, 4.0,
              12.1, "FCC", kCompra});
    auditoria(db, "IR", kIngreso, fecha);
}

// A ledger entry alone, with no header and no log row. The bank account is the head, so CABIMPORTE
// becomes its 50; entry number 4 follows the 1 to 3 of the other vouchers.
void asientoPendiente(DataAccess& db) {
    asiento(db, "NCPE", QStringLiteral("000100000001X"), 4, QStringLiteral("2026-12-07 00:00:00"),
            QStringLiteral("Comisión bancaria a conciliar"), "1.1.03", QStringLiteral("Banco Nación cuenta corriente"),
            {{"1.1.03", "H", 50.0}, {"6.1.01", "D", 50.0}});
}

}  // namespace

void AgregarEjemplosDocumentos(DataAccess& db) {
    Recordset hay;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?"), hay, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {kFactura});
    // The invoice stands for the whole set: if it is there, none of the other documents is looked
    // for or added. That relies on the caller's transaction keeping or dropping them together.
    const bool hechos = hay.Fields(0).Value().toInt() > 0;
    hay.Close();
    maestros(db);
    caminos(db);
    // The return comes after maestros and caminos so that a database which already has the
    // documents still gets missing settings, codes and links.
    if (hechos) return;
    factura(db);
    ordenDeTrabajo(db);
    recibo(db);
    compraEIngreso(db);
    asientoPendiente(db);
}
