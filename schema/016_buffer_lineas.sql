-- Lookups of the voucher print buffer's supply lines.

-- A voucher's rows by kind: a voucher's dispatch rows ("XX") are looked for before one is added.
-- The key is the old index's with the kind added, so the old index goes.
DROP INDEX IF EXISTS IX_AUX_MV_CPTE_USUARIO;
CREATE INDEX IX_AUX_MV_CPTE_USUARIO_TIPO ON AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO);

-- A batch's dispatch record is found by its number without the blanks around it, compared as
-- SQL Server compares texts.
CREATE INDEX IX_STK_DESPACHOS_LOTE_RECORTADO ON stk_despachos (LTRIM(RTRIM(NroLote)) COLLATE SQLSERVER);
