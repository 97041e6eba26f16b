-- Lookups of the voucher print buffer's supply lines.

-- A voucher's dispatch rows ("XX") are looked for before one is added. Partial, so it serves
-- that lookup alone: the reads of a voucher's rows keep the plan (and the row order) they had.
CREATE INDEX IX_AUX_MV_CPTE_DESPACHOS ON AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECCION)
    WHERE TIPO = 'XX';

-- A batch's dispatch record is found by its number without the blanks around it, compared as
-- SQL Server compares texts.
CREATE INDEX IX_STK_DESPACHOS_LOTE_RECORTADO ON stk_despachos (LTRIM(RTRIM(NroLote)) COLLATE SQLSERVER);
