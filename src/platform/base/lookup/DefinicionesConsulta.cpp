/*
 * Keeps lookup definitions as fixed-size records in one file and the column widths of each lookup
 * as quoted text lines in another. Writing goes through campo() and reading through texto(), which
 * must agree on the padding. Definitions are only appended, so adding one twice gives two records,
 * while widths are replaced by name. The two routines with built-in definitions both write through
 * agregar(); the cattle-lot one then stores its widths in the same folder.
 */
#include "lookup/DefinicionesConsulta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "errors/ErrorInfo.h"
#include "workstation/DataFolder.h"
#include "workstation/Windows1252.h"

namespace {

// Cuts after encoding, so the length counts bytes of the file. The cut also keeps the padding from
// going negative: "ARTICULOS" in a field of 100 gets 91 blanks.
QByteArray campo(const QString& text, int length) {
    QByteArray bytes = Windows1252::encode(text).left(length);
    bytes.append(QByteArray(length - bytes.size(), ' '));
    return bytes;
}

// Removes trailing blanks and NULs alike, so blanks at the end of a stored text do not survive a
// round trip; leading ones do.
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
    // ReadWrite creates a missing file and keeps the contents of an existing one. Append mode
    // would not do, as it writes at the end whatever the seek says.
    if (!file.open(QIODevice::ReadWrite)) return false;
    // After the last whole record: a torn tail of an interrupted write is overwritten.
    const qint64 numero = file.size() / kLargoRegistro;
    QByteArray registro;
    registro += campo(d.Titulo.trimmed(), 100);
    registro += campo(d.NombreTabla, 100);
    registro += campo(d.Campos.trimmed(), 500);
    registro += campo(d.Filtro, 500);
    registro += "\r\n";
    // A file of 3,000 bytes holds two whole records, so the new one starts at 2,404 and covers the
    // 596 bytes of the tail. A tail is always shorter than a record, so nothing of it remains.
    return file.seek(numero * kLargoRegistro) && file.write(registro) == kLargoRegistro && file.flush();
}

bool leer(const QString& ruta, int numero, DefinicionConsulta& d) {
    QFile file(ruta);
    // Record 1 starts at byte 0 and record 3 at 2,404. The product is taken in 64 bits so that a
    // large number cannot overflow.
    if (numero < 1 || !file.open(QIODevice::ReadOnly) || !file.seek(qint64(numero - 1) * kLargoRegistro)) return false;
    const QByteArray r = file.read(kLargoRegistro);
    // The four fields take 1,200 bytes, so a last record lacking its CR LF is still read. Anything
    // shorter is refused before d is touched.
    if (r.size() < kLargoRegistro - 2) return false;
    d.Titulo = texto(r.mid(0, 100));
    d.NombreTabla = texto(r.mid(100, 100));
    d.Campos = texto(r.mid(200, 500));
    d.Filtro = texto(r.mid(700, 500));
    return true;
}

QList<DefinicionConsulta> todas(const QString& ruta) {
    QList<DefinicionConsulta> lista;
    QFile file(ruta);
    if (!file.open(QIODevice::ReadOnly)) return lista;
    const QByteArray bytes = file.readAll();
    // The same allowance as in leer(): 2,402 bytes give two records, 2,401 only one.
    for (qsizetype at = 0; at + kLargoRegistro - 2 <= bytes.size(); at += kLargoRegistro) {
        const QByteArray r = bytes.mid(at, kLargoRegistro);
        lista.append({texto(r.mid(0, 100)), texto(r.mid(100, 100)), texto(r.mid(200, 500)), texto(r.mid(700, 500))});
    }
    return lista;
}

}  // namespace DefinicionesConsulta

namespace {

// The two quoted texts of one line of the widths file ("name","widths").
QList<QByteArray> comillas(const QByteArray& linea) {
    QList<QByteArray> partes;
    qsizetype i = 0;
    while (i < linea.size()) {
        // Each search starts after the previous closing quote, so the comma between texts is
        // skipped. A quote that never closes ends the scan, and a quote inside a text cannot be
        // represented.
        const qsizetype abre = linea.indexOf('"', i);
        if (abre < 0) break;
        const qsizetype cierra = linea.indexOf('"', abre + 1);
        if (cierra < 0) break;
        partes << linea.mid(abre + 1, cierra - abre - 1);
        i = cierra + 1;
    }
    return partes;
}

}  // namespace

void GrabarAnchosConsulta(const QString& nombre, const QString& anchos, const QString& carpeta) {
    const QString base = carpeta.isEmpty() ? DataFolder::path() : carpeta;
    QString ruta = DataFolder::findIgnoringCase(base, QStringLiteral("CONSULTASLEN.kvr"));
    if (ruta.isEmpty()) ruta = QDir(base).filePath(QStringLiteral("CONSULTASLEN.kvr"));
    // The copy lies beside the file because rename() cannot move it across file systems.
    const QString aux = QFileInfo(ruta).dir().filePath(QStringLiteral("CONSULTASLEN.AUX"));
    QByteArray salida;
    QFile actual(ruta);
    if (actual.open(QIODevice::ReadOnly)) {
        for (QByteArray linea : actual.readAll().split('\n')) {
            while (linea.endsWith('\r')) linea.chop(1);
            const QList<QByteArray> par = comillas(linea);
            // A line without two quoted texts is not carried over to the new file.
            if (par.size() < 2) continue;
            // Every earlier line of this name is skipped, duplicates included, so the one appended
            // below is the only one left. Other names keep their original bytes, as decoding
            // serves only the comparison.
            if (Windows1252::decode(par.at(0)).compare(nombre, Qt::CaseInsensitive) == 0) continue;
            salida += '"' + par.at(0) + "\",\"" + par.at(1) + "\"\r\n";
        }
    }
    salida += '"' + Windows1252::encode(nombre) + "\",\"" + Windows1252::encode(anchos) + "\"\r\n";
    QFile copia(aux);
    if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    // The flush brings out a full disk here, while the old file is still in place.
    const bool escrito = copia.write(salida) == salida.size() && copia.flush();
    copia.close();
    // The copy takes the original's place in one step: a failure at any point leaves the old
    // file whole instead of none at all.
    if (!escrito || std::rename(QFile::encodeName(aux).constData(), QFile::encodeName(ruta).constData()) != 0)
        QFile::remove(aux);
}

void DefinicionesConsultaTropa(const QString& tabla, const QString& ruta) {
    struct Tropa {
        const char* tabla;
        const char* titulo;
        const char* campos;
        const char* anchos;
    };
    // Each width belongs to the column at the same position in the field list: seven in the first
    // entry, nine in the second. Change both lists together.
    static const Tropa tropas[] = {
        {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
         "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
        {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
         "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
    };
    for (const Tropa& t : tropas) {
        if (tabla.compare(QLatin1String(t.tabla), Qt::CaseInsensitive) != 0) continue;
        // The definition goes first, so when it cannot be written the widths stay untouched. It
        // keeps the caller's spelling of the table name.
        if (!DefinicionesConsulta::agregar(
                ruta, {QString::fromLatin1(t.titulo), tabla, QString::fromLatin1(t.campos), QString()}))
            return;
        GrabarAnchosConsulta(tabla, QString::fromLatin1(t.anchos), QFileInfo(ruta).absolutePath());
    }
}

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
    // Records are written one by one: a failure midway leaves the earlier ones in the file, and
    // another call appends the whole list again.
    for (const auto& d : defecto) {
        if (!DefinicionesConsulta::agregar(ruta, d))
            throw BuzonError(75, QStringLiteral("No se pudo escribir el archivo de consultas %1").arg(ruta),
                             QStringLiteral("buzon"));
    }
}
