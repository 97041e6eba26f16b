// The request that prints an accounting entry: report, selection, formulas and destination.
#include "numbering/ImprimirAsiento.h"

#include "NumeracionTest.h"
#include "core/Configuracion.h"

namespace {

class ImprimirAsientoTest : public NumeracionTest {};

TEST_F(ImprimirAsientoTest, ReporteSeleccionYFormulasDeCadaCaso) {
    // The type is passed as " CB " but must appear here trimmed, while the zeros that pad branch
    // and number stay.
    const QString comprobante = QStringLiteral("{MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
                                               "{MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'X'");
    struct Caso {
        const char* titulo;
        QVariant periodo;
        bool centroCosto, formato80mm, vistaPrevia;
        QString nombre;  // the company's setting; null: none
        QString reporte, subreporte, seleccion, empresa;
    };
    // A period of 0 or an empty one leaves period, month and entry number out of the selection.
    // With 2024 the period goes in front of the voucher and the other two behind it, as bare
    // numbers: " 3" becomes 3 and "57 " becomes 57. The cost centre report wins over the 80 mm one
    // when both are asked for.
    const std::vector<Caso> casos = {
        {"período 0", 0, false, false, true, "Taller", "Asientos", "", comprobante, "EMPRESA = 'Taller'"},
        {"período vacío: como 0", QString(""), false, true, false, "Taller", "Asientos_80mm", "", comprobante,
         "EMPRESA = 'Taller'"},
        {"período 2024", 2024, false, false, true, "Taller", "Asientos", "",
         "{MV_ASIENTOS.PERIODO} = '2024' AND " + comprobante +
             " AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 57",
         "EMPRESA = 'Taller'"},
        {"centro de costo con 80 mm", 0, true, true, true, "Taller", "AsientoCCosto", "AsientoSueldosCC", comprobante,
         "EMPRESA = 'Taller'"},
        {"sin NOMBRE", 0, false, false, true, QString(), "Asientos", "", comprobante, "EMPRESA = ' '"},
        {"un apóstrofo en el nombre", 0, false, false, true, "O'Brien", "Asientos", "", comprobante,
         "EMPRESA = 'O''Brien'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The cases share one database, so the previous case's name has to go first. Otherwise
        // "sin NOMBRE" would still find a name and not get the blank ' '.
        db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'"));
        if (!c.nombre.isNull()) GrabaDfg(QStringLiteral("NOMBRE"), c.nombre);
        const PedidoImpresionAsiento p = ImprimirAsiento(" CB ", "0001", "00000123", "X", " 3", "57 ", c.periodo,
                                                         c.centroCosto, c.vistaPrevia, c.formato80mm);
        EXPECT_EQ(p.reporte, c.reporte);
        EXPECT_EQ(p.subreporte, c.subreporte);
        EXPECT_EQ(p.seleccion, c.seleccion);
        EXPECT_EQ(p.formulaEmpresa, c.empresa);
        EXPECT_EQ(p.formulaMoneda, QStringLiteral("ENQUEMONEDA = '1'"));
        EXPECT_EQ(p.pantalla, c.vistaPrevia);
    }
}

TEST_F(ImprimirAsientoTest, UnMesOUnNumeroQueNoSonNumerosSeRechazan) {
    // The period is 2024 because that is when month and entry number enter the selection. They
    // stand there without quotes, so extra text would become part of the condition; an empty month
    // is refused as well.
    for (auto [mes, numero] : {std::pair{"3 OR 1=1", "57"}, std::pair{"3", "57; DROP"}, std::pair{"", "57"}}) {
        SCOPED_TRACE(mes);
        EXPECT_THROW(ImprimirAsiento("CB", "0001", "00000123", "X", mes, numero, 2024, false, true, false), BuzonError);
    }
}

}  // namespace
