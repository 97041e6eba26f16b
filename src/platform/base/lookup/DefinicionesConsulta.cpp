#include "lookup/DefinicionesConsulta.h"

#include <QFile>

#include "errors/ErrorInfo.h"
#include "workstation/DataFolder.h"
#include "workstation/Windows1252.h"

namespace {

QByteArray campo(const QString& text, int length) {
    QByteArray bytes = Windows1252::encode(text).left(length);
    bytes.append(QByteArray(length - bytes.size(), ' '));
    return bytes;
}

QString texto(const QByteArray& bytes) {
    QByteArray b = bytes;
    while (!b.isEmpty() && (b.endsWith(' ') || b.endsWith('\0'))) b.chop(1);
    return Windows1252::decode(b);
}

}  // namespace

namespace DefinicionesConsulta {

QString archivo() { return DataFolder::file(QStringLiteral("consultas.kvr")); }

bool agregar(const QString& ruta, const DefinicionConsulta& d) {
    QFile file(ruta);
    if (!file.open(QIODevice::ReadWrite)) return false;
    // After the last whole record: a torn tail of an interrupted write is overwritten.
    const qint64 numero = file.size() / kLargoRegistro;
    QByteArray registro;
    registro += campo(d.Titulo.trimmed(), 100);
    registro += campo(d.NombreTabla, 100);
    registro += campo(d.Campos.trimmed(), 500);
    registro += campo(d.Filtro, 500);
    registro += "\r\n";
    return file.seek(numero * kLargoRegistro) && file.write(registro) == kLargoRegistro && file.flush();
}

bool leer(const QString& ruta, int numero, DefinicionConsulta& d) {
    QFile file(ruta);
    if (numero < 1 || !file.open(QIODevice::ReadOnly) || !file.seek(qint64(numero - 1) * kLargoRegistro)) return false;
    const QByteArray r = file.read(kLargoRegistro);
    if (r.size() < kLargoRegistro - 2) return false;
    d.Titulo = texto(r.mid(0, 100));
    d.NombreTabla = texto(r.mid(100, 100));
    d.Campos = texto(r.mid(200, 500));
    d.Filtro = texto(r.mid(700, 500));
    return true;
}

}  // namespace DefinicionesConsulta

void CrearConsultasPorDefecto(const QString& ruta) {
    static const DefinicionConsulta defecto[] = {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", ""},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|", ""},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", ""},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|", ""},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|", ""},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|", ""},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|", ""},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", ""},
        {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|", ""},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|", ""},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|", ""},
    };
    for (const auto& d : defecto) {
        if (!DefinicionesConsulta::agregar(ruta, d))
            throw BuzonError(75, QStringLiteral("No se pudo escribir el archivo de consultas %1").arg(ruta), QStringLiteral("buzon"));
    }
}
