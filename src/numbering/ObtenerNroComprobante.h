#pragma once
#include <QString>

// Proposes branch, number and letter of a new voucher of `tipo` from its pads (those of the
// type named by "NUM_" + type unless `numeracionPropia`; see Obtener_Nro_Comprobante_Contable).
// With `verificarFamilia` the proposal moves past the numbers already stored in the table of
// the type's family (trips, stock, accounting entries, sales, purchase orders), and for the
// other types the proposed number's row of V_MV_CTROL_CPTE is deleted at once. Only a
// proposal: the pad advances when the caller's save records the number (ConsultaComprobante).
// A blank type does nothing. Errors go to the connection's reporter ("Obtener_Nro_Comprobante").
void Obtener_Nro_Comprobante(const QString& tipo, QString& sucursal, QString& numero, QString& letra, bool& manual,
                             bool verificarFamilia, const QString& unidadNegocio = QString(),
                             bool numeracionPropia = false);
