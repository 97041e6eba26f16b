#include <gtest/gtest.h>
#include <QStringList>

#include "contacts/ClavesTabla.h"

namespace {

QStringList nombres(const ClavesDeTabla& c) {
    QStringList l;
    for (const QString& n : c) {
        if (!n.isEmpty()) l << n;
    }
    return l;
}

TEST(ClavesTabla, ReglasDerivadasPrimeraReglaQueCoincideYTablasSinRegla) {
    struct Case {
        const char* tabla;
        const char* claves;  // joined by ","
    };
    const Case cases[] = {
        // Derived rules keep the caller's letters and drop a final S, except where the map says.
        {"V_TA_BANCOS", "IDBANCO"},
        {"V_TA_Bancos", "IDBanco"},
        {"V_TA_CATEGORIA", "IDCATEGORIA"},
        {"V_TA_Cajas", "IDCajas"},
        {"V_TA_CPRA_VTA", "IDCOND_CPRA_VTA"},
        {"P_TA_Areas", "IDAreas"},
        {"P_TA_Grupos", "IDGrupo"},
        {"P_MA_Empresas", "IDEmpresa"},
        {"P_TA_Funciones", "IDFunciones"},
        {"TA_Rubros", "IDRubro"},
        {"TA_TipoArticulo", "IDTIPO"},
        {"V_MA_ARTICULOS", "IDARTICULO"},
        {"ma_articulos", "IDarticulo,DESCRIPCION"},
        // The first rule that matches decides.
        {"TA_REPORTES", "NOMBRE"},
        {"TA_USUARIOS", "NOMBRE,GRUPO"},
        {"ta_estados", "CODIGO"},
        {"ta_configuracion", "Clave"},
        {"MA_CONTACTOS", "IDCONTACTO"},
        {"ma_contactos_cuentas", "IDCONTACTO,CUENTA"},
        {"MA_CONTACTOSEXTRA", "id"},
        {"MA_CUENTASCCOSTO", "CODIGO,CCOSTO"},
        {"MA_CUENTASADIC", "CODIGO"},
        {"MA_CUENTAS", "codigo"},
        {"MA_CLIENTES", "Codigo,Codigo_sucursal"},
        {"MA_CASH-GRUPO", "CODIGO_CASH"},
        {"MA_OTRA", "Codigo"},
        {"[MA_CAMPOS]", "Codigo,nombre"},
        {"MV_PROYECTOS", "ID,ASUNTO"},
        {"MV_ASIENTOS", "CUENTA,SECUENCIA,TC,SUCURSAL,NUMERO,LETRA,[NUMERO ASIENTO],MES_OPERATIVO"},
        {"V_MV_CPTETAREAS", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDTAREA,SECUENCIA"},
        // "@ADMIN_" in front, any letter case, is not part of the name.
        {"@admin_MA_CUENTAS", "codigo"},
        {"@ADMIN_V_TA_Bancos", "IDBanco"},
        // Names are compared whole; these match no rule.
        {"V_TA_CPRA_VTADIAS", ""},
        {"V_MA_Precios_Borrador", ""},
        {"V_TA_STATUS", ""},
        {"VT_CLIENTES", ""},
        {"MV_OTRA", ""},
        {"[MB_X]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabla);
        EXPECT_EQ(nombres(ClavesTabla(QString::fromLatin1(c.tabla))).join(QLatin1Char(',')).toStdString(),
                  std::string(c.claves));
    }
}

}  // namespace
