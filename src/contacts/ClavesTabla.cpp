/*
 * Maps a table name to the columns that identify one of its rows, with no access to the database.
 * ClavesTabla first takes "@ADMIN_" out of the name and then tries the rules from the particular
 * to the general: the explicit names, the TA_ and MA_ groups with their defaults, the bracketed
 * and MV_ prefixes, and last a list of exact names. The first rule that answers wins, so a new
 * exception to a prefix default has to be tested before that default. A table that no rule knows
 * gets eight empty names, which the caller can tell by looking at the first one.
 */
#include "contacts/ClavesTabla.h"

#include <QRegularExpression>
#include <initializer_list>

namespace {

// The whole name has to match and blanks are not trimmed: "TA_CAI " with a blank at the end misses
// its explicit rule and ends in the TA_ default, CODIGO.
bool es(const QString& tabla, const char* nombre) {
    return tabla.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

bool esUnaDe(const QString& tabla, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres) {
        if (es(tabla, n)) return true;
    }
    return false;
}

bool empiezaCon(const QString& tabla, const char* inicio) {
    return tabla.startsWith(QLatin1String(inicio), Qt::CaseInsensitive);
}

// The names fill the array from the front and the rest stays empty. The index is not checked, so a
// list may hold eight names at most; MV_APLICACION and MV_ASIENTOS use all eight.
ClavesDeTabla claves(std::initializer_list<const char*> nombres) {
    ClavesDeTabla c;
    std::size_t i = 0;
    for (const char* n : nombres) c[i++] = QString::fromLatin1(n);
    return c;
}

// For a name that is put together at run time, which the list of literals taken by claves cannot
// hold.
ClavesDeTabla una(const QString& nombre) {
    ClavesDeTabla c;
    c[0] = nombre;
    return c;
}

// "ID" and the part of the name from `desde` on, in the caller's letters, without a final S
// unless told to keep it: the suite names a code table in the plural and its key in the
// singular.
QString derivada(const QString& tabla, qsizetype desde, bool quitarS = true) {
    QString resto = tabla.mid(desde);
    // One S at most is dropped: "TA_Rubros" from position 3 leaves "Rubros" and gives "IDRubro",
    // while "V_TA_MotivoStock" from position 5 has no final S and gives "IDMotivoStock".
    if (quitarS && resto.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) resto.chop(1);
    return QStringLiteral("ID") + resto;
}

// The rules the map tries before the TA_ and MA_ defaults.
bool reglasExplicitas(const QString& t, ClavesDeTabla& c) {
    // The names in this chain are compared whole, so V_TA_FAMILIAS does not catch
    // V_TA_FAMILIAS_USUARIOS and the order of the branches between them does not matter. When
    // nothing matches, `c` is left as it came and the result is false, which sends ClavesTabla on
    // to the prefix rules.
    if (es(t, "V_TA_CategoriaArticulo"))
        c = claves({"IdCategoria"});
    else if (es(t, "s_ta_equiv"))
        c = claves({"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"});
    else if (es(t, "V_MA_ARTCATREL"))
        c = claves({"IDARTICULO", "IDCATEGORIA"});
    else if (es(t, "V_TA_INTERODBC"))
        c = claves({"Proveedor"});
    else if (esUnaDe(t, {"AC_VENTASDIARIA", "AC_VENTASMES"}))
        c = claves({"UNEGOCIO", "FECHA", "IDARTICULO"});
    else if (es(t, "ta_cai"))
        c = claves({"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"});
    else if (es(t, "V_TA_Cpte"))
        c = claves({"CODIGO", "TALONARIO"});
    else if (es(t, "V_TA_PERCEPCION"))
        c = claves({"IDPERCEPCION"});
    else if (es(t, "V_TA_RETENCIONES"))
        c = claves({"IDRETENCION"});
    else if (es(t, "V_ta_PoliticaPrecios"))
        c = claves({"codigo"});
    else if (es(t, "V_TA_TarifaFlete"))
        c = claves({"IdTarifaFlete"});
    else if (es(t, "V_TA_UnidadNegocio"))
        c = claves({"Codigo"});
    else if (es(t, "V_TA_FAMILIAS"))
        c = claves({"IdFamilia"});
    else if (es(t, "V_TA_FAMILIAS_USUARIOS"))
        c = claves({"GrupoUser", "IdFamilia"});
    else if (esUnaDe(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                         "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                         "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // Three tables of this group have a key that the derivation would miss: it would give
        // IDCPRA_VTA, IDTipoArticulo and IDCaja. They have to be tested before the derived name is
        // used.
        if (es(t, "V_TA_CPRA_VTA"))
            c = claves({"IDCOND_CPRA_VTA"});
        else if (es(t, "V_TA_TipoArticulo"))
            c = claves({"IDTIPO"});
        else if (es(t, "V_TA_Cajas"))
            c = claves({"IDCajas"});
        else
            c = una(derivada(t, 5));
    } else if (esUnaDe(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                           "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                           "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                           "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // Both P_TA_ and P_MA_ are five characters long, so one cut serves the whole group:
        // P_MA_Empresas gives IDEmpresa. P_TA_Areas is the one that keeps its S and gives IDAreas.
        c = una(derivada(t, 5, !es(t, "P_TA_Areas")));
    } else if (es(t, "P_SINDICATOS"))
        c = claves({"IdSindicato"});
    else if (es(t, "P_TA_Funciones"))
        c = una(derivada(t, 5, false));
    else if (esUnaDe(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"})) {
        // The prefix TA_ has three characters, hence the cut at 3 and not at 5. These names must
        // be answered here, or the TA_ default would give them CODIGO.
        c = es(t, "TA_TipoArticulo") ? claves({"IDTIPO"}) : una(derivada(t, 3));
    } else if (es(t, "P_MA_Clientes"))
        c = claves({"IDCLIENTE"});
    else if (es(t, "TA_Cpte"))
        c = claves({"CODIGO", "DESCRIPCION"});
    else if (es(t, "V_MA_ARTICULOS"))
        c = una(derivada(t, 5));
    else if (es(t, "MA_ARTICULOS")) {
        // The derived name, IDARTICULO, goes first and the description is added by hand in second
        // place, since `una` fills only the first one.
        c = una(derivada(t, 3));
        c[1] = QStringLiteral("DESCRIPCION");
    } else if (es(t, "MA_MODELOS"))
        c = claves({"TIPO_REG", "NOMBRE", "SECUENCIA"});
    else if (es(t, "MA_CHOFERES"))
        c = claves({"CODIGO", "NOMBRES"});
    else if (es(t, "MA_DESTINATARIOS"))
        c = claves({"CODIGO", "NOMBRE"});
    else if (es(t, "MA_VEHICULOS"))
        c = claves({"PATENTE", "MODELO"});
    else if (es(t, "MA_CONTACTOS_CUENTAS"))
        c = claves({"IDCONTACTO", "CUENTA"});
    else if (es(t, "MA_CONTACTOS"))
        c = claves({"IDCONTACTO"});
    else if (es(t, "MV_EJERCICIOS"))
        c = claves({"PERIODO"});
    else if (es(t, "TA_USUARIOS"))
        c = claves({"NOMBRE", "GRUPO"});
    else if (es(t, "MV_APLICACION"))
        c = claves({"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN",
                    "IDCOMPROBANTE_PRINT"});
    else if (es(t, "MV_ASIENTOS"))
        c = claves({"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"});
    else if (es(t, "MV_ASIENTOSCCOSTO"))
        c = claves({"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"});
    else if (es(t, "MA_CUENTASCCOSTO"))
        c = claves({"CODIGO", "CCOSTO"});
    else if (es(t, "MA_CUENTASCCOSTO_UNEG"))
        c = claves({"CODIGO", "CCOSTO", "UNEGOCIO"});
    else if (es(t, "MA_CUENTAS_CCDIST"))
        c = claves({"ID"});
    else if (es(t, "TA_REPORTES"))
        c = claves({"NOMBRE"});
    else
        return false;
    // Reached from every branch that set the keys; only the last else leaves earlier, with false.
    return true;
}

// Tables that begin with TA_ and have no explicit rule. The result is never empty: a table without
// a line of its own is taken to have CODIGO as its key, so a TA_ table with another key needs a
// line here or in reglasExplicitas.
ClavesDeTabla clavesTA(const QString& t) {
    if (es(t, "ta_configuracion")) return claves({"Clave"});
    if (es(t, "ta_cotizacion")) return claves({"FECHA_HORA"});
    if (es(t, "ta_config_form")) return claves({"Formulario", "Usuario", "TipoObjeto", "Nombre"});
    if (es(t, "TA_CONFIG_IMP_CPTE")) return claves({"tc", "letra", "usuario"});
    if (es(t, "TA_LOGOS")) return claves({"IDLOGO"});
    if (es(t, "ta_cuentasiva")) return claves({"CFI_IVARI"});
    if (es(t, "ta_menu")) return claves({"Menu", "Clave"});
    if (es(t, "TA_RANGOS_DATOS_ADIC")) return claves({"DESCRIPCION"});
    if (es(t, "TA_TAREAS")) return claves({"USUARIO", "SISTEMA", "TAREA"});
    if (es(t, "TA_VISTAS")) return claves({"Nombre", "Campo", "TipoVista"});
    if (es(t, "TA_MONEDAS_BILLETE")) return claves({"CUENTA", "DENOMINACION"});
    return claves({"CODIGO"});
}

ClavesDeTabla clavesMA(const QString& t) {
    // Six characters are MA_ and the three letters that tell the groups apart. They are put in
    // capitals once, because the comparisons below heed the letter case.
    const QString inicio = t.left(6).toUpper();
    if (inicio == QLatin1String("MA_PRO") || inicio == QLatin1String("MA_VEN") || inicio == QLatin1String("MA_TRA") ||
        inicio == QLatin1String("MA_AGE"))
        return claves({"Codigo", "Razon_Social"});
    if (inicio == QLatin1String("MA_CLI")) return claves({"Codigo", "Codigo_sucursal"});
    // MA_CONTACTOS and MA_CONTACTOS_CUENTAS do not get this far, as the explicit rules have
    // answered them with IDCONTACTO; this is for the other names that begin the same way.
    if (inicio == QLatin1String("MA_CON")) return claves({"id"});
    // Within this group the exact names come before the general CODIGO. The cost centre tables,
    // such as MA_CUENTASCCOSTO, have their keys in reglasExplicitas and are not seen here.
    if (inicio == QLatin1String("MA_CUE")) {
        if (es(t, "MA_CUENTAS_USUARIOS")) return claves({"GrupoUser", "Cuenta"});
        if (es(t, "MA_CUENTAS")) return claves({"codigo"});
        if (es(t, "MA_CUENTASSUC")) return claves({"CODIGO", "SUCURSAL"});
        if (es(t, "MA_CUENTAS_AUTOCPTES")) return claves({"CUENTA", "SUCURSALCUENTA"});
        if (es(t, "MA_CUENTAS_SALDOS")) return claves({"CUENTA", "IDVENDEDOR"});
        return claves({"CODIGO"});
    }
    if (inicio == QLatin1String("MA_EST")) return claves({"ID"});
    if (es(t, "MA_ClavePIN")) return claves({"CUENTA", "MOTIVO", "FECHASOLICITUD"});
    if (es(t, "MA_SUBDIARIOSCOMPROBANTES")) return claves({"SUBDIARIO", "TC"});
    if (es(t, "MA_CALENDARIO")) return claves({"FECHA"});
    // The names mix hyphens and underscores and have to be written just so: with another sign the
    // table would miss its line and get the default Codigo.
    if (esUnaDe(t, {"MA_CASH_CONTROL", "MA_CASH-DETALLE", "MA_CASH_PROYECTADO", "MA_CASH_CTAS_PRINCIPALES"}))
        return claves({"ID"});
    if (es(t, "MA_CASH-GRUPO")) return claves({"CODIGO_CASH"});
    // As with TA_, the MA_ tables have a default, so this function does not return an empty set of
    // keys.
    return claves({"Codigo"});
}

// The rules tried after the MA_, [MA and MV_ prefixes.
ClavesDeTabla clavesFinales(const QString& t) {
    // Every name is compared whole, so the many V_MV_CPTE tables do not hide one another and their
    // lines can stand in any order. There is no default at the end, in contrast to the TA_ and MA_
    // rules.
    if (es(t, "v_ta_input_compras")) return claves({"IdMotivoCpra", "CondIva"});
    if (es(t, "v_ta_input_ventas")) return claves({"IdMotivoVta", "CondIva"});
    if (es(t, "v_ta_colores")) return claves({"Color"});
    if (es(t, "v_ta_ctrl_chequeras")) return claves({"idbanco", "Serie", "Talonario"});
    if (es(t, "v_ta_cuentascomision")) return claves({"id"});
    if (es(t, "v_ta_interfaces")) return claves({"nombre"});
    if (es(t, "V_TA_Interfaces_Detalle")) return claves({"INTERFACE", "NOMBRE_CAMPO"});
    if (es(t, "V_TA_Interfaces_asignacionCampos"))
        return claves({"INTERFACE", "CAMPO_ORIGEN", "CAMPO_TABLA", "TABLA_ORIGEN", "CAMPO"});
    if (es(t, "V_TA_Interfaces_EquiSueldo")) return claves({"TIPO", "SECUENCIA"});
    if (es(t, "V_TA_Interfaces_Equivalencia")) return claves({"INTERFACE", "CAMPO_ORIGEN", "CAMPO"});
    if (es(t, "V_TA_INTERFACES_FILTROS")) return claves({"NOMBRE_INTERFACE", "CAMPO"});
    if (esUnaDe(t, {"v_ta_vendedores", "v_ta_vendedorescm"})) return claves({"idvendedor"});
    if (es(t, "P_MA_FAMILIAR")) return claves({"IDEMPRESA", "LEGAJO", "APELLIDO", "NOMBRE"});
    if (es(t, "P_MA_LEGAJOS")) return claves({"IDEMPRESA", "LEGAJO"});
    if (es(t, "V_MA_INSUMOS")) return claves({"IDARTICULO", "IDARTICULOINSUMO"});
    if (es(t, "V_MA_PRECIOS")) return claves({"IDLISTA", "TipoLista", "IDARTICULO"});
    if (es(t, "V_MA_PRECIOSCAB")) return claves({"IDLISTA", "TIPOLISTA"});
    if (es(t, "V_MV_STATUS")) return claves({"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"});
    if (es(t, "V_MV_CPTE")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"});
    if (es(t, "V_MV_CPTE_ELECTRONICOS")) return claves({"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO"});
    if (es(t, "V_MV_CPTE_OBSERV")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"});
    if (es(t, "V_MV_CPTEACCIONES"))
        return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"});
    if (es(t, "V_MV_CPTEDOC")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"});
    if (es(t, "V_MV_CPTEENCOMISION")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"});
    if (es(t, "V_MV_CPTEINSUMOS")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"});
    if (es(t, "V_MV_CPTETAREAS")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"});
    if (es(t, "V_MV_CPTETERCEROS")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"});
    if (es(t, "C_MV_CPTE")) return claves({"TC", "IDCOMPROBANTE", "CUENTA"});
    if (es(t, "C_MV_CPTE_OBSERV")) return claves({"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"});
    if (es(t, "C_MV_CPTEINSUMOS")) return claves({"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"});
    if (es(t, "C_MV_CPTETAREAS")) return claves({"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"});
    if (es(t, "P_MV_CTROLHORARIOS")) return claves({"IDEMPRESA", "LEGAJO", "FECHAOPERATIVA"});
    if (es(t, "P_MV_LIQUIDACIONES")) return claves({"EMPRESA", "NRO_LiQ", "LEGAJO", "PRIORIDAD", "CONCEPTO"});
    if (es(t, "P_MV_LIQUIDACIONESCAB")) return claves({"EMPRESA", "NRO_LiQ", "LEGAJO"});
    if (es(t, "V_MV_COMANDA")) return claves({"COMANDA", "IDCOMPROBANTE", "IDCOMPROBANTEG"});
    if (es(t, "V_MV_PRECIOSHIS")) return claves({"FECHAHORA", "IDARTICULO", "USUARIO"});
    if (es(t, "V_MV_STOCK")) return claves({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"});
    // Eight empty names say that the table is not known; a guessed key could point the caller at
    // the wrong row.
    return ClavesDeTabla{};
}

}  // namespace

QString SinPrefijoAdmin(const QString& tabla) {
    // Built once and kept for later calls. The pattern is not tied to the start, so the mark is
    // removed wherever it stands in the name.
    static const QRegularExpression admin(QStringLiteral("@ADMIN_"), QRegularExpression::CaseInsensitiveOption);
    // Works on a copy, because remove changes the string it is called on.
    return QString(tabla).remove(admin);
}

ClavesDeTabla ClavesTabla(const QString& tabla) {
    const QString t = SinPrefijoAdmin(tabla);
    ClavesDeTabla c;
    // Has to come before the prefix tests: TA_USUARIOS, for example, would otherwise get CODIGO in
    // place of NOMBRE and GRUPO.
    if (reglasExplicitas(t, c)) return c;
    if (empiezaCon(t, "TA_")) return clavesTA(t);
    if (empiezaCon(t, "MA_")) return clavesMA(t);
    // A bracketed name does not begin with MA_, so it needs a test of its own. Only those that
    // begin with [MA_CA have keys; the others end here with an empty set.
    if (empiezaCon(t, "[MA")) return empiezaCon(t, "[MA_CA") ? claves({"Codigo", "nombre"}) : ClavesDeTabla{};
    // MV_EJERCICIOS, MV_APLICACION and the two MV_ASIENTOS tables have been answered by the
    // explicit rules. Of the rest only the MV_PRO and MV_AGE groups have keys.
    if (empiezaCon(t, "MV_")) {
        if (empiezaCon(t, "MV_PRO")) return claves({"ID", "ASUNTO"});
        if (empiezaCon(t, "MV_AGE")) return claves({"ID"});
        return ClavesDeTabla{};
    }
    return clavesFinales(t);
}
