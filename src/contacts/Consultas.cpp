/*
 * Builds the statements of the suite's search lists, shows them in the one shared lookup window
 * and hands the choice back. There are two ways in: QConsulta picks description and key columns by
 * table name, while SubConsultaLike searches a typed text through the statement that
 * ArmarConsultaLike puts together. The second way takes its columns and filter from the
 * definitions file, read through ObtenerCamposConsulta. Because the window is a single instance,
 * its key and return fields must be set before each Show and its values read straight after.
 * RegistrarConsultas offers the text search to the rest of the suite.
 */
#include "contacts/Consultas.h"

#include <QFileInfo>
#include <cmath>

#include "commontools/FixedWidth.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "core_ui/ConexionBusqueda.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "lookup/DefinicionesConsulta.h"
#include "lookup/LookupWindow.h"

namespace {

// Goes with the errors raised here and names the routine to the StepRunner of SubConsultaLike.
const QString kRutina = QStringLiteral("SubConsultaLike");
const QString kAviso = QStringLiteral("Aviso al Operador");
const QString kSinCampos = QStringLiteral("No hay seleccionados campos personalizados para la consulta de ");

bool esIgual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A table name that goes into FROM: letters, digits and the few signs of a qualified name,
// never a blank, so nothing of a name can add a clause.
void exigirNombreTabla(const QString& tabla) {
    // An empty name is refused too, since FROM would be left without a table. A bracketed name
    // passes, but not with a blank inside the brackets. The ranges are plain ASCII on purpose of
    // the test: isLetter would let accented letters through as well.
    bool ok = !tabla.isEmpty();
    for (const QChar c : tabla) {
        const char16_t u = c.unicode();
        ok = ok && ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                    u == '@' || u == '#' || u == '$' || u == '.' || u == '[' || u == ']');
    }
    if (!ok)
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de tabla no válido: %1").arg(tabla), kRutina);
}

// The typed text inside a quoted literal: apostrophes doubled; "%" and "_" keep their meaning.
QString literal(const QString& texto) { return QString(texto).replace(QLatin1Char('\''), QLatin1String("''")); }

QString nombreLimpio(const QString& campo) { return QString(campo).replace(QChar(0), QChar(255)).trimmed(); }

// "TopConsArt": the number at the start of the text, rounded half to even; 1000 when there is none.
int limiteFilas() {
    const QString valor = Cfg(QStringLiteral("TopConsArt")).trimmed();
    qsizetype n = 0;
    // Reads one sign and then digits and points, and ignores what follows: "250 filas" gives 250
    // and "12,5" gives 12. A text such as "1.2.3" is gathered whole, fails to convert and ends as
    // 1000.
    if (n < valor.size() && (valor.at(n) == QLatin1Char('+') || valor.at(n) == QLatin1Char('-'))) ++n;
    while (n < valor.size() && (valor.at(n).isDigit() || valor.at(n) == QLatin1Char('.'))) ++n;
    bool ok = false;
    const double numero = valor.left(n).toDouble(&ok);
    // Half goes to the even neighbour, so "2.5" gives 2 and "3.5" gives 4, while "0.4" gives 0 and
    // so falls back to 1000. The upper bound on the next line keeps the value within an int.
    const long limite = ok ? std::lrint(std::nearbyint(numero)) : 0;
    // TOP 0 would list nothing and a negative TOP is no statement at all.
    return limite > 0 && limite < 1000000000 ? int(limite) : 1000;
}

// Only SI counts as yes, in any letter case and with blanks around it; an empty setting or any
// other word is no.
bool esSi(const QString& clave) { return Cfg(clave).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

// Drops a single final S and only when asked: "Bancos" gives IDBanco, and "Areas" with `sinS`
// false gives IDAreas.
QString formarId(const QString& parte, bool sinS) {
    QString clave = QStringLiteral("ID") + parte;
    if (sinS && clave.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) clave.chop(1);
    return clave;
}

// Gives the shared window the main connection only while it has none, so a connection set before
// is kept. Both ways of searching take the window from here before they call Show.
LookupWindow& ventanaConsulta() {
    LookupWindow& w = LookupWindow::instance();
    if (!w.connection()) ConexionDeBusqueda(Sesion::instance().ConexionPrincipal());
    return w;
}

// A path set on the window comes first; the usual file serves when it is empty.
QString archivoDefiniciones() {
    const QString ruta = LookupWindow::instance().DefinitionsFile;
    return ruta.isEmpty() ? DefinicionesConsulta::archivo() : ruta;
}

}  // namespace

// Leaves in `campos` the column list of the table's definition, ready for a SELECT, and in
// `primerCampo` the column that the LIKE will test. When there is no file or no matching
// definition, `primerCampo` is empty and `campos` keeps what the caller passed, or becomes "*" if
// that was blank. ArmarConsultaLike passes it empty and reads "*" as no columns chosen.
void ObtenerCamposConsulta(const QString& tabla, QString& campos, QString& primerCampo, int) {
    primerCampo.clear();
    const QString ruta = archivoDefiniciones();
    if (QFileInfo::exists(ruta)) {
        const bool stk = esIgual(tabla, "STK_MA_ARTICULOS");
        for (const DefinicionConsulta& d : DefinicionesConsulta::todas(ruta)) {
            const QString nombre = nombreLimpio(d.NombreTabla);
            const bool propia = nombre.compare(tabla.trimmed(), Qt::CaseInsensitive) == 0;
            // STK_MA_ARTICULOS may borrow the definition of V_MA_ARTICULOS. The first match ends
            // the loop, so whichever of the two stands earlier in the file is used.
            if (!propia && !(stk && esIgual(nombre, "V_MA_ARTICULOS"))) continue;
            QString lista = CommonTools::FixedText(d.Campos);
            if (stk || esIgual(tabla, "V_MA_ARTICULOS")) {
                // The last bar is dropped first, or the replacement would leave a table prefix
                // with no column at the end. "|CODIGO|PRECIO|" becomes
                // ",V_MA_ARTICULOS.CODIGO,V_MA_ARTICULOS.PRECIO" and loses its first comma below.
                // The prefix is needed because the article query may be joined to V_MA_Precios,
                // which has columns of the same name.
                if (lista.endsWith(QLatin1Char('|'))) lista.chop(1);
                lista = lista
                            .replace(QLatin1Char('|'),
                                     stk ? QStringLiteral(",STK_MA_ARTICULOS.") : QStringLiteral(",V_MA_ARTICULOS."))
                            .trimmed();
            } else {
                // Other tables are read alone and need no prefix: "|CODIGO|NOMBRE|" becomes
                // ",CODIGO,NOMBRE," and the two tests below take off the outer commas.
                lista = lista.replace(QLatin1Char('|'), QLatin1Char(',')).trimmed();
            }
            if (lista.startsWith(QLatin1Char(','))) lista.remove(0, 1);
            if (lista.endsWith(QLatin1Char(','))) lista.chop(1);
            // A one-column list is its own first column.
            primerCampo = lista.section(QLatin1Char(','), 0, 0);
            // A borrowed definition knows nothing of stock, so its columns are added here, after
            // the first column has been taken. The quantities go in only when CfgMostrarStock is
            // on; the deposit is listed either way.
            if (!propia)
                lista += Sesion::instance().CfgMostrarStock ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                                            : QStringLiteral(",Deposito");
            campos = lista;
            break;
        }
    }
    // Keeps the SELECT valid when a definition exists but its list is blank, as well as when none
    // was found.
    if (campos.trimmed().isEmpty()) campos = QStringLiteral("*");
}

// Sets the description, key and extra column for a table name. The three are overwritten together
// by `poner`; for a table that no rule knows they stay as the caller passed them, so a caller can
// supply its own columns.
void ColumnasQConsulta(QString& tabla, QString& desc, QString& clave, QString& extra) {
    auto poner = [&](const QString& d, const QString& k, const QString& e) {
        desc = d;
        clave = k;
        extra = e;
    };
    // A copy of the name as it came, because `tabla` may be replaced below while the later tests
    // still need the first name.
    const QString t = tabla;
    auto en = [&](std::initializer_list<const char*> nombres) {
        for (const char* n : nombres) {
            if (esIgual(t, n)) return true;
        }
        return false;
    };
    if (en({"vt_proveedores", "vt_clientes"})) {
        poner("Razon_Social", "Codigo", "");
    } else if (en({"TA_COMPROBANTES", "V_TA_Cpte"})) {
        // The caller's table itself is changed, so that the statement reads VT_TA_Cpte. This
        // branch must stay ahead of the TA_ rule, which would also match TA_COMPROBANTES and leave
        // the table as it was.
        tabla = QStringLiteral("VT_TA_Cpte");
        poner("Descripcion", "Codigo", "");
    } else if (en({"V_TA_PERCEPCION"})) {
        poner("DESCRIPCION", "IDPERCEPCION", "");
    } else if (en({"V_TA_RETENCIONES"})) {
        poner("DESCRIPCION", "IDRETENCION", "");
    } else if (en({"V_TA_UNIDADNEGOCIO"})) {
        poner("DESCRIPCION", "CODIGO", "");
    } else if (en({"V_ta_PoliticaPrecios"})) {
        poner("Descripcion", "codigo", "");
    } else if (en({"V_TA_CATEGORIAARTICULO"})) {
        poner("DESCRIPCION", "idcategoria", "");
    } else if (en({"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito", "V_TA_Tecnicos",
                   "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock",
                   "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // "V_TA_Bancos" loses its five-character prefix and its S and gives IDBanco. The next
        // three lines then correct the names whose key does not follow that pattern; without them
        // V_TA_Cajas, for one, would ask for IDCaja.
        QString k = formarId(t.mid(5), true);
        if (esIgual(t, "V_TA_CPRA_VTA")) k = QStringLiteral("IDCOND_CPRA_VTA");
        if (esIgual(t, "V_TA_TipoArticulo")) k = QStringLiteral("IDTIPO");
        if (esIgual(t, "V_TA_Cajas")) k = QStringLiteral("IDCajas");
        poner(esIgual(t, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), k, "");
    } else if (en({"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                   "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso",
                   "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs",
                   "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // P_MA_Empresas has a description column of its own but a key built like the others,
        // IDEmpresa. P_TA_Areas keeps its S.
        poner(esIgual(t, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
              formarId(t.mid(5), !esIgual(t, "P_TA_Areas")), "");
    } else if (en({"P_SINDICATOS"})) {
        poner("Descripcion", "IdSindicato", "");
    } else if (en({"P_TA_Funciones"})) {
        poner("DESCRIPCION", formarId(t.mid(5), false), "");
    } else if (en({"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"})) {
        // The prefix has three characters here, so "TA_Rubros" is cut at 3 and gives IDRubro. The
        // group has to come before the general TA_ rule, whose key is CODIGO.
        poner("DESCRIPCION", esIgual(t, "TA_TipoArticulo") ? QStringLiteral("IDTIPO") : formarId(t.mid(3), true), "");
    } else if (en({"P_MA_Clientes"})) {
        poner("RAZON_SOCIAL", "IDCLIENTE", "");
    } else if (en({"TA_Cpte"})) {
        poner("DESCRIPCION", "CODIGO", "DESCRIPCION");
    } else if (en({"V_TA_VENDEDORES"})) {
        poner("NOMBRE", "idvendedor", "NOMBRE");
    } else if (en({"V_MA_ARTICULOS"})) {
        poner("DESCRIPCION", formarId(t.mid(5), true), "DESCRIPCION");
    } else if (en({"V_MV_COTIZAR"})) {
        poner("COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES");
    } else if (en({"MA_ARTICULOS"})) {
        poner("DESCRIPCION", formarId(t.mid(3), true), "DESCRIPCION");
    } else if (en({"MA_MODELOS"})) {
        poner("NOMBRE", "NOMBRE", "NOMBRE");
    } else if (en({"MA_CHOFERES"})) {
        // The description may be several columns, as it is pasted into the SELECT as it stands.
        // The extra value is a single column, since QConsulta puts it in the window's list as one
        // name.
        poner("APELLIDO, NOMBRES", "CODIGO", "NOMBRES");
    } else if (en({"MA_DESTINATARIOS"})) {
        poner("NOMBRE", "CODIGO", "NOMBRE");
    } else if (en({"MA_VEHICULOS"})) {
        poner("PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO");
    } else if (en({"MV_EJERCICIOS"})) {
        poner("DESCRIPCION", "PERIODO", "DESCRIPCION");
    } else if (en({"TA_USUARIOS"})) {
        poner("NOMBRE", "NOMBRE", "");
    } else if (esIgual(t.left(3), "TA_")) {
        // Default for the TA_ tables without a branch above; all exact TA_ names have to be tested
        // before it.
        poner("DESCRIPCION", "CODIGO", "DESCRIPCION");
    } else if (esIgual(t.left(3), "MA_")) {
        // MA_ and three letters pick the group. Only the MA_CLI tables bring back the branch code
        // as the extra value; the others bring back their description.
        const QString seis = t.left(6).toUpper();
        if (seis == QLatin1String("MA_PRO") || seis == QLatin1String("MA_VEN") || seis == QLatin1String("MA_TRA") ||
            seis == QLatin1String("MA_CON") || seis == QLatin1String("MA_AGE"))
            poner("Razon_Social", "Codigo", "Razon_Social");
        else if (seis == QLatin1String("MA_CLI"))
            poner("Razon_Social", "Codigo", "Codigo_sucursal");
        else
            poner("Descripcion", "Codigo", "Descripcion");
    } else if (esIgual(t.left(6), "[MA_CA")) {
        poner("nombre", "Codigo", "nombre");
    } else if (esIgual(t.left(6), "MV_PRO")) {
        poner("ASUNTO", "ID", "ASUNTO");
    }
    // This table also begins with TA_, so the chain has already set DESCRIPCION and CODIGO; the
    // line must stay after the chain to replace them.
    if (esIgual(t, "ta_codigospostales")) poner("LOCALIDAD", "cp", "LOCALIDAD");
}

// The description comes first and the key second: V_TA_Bancos gives "select DESCRIPCION,IDBanco
// from V_TA_Bancos " and then the condition. Nothing is put before the condition, so it has to
// bring its own "where".
QString TextoQConsulta(const QString& tabla, const QString& desc, const QString& clave, const QString& condicion) {
    return QStringLiteral("select ") + desc + QLatin1Char(',') + clave + QStringLiteral(" from ") + tabla +
           QLatin1Char(' ') + condicion;
}

void QConsulta(QString& tabla, QString& desc, QString& clave, QString& extra, bool mostrarSinDefiniciones,
               const QString& condicion) {
    // From here `clave` and `extra` hold column names; after the window closes the same variables
    // carry the chosen values back to the caller. `tabla` and `desc` may come back changed as
    // well.
    ColumnasQConsulta(tabla, desc, clave, extra);
    LookupWindow& ventana = ventanaConsulta();
    if (QFileInfo::exists(DefinicionesConsulta::archivo())) {
        if (esIgual(tabla, "VT_CLIENTES") || esIgual(tabla, "VT_PROVEEDORES")) clave = QStringLiteral("CODIGO");
        // Raises a BuzonError for a name that does not fit, before the window has been touched.
        exigirNombreTabla(tabla);
        const QString sql = TextoQConsulta(tabla, desc, clave, condicion);
        // The column name must be handed to the window before Show, because `clave` is overwritten
        // with the chosen value afterwards.
        ventana.KeyField = clave;
        // The list is this lookup's own: names left by an earlier lookup would shift the values
        // read back by position.
        ventana.ReturnFields = extra.isEmpty() ? QStringList() : QStringList{extra};
        ventana.Show(sql, &ventana.ReturnFields);
        // An empty key means that nothing was chosen. Both outputs are then cleared, or the caller
        // would take the column names still in them for values.
        if (!ventana.SelectedValue().isEmpty()) {
            clave = ventana.SelectedValue();
            if (!ventana.ReturnedValues().isEmpty()) extra = ventana.ReturnedValues().constFirst();
        } else {
            clave.clear();
            extra.clear();
        }
    } else if (mostrarSinDefiniciones) {
        // Without a description the select list would begin with a comma, so all columns are asked
        // for: "select  * ,CODIGO from ...".
        if (desc.trimmed().isEmpty()) desc = QStringLiteral(" * ");
        exigirNombreTabla(tabla);
        ventana.KeyField = clave;
        // Without a definitions file the list is shown with its key alone; no return fields are
        // passed.
        ventana.Show(TextoQConsulta(tabla, desc, clave, condicion));
        clave = ventana.SelectedValue();
    }
}

// Compares whole names in any letter case. A table outside the list is not an error: it falls in
// Otras and gets the general search without a key column.
FamiliaConsulta FamiliaDeTabla(const QString& tabla) {
    static const std::pair<const char*, FamiliaConsulta> familias[] = {
        {"VT_CLIENTES", FamiliaConsulta::Clientes},
        {"VT_CLIENTESvs", FamiliaConsulta::Clientes},
        {"VT_PROVEEDORES", FamiliaConsulta::Proveedores},
        {"V_MA_ARTICULOS", FamiliaConsulta::Articulos},
        {"STK_MA_ARTICULOS", FamiliaConsulta::Articulos},
        {"MA_CONTACTOS", FamiliaConsulta::Contactos},
        {"MA_CUENTAS", FamiliaConsulta::Cuentas},
        {"VT_MAPINFO_CALLES", FamiliaConsulta::Calles},
        {"MAPINFO_LOCALIDADES", FamiliaConsulta::Localidades},
        {"MA_DESTINATARIOS", FamiliaConsulta::Destinatarios},
        {"V_MA_EMAIL", FamiliaConsulta::Eventos},
        {"V_MV_TROPA", FamiliaConsulta::Tropas},
        {"V_TA_TECNICOS", FamiliaConsulta::Tecnicos},
    };
    for (const auto& [nombre, familia] : familias) {
        if (esIgual(tabla, nombre)) return familia;
    }
    return FamiliaConsulta::Otras;
}

// Makes the statement and the settings of the window but shows nothing; SubConsultaLike does that.
// An empty `sql` in the result means there is no list to show, and `mensaje` may then say why.
// `textoBuscado` belongs to the caller and can come back changed.
ConsultaLike ArmarConsultaLike(const QString& tabla, QString& textoBuscado, bool porCodigo, const QString& condicion) {
    const Sesion& sesion = Sesion::instance();
    const bool conImagen = esSi(QStringLiteral("ConsultaArticuloConImagen"));
    const QString ruta = archivoDefiniciones();
    // The stock table shares the filter and the family of V_MA_ARTICULOS, so this name serves to
    // look those up. The FROM and the column list go on using `tabla`.
    const QString trabajo = esIgual(tabla, "STK_MA_ARTICULOS") ? QStringLiteral("V_MA_ARTICULOS") : tabla;
    int n = 0;
    QString c;
    // Runs twice at most. When the file has no definition for the table, DefinicionesConsultaTropa
    // is called and the file is read again; `escritas` prevents a third pass. Limit and condition
    // are set anew on each pass, so nothing is added twice.
    for (bool escritas = false;;) {
        n = limiteFilas();
        c = condicion;
        // A field that still shows the configured title of clients or suppliers counts as empty;
        // otherwise the title itself would be searched for. The caller's text is cleared too.
        if (textoBuscado.compare(sesion.CfgTituloClientes, Qt::CaseInsensitive) == 0) textoBuscado.clear();
        if (textoBuscado.compare(sesion.CfgTituloProveedores, Qt::CaseInsensitive) == 0) textoBuscado.clear();
        if (!QFileInfo::exists(ruta)) break;
        bool hallada = false;
        for (const DefinicionConsulta& d : DefinicionesConsulta::todas(ruta)) {
            if (nombreLimpio(d.NombreTabla).compare(trabajo.trimmed(), Qt::CaseInsensitive) != 0) continue;
            const QString filtro = nombreLimpio(d.Filtro);
            // The filter of the definition goes in front of the caller's condition: "Activo = 1"
            // and "Zona = 2" give "Activo = 1 and Zona = 2". A blank filter leaves the condition
            // alone, but the definition still counts as found.
            if (c.isEmpty())
                c = filtro;
            else if (!filtro.isEmpty())
                c = filtro + QStringLiteral(" and ") + c;
            hallada = true;
            break;
        }
        if (hallada || escritas) break;
        DefinicionesConsultaTropa(trabajo, ruta);
        escritas = true;
    }

    ConsultaLike r;
    r.familia = FamiliaDeTabla(trabajo);
    const QString N = QString::number(n);
    // Trimmed, with its apostrophes doubled: "D'Or" goes into the statement as "D''Or". The
    // article branch makes its own copy because it changes the text first.
    const QString T = literal(textoBuscado.trimmed());
    // These two are functions and not strings because the branches below still change `c`; each
    // call looks at the condition as it is then. A blank condition adds neither AND nor WHERE.
    auto A = [&] { return c.trimmed().isEmpty() ? QString() : QStringLiteral(" AND "); };
    auto W = [&] { return c.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE "); };
    // Blanks alone count as text here, and the trimmed pattern then becomes '%%'.
    const bool conTexto = !textoBuscado.isEmpty();
    QString f, s;
    // True when no columns are defined. It leaves the warning in the result and empties the
    // statement, so SubConsultaLike shows the message and no list.
    auto sinCampos = [&](const QString& palabra) {
        if (f.trimmed() != QLatin1String("*")) return false;
        r.mensaje = kSinCampos + palabra;
        r.estiloMensaje = Dialogs::Critical;
        r.sql.clear();
        return true;
    };

    switch (r.familia) {
        case FamiliaConsulta::Clientes: {
            // Clients who have been taken off are left out in each search of this branch, whatever
            // the caller's condition: "Zona = 3" becomes "Zona = 3 and Dada_De_Baja = 0". The
            // condition is therefore not blank from here on.
            c = c.trimmed().isEmpty() ? QStringLiteral("Dada_De_Baja = 0")
                                      : c + QStringLiteral(" and Dada_De_Baja = 0");
            r.keyField = QStringLiteral("CODIGO");
            // The columns come from the definition of VT_CLIENTES even when the table is
            // VT_CLIENTESvs, though the normal statement reads from the caller's table.
            ObtenerCamposConsulta(QStringLiteral("VT_CLIENTES"), f, s, 4);
            if (f.trimmed() == QLatin1String("*")) {
                // The warning, then every column of the table; that choice is not handed back.
                r.mensaje = kSinCampos + QStringLiteral("Clientes");
                r.estiloMensaje = Dialogs::Critical;
                r.sql = QStringLiteral("SELECT top ") + N + QLatin1Char(' ') + f +
                        QStringLiteral(" FROM VT_CLIENTES  with(nolock) ");
                r.entregaEleccion = false;
                break;
            }
            exigirNombreTabla(tabla);
            // The parentheses keep the two LIKE tests together; without them the AND would bind to
            // the second alone, and a match on the first column would escape the condition. With
            // "20" and CODIGO as first column it reads (CODIGO LIKE '%20%' OR NUMERO_DOCUMENTO
            // LIKE '%20%')  AND Dada_De_Baja = 0.
            if (conTexto)
                r.sql = QStringLiteral("SELECT top ") + N + QLatin1Char(' ') + f + QStringLiteral(" FROM ") + tabla +
                        QStringLiteral(" with(nolock)  WHERE (") + s + QStringLiteral(" LIKE '%") + T +
                        QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") + T + QStringLiteral("%') ") + A() + c;
            else
                r.sql = QStringLiteral("SELECT top ") + N + QLatin1Char(' ') + f + QStringLiteral(" FROM ") + tabla +
                        QStringLiteral(" with(nolock)  ") + W() + c;
            break;
        }
        case FamiliaConsulta::Articulos: {
            // Leaves before a statement is made, so only the message appears. Here a text of
            // blanks counts as no text.
            if (sesion.CfgExigeClaveLikeArticulos && textoBuscado.trimmed().isEmpty()) {
                r.mensaje = QStringLiteral(
                    "Atención, por la gran cantidad de Artículos existentes al consultar se debe ingresar al menos "
                    "parte de la clave...");
                r.estiloMensaje = Dialogs::OKOnly | Dialogs::Question;
                break;
            }
            exigirNombreTabla(tabla);
            r.keyField = QStringLiteral("IDARTICULO");
            r.conReturnFields = true;
            // Looks at the condition before a code search can replace it below, so the join
            // depends on what the definition and the caller asked for.
            const bool conLista = c.contains(QLatin1String("idlista"), Qt::CaseInsensitive);
            const QString J = conLista ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + tabla +
                                             QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ")
                                       : QString();
            // A search by code drops the filter and the caller's condition and keeps only the
            // articles that are not suspended. The test for idlista further down reads this new
            // condition, so the price columns then stay those of the article.
            if (conTexto && porCodigo) c = QStringLiteral("SUSPENDIDO = 0");
            ObtenerCamposConsulta(tabla, f, s, 4);
            if (conImagen)
                f += f.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive)
                         ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                         : QStringLiteral(",RutaImagen ");
            if (c.contains(QLatin1String("idlista"), Qt::CaseInsensitive)) {
                // With a price list in the condition, the price shown is that of the list. It is a
                // replacement within the text, so a column such as V_MA_ARTICULOS.PRECIO1 becomes
                // V_MA_PRECIOS.PRECIO1 too.
                f = f.replace(QLatin1String("STK_MA_ARTICULOS.PRECIO"), QLatin1String("V_MA_PRECIOS.PRECIO"),
                              Qt::CaseInsensitive)
                        .trimmed();
                f = f.replace(QLatin1String("V_MA_ARTICULOS.PRECIO"), QLatin1String("V_MA_PRECIOS.PRECIO"),
                              Qt::CaseInsensitive)
                        .trimmed();
            }
            // A code search tests the article's key, whatever column the definition puts first.
            if (conTexto && porCodigo) s = QStringLiteral("IdArticulo");
            const QString inicio =
                QStringLiteral("SELECT top ") + N + QLatin1Char(' ') + f + QStringLiteral(" FROM ") + tabla;
            if (conTexto) {
                const bool enCualquierParte = esSi(QStringLiteral("UsaConsultaLIKE"));
                // Lets words match with anything between them, in the order typed: "tornillo 10"
                // becomes "tornillo%10" and searches '%tornillo%10%'. The caller's text is changed
                // as well. With the setting off, or in a code search, the blanks stay.
                if (enCualquierParte && !porCodigo) textoBuscado.replace(QLatin1Char(' '), QLatin1Char('%'));
                // Made again because `T` was taken before the blanks were replaced.
                const QString t = literal(textoBuscado.trimmed());
                // With UsaConsultaLIKE the text may stand anywhere in the column; otherwise the
                // column has to begin with it.
                if (enCualquierParte)
                    r.sql = inicio + QStringLiteral(" with(nolock)  ") + J + QStringLiteral(" WHERE ") + s +
                            QStringLiteral(" LIKE '%") + t + QStringLiteral("%' ") + A() + c;
                else
                    r.sql = inicio + QStringLiteral("  with(nolock) ") + J + QStringLiteral(" WHERE ") + s +
                            QStringLiteral(" LIKE '") + t + QStringLiteral("%' ") + A() + c;
            } else {
                r.sql = inicio + QStringLiteral("  with(nolock) ") + J +
                        (c.trimmed().isEmpty() ? QString() : QStringLiteral(" where ")) + c;
            }
            break;
        }
        case FamiliaConsulta::Destinatarios: {
            // The key is three columns joined under the name Id, which SubConsultaLike cuts apart
            // again by position; the order Cliente, Codigo, Sucursal must match those cuts.
            // Columns and table are fixed here, so neither the definitions' column list nor the
            // row limit plays a part.
            r.keyField = QStringLiteral("ID");
            r.conReturnFields = true;
            // CONCAT rather than "+": the same text on every engine (SQLite adds texts as numbers).
            const QString inicio = QStringLiteral(
                "SELECT  Nombre, Domicilio, CONCAT(Cliente, Codigo, Sucursal) AS Id From ma_destinatarios ");
            r.sql = conTexto ? inicio + QStringLiteral("WHERE Nombre LIKE '%") + T + QStringLiteral("%'  ") + A() + c
                             : inicio + W() + c;
            break;
        }
        case FamiliaConsulta::Tropas: {
            r.keyField = QStringLiteral("DTE");
            r.conReturnFields = true;
            ObtenerCamposConsulta(QStringLiteral("V_MV_TROPA"), f, s, 4);
            // The search is by DTe, whatever column the definition lists first.
            s = QStringLiteral("DTe");
            if (sinCampos(QStringLiteral("Tropas"))) break;
            exigirNombreTabla(tabla);
            const QString inicio = QStringLiteral("SELECT top ") + N + QLatin1Char(' ') + f;
            // The id is added behind the defined columns because SubConsultaLike asks the window
            // for it as its second return value.
            r.sql = conTexto
                        ? inicio + QStringLiteral(", id FROM ") + tabla + QStringLiteral("  with(nolock) WHERE ") + s +
                              QStringLiteral(" LIKE '%") + T + QStringLiteral("%'") + A() + c
                        : inicio + QStringLiteral(",id FROM ") + tabla + QStringLiteral("  with(nolock) ") + W() + c;
            break;
        }
        default: {
            QString fuente;      // the FROM text
            QString medioTexto;  // between the table and WHERE, with text
            QString medioSin;    // after the table, without text
            // Set by table family below, together with the key column and the word for the
            // warning.
            QString definicion = tabla;
            QString palabra;
            bool avisa = true;
            // Each family fills in its differences and the statement is then built once for all of
            // them. An empty `fuente` after this switch means that the caller's table is read.
            switch (r.familia) {
                case FamiliaConsulta::Proveedores:
                    // Unlike the clients, suppliers get this condition only when there is no
                    // other; a caller's condition or a filter takes its place.
                    if (c.trimmed().isEmpty()) c = QStringLiteral("Dada_De_Baja = 0");
                    r.keyField = QStringLiteral("CODIGO");
                    definicion = fuente = QStringLiteral("VT_PROVEEDORES");
                    palabra = QStringLiteral("Proveedores");
                    break;
                case FamiliaConsulta::Contactos:
                    r.keyField = QStringLiteral("idContacto");
                    definicion = fuente = QStringLiteral("MA_CONTACTOS");
                    palabra = QStringLiteral("Contactos");
                    break;
                case FamiliaConsulta::Eventos:
                    r.keyField = QStringLiteral("EVENTO");
                    definicion = fuente = QStringLiteral("V_MA_EMAIL");
                    palabra = QStringLiteral("E-MAIL");
                    break;
                case FamiliaConsulta::Cuentas:
                    r.keyField = QStringLiteral("CODIGO");
                    palabra = QStringLiteral("Cuentas");
                    break;
                case FamiliaConsulta::Calles:
                    r.keyField = QStringLiteral("STREET");
                    // Streets and localities have columns to fall back on, so a missing definition
                    // brings no warning.
                    avisa = false;
                    break;
                case FamiliaConsulta::Localidades:
                    r.keyField = QStringLiteral("LOCALIDAD");
                    avisa = false;
                    break;
                case FamiliaConsulta::Tecnicos:
                    r.keyField = QStringLiteral("IDTECNICO");
                    palabra = QStringLiteral("Técnicos");
                    break;
                default:
                    // Nothing tells which column identifies a row of an unlisted table, so the
                    // window gets an empty key field.
                    r.keyField.clear();
                    palabra = QStringLiteral("Tablas");
                    break;
            }
            ObtenerCamposConsulta(definicion, f, s, 4);
            // Without a definition `f` is "*" and `s` is empty. The fixed names give the SELECT
            // its columns and, above all, the LIKE a column to test.
            if (r.familia == FamiliaConsulta::Calles) {
                if (s.isEmpty()) s = QStringLiteral(" STREET ");
                if (f.isEmpty() || f == QLatin1String("*")) f = QStringLiteral(" STREET ");
            } else if (r.familia == FamiliaConsulta::Localidades) {
                if (s.isEmpty()) s = QStringLiteral(" LOCALIDAD ");
                if (f.isEmpty() || f == QLatin1String("*")) f = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
            } else if (r.familia == FamiliaConsulta::Eventos) {
                // Has to come before the warning below: once "*" has become Evento, sinCampos no
                // longer stops the search for this family.
                if (f == QLatin1String("*")) f = QStringLiteral("Evento");
                if (s.isEmpty()) s = QStringLiteral("Evento");
            }
            // Leaves the outer switch with an empty statement and the message set.
            if (avisa && sinCampos(palabra)) break;
            // The fixed names set above need no check; only a name that came from the caller does.
            if (fuente.isEmpty()) {
                exigirNombreTabla(tabla);
                fuente = tabla;
            }
            const bool anchos = r.familia == FamiliaConsulta::Cuentas || r.familia == FamiliaConsulta::Calles ||
                                r.familia == FamiliaConsulta::Localidades;
            const bool propia = r.familia == FamiliaConsulta::Tecnicos || r.familia == FamiliaConsulta::Otras;
            // The variants differ only in their blanks, so the statement means the same in each.
            medioTexto = anchos   ? QStringLiteral("  with(nolock)   WHERE ")
                         : propia ? QStringLiteral(" with(nolock)    WHERE ")
                                  : QStringLiteral("  with(nolock) WHERE ");
            medioSin = propia ? QStringLiteral(" with(nolock)  ") : QStringLiteral("  with(nolock) ");
            const QString inicio =
                QStringLiteral("SELECT top ") + N + QLatin1Char(' ') + f + QStringLiteral(" FROM ") + fuente;
            // For MA_CUENTAS with columns CODIGO and DESCRIPCION, text "11", limit 1000 and no
            // condition, this gives SELECT top 1000 CODIGO,DESCRIPCION FROM MA_CUENTAS
            // with(nolock)   WHERE CODIGO LIKE '%11%'.
            r.sql = conTexto ? inicio + medioTexto + s + QStringLiteral(" LIKE '%") + T + QStringLiteral("%'") + A() + c
                             : inicio + medioSin + W() + c;
            break;
        }
    }
    return r;
}

void SubConsultaLike(const QString& tabla, QString& textoBuscado, QString& valorElegido, int, int porCodigo,
                     const QString& condicion, QString& valorExtra1, QString& valorExtra2, QString& valorExtra3) {
    // Shared by the steps below. Each step tests what the earlier ones left here and does not
    // presume that they succeeded: with an empty statement no window opens.
    ConsultaLike consulta;
    bool mostrada = false;
    const StepRunner runner(kRutina, mostrarErrorReporter());
    runner.run({
        [&] { consulta = ArmarConsultaLike(tabla, textoBuscado, porCodigo != 0, condicion); },
        [&] {
            if (!consulta.mensaje.isEmpty()) Dialogs::MsgBox(consulta.mensaje, consulta.estiloMensaje, kAviso);
        },
        [&] {
            // A message without a statement ends here; a message with one, as for clients without
            // defined columns, is followed by the list.
            if (consulta.sql.isEmpty()) return;
            LookupWindow& ventana = ventanaConsulta();
            // Set before Show, since the window is shared and still holds the key field of the
            // search before.
            ventana.KeyField = consulta.keyField;
            // The lots search reads its values by position: the list holds exactly what it asks.
            if (consulta.familia == FamiliaConsulta::Tropas)
                ventana.ReturnFields = QStringList{QStringLiteral("DTE"), QStringLiteral("id")};
            ventana.Show(consulta.sql, consulta.conReturnFields ? &ventana.ReturnFields : nullptr);
            mostrada = true;
        },
        [&] {
            // `mostrada` becomes true only after Show has returned. Without this test the choice
            // of an earlier search, still held by the shared window, could be handed back as the
            // choice of this one.
            if (!mostrada || !consulta.entregaEleccion) return;
            const LookupWindow& ventana = LookupWindow::instance();
            valorElegido = ventana.SelectedValue().trimmed();
            if (consulta.familia == FamiliaConsulta::Destinatarios && !valorElegido.isEmpty()) {
                // Cuts the joined key at fixed widths of 4, 16 and 6: the client goes to
                // valorExtra3, the code to valorElegido and the branch to valorExtra1, each
                // trimmed. The copy is needed because valorElegido is overwritten between the
                // cuts. A key that is too short gives empty parts.
                const QString id = valorElegido;
                valorExtra3 = id.mid(0, 4).trimmed();
                valorElegido = id.mid(4, 16).trimmed();
                valorExtra1 = id.mid(20, 6).trimmed();
                valorExtra2.clear();
            } else if (consulta.familia == FamiliaConsulta::Tropas) {
                // Position 1 is the id, as the return fields were set to DTE and id above. When
                // nothing came back, value gives an empty text and does not fail.
                valorExtra1 = ventana.ReturnedValues().value(1);
            }
        },
    });
}

void RegistrarConsultas() {
    // Registers the search under a plain signature, so callers reach it through Registro. It is
    // not a search by code, and the extra values are dropped; the result is empty when nothing was
    // chosen or shown.
    Registro::registrar(
        Registro::BusquedaLike{[](const QString& tabla, QString& textoBuscado, const QString& condicion) {
            QString elegido, extra1, extra2, extra3;
            SubConsultaLike(tabla, textoBuscado, elegido, 0, 0, condicion, extra1, extra2, extra3);
            return elegido;
        }});
}
