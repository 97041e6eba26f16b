/*
 * Seeds a session database and runs the receipt generator against it. A test writes applications,
 * voucher headers and entry lines with the insert helpers, then calls generar, which fills the
 * station's rows in AUX_MV_CPTE and the formulas array kept here; filas and formula read the two
 * results back. The station key ties both ends together, since the session carries it and the
 * reader filters by it. Voucher ids are 13 characters long and are cut by position into four for
 * the branch, eight for the number and one for the letter.
 */
#pragma once
#include <QStringList>
#include <QVariant>

#include "core/Sesion.h"
#include "dataaccess/Recordset.h"
#include "fixtures/SesionDatabaseTest.h"
#include "receipts/GeneraAuxiliarRecibo.h"

// A small chart of accounts with every payment medium, a bank, the collection and payment
// discount accounts, and helpers that write a receipt's applications and entry lines and read
// the station's buffer back.
class ReciboTest : public SesionDatabaseTest {
protected:
    // Goes into the session and is the default filter of filas; were the two to differ, the tests
    // would read no rows.
    static constexpr const char* kEstacion = "PC|OPERADOR";

    void SetUp() override {
        // The base class goes first, as the session settings and the seed below build on it.
        SesionDatabaseTest::SetUp();
        sesion.CfgCantidadDecimales = QStringLiteral("2");
        sesion.SeccionIni = QLatin1String(kEstacion);
        // MedioDePago decides how a line on the account is treated. Customer, supplier and both
        // discount accounts have none; the discounts are named in TA_CUENTASIVA instead.
        seed(QStringLiteral(
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista, MedioDePago) VALUES "
            "('C0001', 'Cliente', NULL, NULL), ('P0001', 'Proveedor', NULL, NULL), ('1.1.01', 'Caja', NULL, 'EF'), "
            "('1.1.02', 'Valores', NULL, 'CH'), ('1.1.03', 'Banco', 'BC', 'CH'), ('1.1.04', 'Debito', NULL, 'DB'), "
            "('1.1.06', 'VISA', NULL, 'TJ'), ('1.1.07', 'Credito bancario', NULL, 'DC'), ('2.1.10', 'Ret IVA', NULL, 'RI'), "
            "('2.1.11', 'Ret IB', NULL, 'RB'), ('2.1.12', 'Ret Ganancias', NULL, 'RG'), ('2.1.13', 'Ret otra', NULL, 'RO'), "
            "('5.2.01', 'Descuentos otorgados', NULL, NULL), ('5.2.02', 'Descuentos obtenidos', NULL, NULL);"
            "INSERT INTO TA_CUENTASIVA (ID, CB_DESCUENTO, PG_DESCUENTO) VALUES (1, '5.2.01', '5.2.02');"
            "INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('  11', 'Banco Nacion');"
            "INSERT INTO V_TA_CPTE (Codigo, SISTEMA) VALUES ('FC', 'VENTAS');"
            "INSERT INTO V_TA_CPTE (Codigo, SISTEMA) VALUES ('FCC', 'COMPRAS');"));
    }

    // id(7) gives 000100000007X. Eight is a minimum width: a number of nine digits would lengthen
    // the id and shift the cuts made by position.
    static QString id(int n) { return QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0')); }

    // An application of receipt `tc`/`recibo` to origin voucher `tco`/`origen`.
    void aplicacion(const QString& tc, const QString& recibo, const QString& tco, const QString& origen, double importe,
                    const QString& cuenta = QStringLiteral("C0001"), const QString& tcAplica = QString(),
                    const QString& idAplica = QString()) {
        // TC and IDCOMPROBANTE name the voucher that applies, TC_PRINT and IDCOMPROBANTE_PRINT the
        // receipt it is printed under. They are equal unless `tcAplica` and `idAplica` are given,
        // as for a credit note NC printed under a CB. An origin of 000500000123A is split into
        // 0005, 00000123 and A.
        db.Run(QStringLiteral("INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                              "LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
               {tcAplica.isEmpty() ? tc : tcAplica, idAplica.isEmpty() ? recibo : idAplica, cuenta, tco, origen.left(4), origen.mid(4, 8),
                origen.right(1), origen, importe, tc, recibo});
    }
    // A sales voucher header.
    void venta(const QString& tc, const QString& idc, double importe, const QString& cuenta = QStringLiteral("C0001"),
               const QVariantList& retenciones = {}) {
        // `retenciones` must hold exactly five values, in column order: ganancias, IVA, ingresos
        // brutos, discount, SUSS. With the four before them they fill the nine markers; when
        // empty, five zeros stand in.
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Fecha, Importe, RetGan_Importe, "
                              "RetIVA_importe, RETIBR_Importe, ImpDescuento1, retsuss_importe) VALUES (?,?,0,?,'2026-12-01 00:00:00',?,?,?,?,?,?)"),
               QVariantList{tc, idc, cuenta, importe} + (retenciones.isEmpty() ? QVariantList{0, 0, 0, 0, 0} : retenciones));
    }
    // An entry line of voucher `tc`/`idc`; `extra` sets further columns by name.
    void linea(const QString& tc, const QString& idc, const QVariant& cuenta, const QString& dh, const QVariant& importe,
               const QList<QPair<QString, QVariant>>& extra = {}) {
        // Columns and values run in parallel, so each position in one list must match the other.
        QStringList columnas = {"ID", "TC", "SUCURSAL", "NUMERO", "LETRA", "CUENTA", "[DEBE-HABER]", "IMPORTE", "MONEDA", "COTIZACION"};
        QVariantList valores = {db.NextId(QStringLiteral("MV_ASIENTOS"), QStringLiteral("ID")), tc, idc.left(4), idc.mid(4, 8),
                                idc.right(1), cuenta, dh, importe, QStringLiteral("   1"), 1};
        // A column already listed gets its value replaced, so MONEDA does not appear twice in the
        // INSERT; an unlisted one such as DETALLE is appended. The match is case-sensitive.
        for (const auto& [c, v] : extra) {
            const qsizetype i = columnas.indexOf(c);
            if (i >= 0) {
                valores[i] = v;
            } else {
                columnas << c;
                valores << v;
            }
        }
        // Built after the extras, so there is one marker for each column.
        QStringList marcas(columnas.size(), QStringLiteral("?"));
        db.Run(QStringLiteral("INSERT INTO MV_ASIENTOS (%1) VALUES (%2)").arg(columnas.join(','), marcas.join(',')), valores);
    }

    bool generar(const QString& tc, const QString& idc, const QString& cuenta = QString(), qint32 copias = 1, qint32 items = -1) {
        // Starts from a lone element 0, so formulas of an earlier call cannot satisfy a check, and
        // a call that fails can be seen to have added nothing.
        formulas = QStringList{QString()};
        return GeneraAuxiliarRecibo_PagoCobranza(tc, idc.left(4), idc.mid(4, 8), idc.right(1), cuenta, formulas, copias, items);
    }

    // The station's rows in order, each as the given columns joined by "|".
    QStringList filas(const QStringList& columnas = {"COLUMNA2", "COLUMNA4", "COLUMNA8"}, const QString& estacion = QLatin1String(kEstacion)) {
        Recordset rs;
        // ID order makes the row comparisons depend on the order of insertion. Column names go
        // into the text; only the station is bound.
        db.OpenRecordset(
            QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID").arg(columnas.join(',')), rs,
            Ado::adOpenForwardOnly, Ado::adLockReadOnly, {estacion});
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList v;
            for (int i = 0; i < columnas.size(); ++i) v << rs.Fields(i).Text();
            r << v.join('|');
        }
        return r;
    }
    // The value of a formula by its name.
    QString formula(const QString& nombre) const {
        // The blank after the name keeps a longer name with the same beginning from matching. The
        // value is what follows the first apostrophe, less the closing one: Prm_RetIVA = '42,50'
        // gives 42,50. Doubled apostrophes inside stay doubled.
        for (const QString& f : formulas)
            if (f.startsWith(nombre + QLatin1Char(' '))) return f.mid(f.indexOf('\'') + 1).chopped(1);
        // A missing formula returns a text naming it, so the failed comparison tells which one was
        // absent.
        return QStringLiteral("(sin %1)").arg(nombre);
    }

    QStringList formulas;
};
