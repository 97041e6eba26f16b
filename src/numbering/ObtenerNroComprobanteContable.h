#pragma once
#include <QString>

// The executable of the suite's stock-movements program: it numbers in bulk and must not stop
// on the used-up notice.
inline const QString kProgramaStock = QStringLiteral("STOCK");

// Chooses the pad of V_TA_CPTE that issues the next voucher of `tipo` and proposes its branch
// ("0001"), number ("00000125") and letter. An empty branch of "OT", "FC", "NC" and "ND" starts
// from the user's default branch and letter (TA_USUARIOS.sucot / letot); a branch or letter
// given as "*" + value narrows the pads to it. Pads of `unidadNegocio` come first. A type
// without pads gives "1", "1", "X". When a pad is taken, `manual` (Modificanumeracion),
// `hasta` (the pad's last number) and TalonarioActual are set. When every pad is used up the
// operator is told so. Nothing is written to the database. Errors go to the connection's
// reporter ("Obtener_Nro_Comprobante_Contable"); leaving keeps the arguments as they stand.
// `fecha` (dd/mm/yyyy or ISO), when given, passes over pads expired before it.
void Obtener_Nro_Comprobante_Contable(const QString& tipo, QString& sucursal, QString& numero, QString& letra,
                                      bool& manual, const QString& fecha, const QString& unidadNegocio,
                                      QString& hasta);
