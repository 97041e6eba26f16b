-- The receipt print reads a receipt's applications grouped and ordered by origin voucher, and
-- the balances of those vouchers. With the grouping and order columns in the index it walks,
-- the applications come out already in order (no sort of the rows under the collation); the
-- balance view groups the sales vouchers by voucher and account from an index in that order,
-- and sums each voucher's applications from the index alone.
DROP INDEX IX_MV_APLICACION_PRINT;
CREATE INDEX IX_MV_APLICACION_PRINT ON MV_APLICACION (TC_PRINT, IDCOMPROBANTE_PRINT, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA,
                                                      SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE);
DROP INDEX IX_MV_APLICACION_ORIGEN;
CREATE INDEX IX_MV_APLICACION_ORIGEN ON MV_APLICACION (TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA, IMPORTE);
CREATE INDEX IX_V_MV_CPTE_SALDO ON V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, Importe);
