-- The balance view with the same rows, built so that a filter on a voucher reaches the tables'
-- indexes. SQLite does not carry a WHERE into a grouped subquery whose keys compare under
-- SQLSERVER, so the grouped form worked out every sales and purchase voucher of the database
-- for the balance of one. Here no arm groups:
-- - sales: one row per (TC, IDCOMPROBANTE, CUENTA) group under the columns' collation (CUENTA
--   compared with IS, so the rows without account make one group as GROUP BY makes them),
--   with the group's amount summed by the index. The row that names the group is the one the
--   grouping took: the first in the order of IX_V_MV_CPTE_SALDO, lowest amount (none first),
--   then lowest rowid; it shows where the type, id or account are written in other case;
-- - purchases: the key (TC, IDCOMPROBANTE) is unique under the same collation, so every row is
--   a group of its own; its amount is the same SUM over that one row.
-- The receipt looks its vouchers up by id alone, so the id is indexed on both tables.
DROP VIEW VE_SALDOAPLICACION;
CREATE VIEW VE_SALDOAPLICACION AS
SELECT d.TC AS TCO_ORIGEN,
       SUBSTR(d.IDCOMPROBANTE, 1, 4) AS SUCURSAL_ORIGEN,
       SUBSTR(d.IDCOMPROBANTE, 5, 8) AS NUMERO_ORIGEN,
       SUBSTR(d.IDCOMPROBANTE, 13, 1) AS LETRA_ORIGEN,
       d.IDCOMPROBANTE AS IDCOMPROBANTE_ORIGEN,
       d.CUENTA AS CUENTA,
       d.IMPORTE AS IMPORTE,
       IFNULL((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
               WHERE a.TCO_ORIGEN = d.TC AND a.IDCOMPROBANTE_ORIGEN = d.IDCOMPROBANTE
                 AND (a.CUENTA = d.CUENTA OR a.CUENTA IS NULL OR a.CUENTA = '')), 0) AS APLICADO,
       d.IMPORTE - IFNULL((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a
               WHERE a.TCO_ORIGEN = d.TC AND a.IDCOMPROBANTE_ORIGEN = d.IDCOMPROBANTE
                 AND (a.CUENTA = d.CUENTA OR a.CUENTA IS NULL OR a.CUENTA = '')), 0) AS SALDO
FROM (SELECT v.TC, v.IDCOMPROBANTE, v.CUENTA,
             (SELECT SUM(IFNULL(g.Importe, 0)) FROM V_MV_CPTE g
              WHERE g.TC = v.TC AND g.IDCOMPROBANTE = v.IDCOMPROBANTE AND g.CUENTA IS v.CUENTA) AS IMPORTE
      FROM V_MV_CPTE v
      WHERE NOT EXISTS (SELECT 1 FROM V_MV_CPTE p
                        WHERE p.TC = v.TC AND p.IDCOMPROBANTE = v.IDCOMPROBANTE AND p.CUENTA IS v.CUENTA
                          AND (p.Importe < v.Importe OR (p.Importe IS NULL AND v.Importe IS NOT NULL)
                               OR (p.Importe IS v.Importe AND p.rowid < v.rowid)))
      UNION ALL
      SELECT c.TC, c.IDCOMPROBANTE, c.CUENTA,
             (SELECT SUM(IFNULL(u.IMPORTE, 0)) FROM C_MV_CPTE u WHERE u.rowid = c.rowid) AS IMPORTE
      FROM C_MV_CPTE c) d;
CREATE INDEX IX_V_MV_CPTE_IDCOMPROBANTE ON V_MV_CPTE (IDCOMPROBANTE);
CREATE INDEX IX_C_MV_CPTE_IDCOMPROBANTE ON C_MV_CPTE (IDCOMPROBANTE);
