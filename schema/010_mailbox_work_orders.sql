-- The mailbox joined to the work orders: a message linked to a work order (TC, IdComprobante)
-- shows that order's current state, which is the newest row of the order's status history
-- (V_MV_STATUS, highest NROMOV) with the colour and name of that state in V_TA_STATUS. The
-- work-order header, the history, the states and the technicians come with the work-order
-- tasks; only the view changes here.
DROP VIEW VT_MA_EMAILMOV;
CREATE VIEW VT_MA_EMAILMOV AS
    SELECT m.*,
           s.Color AS Color,
           s.DESCRIPCION AS Desc_Estado
    FROM V_MA_EMAILMOV m
    LEFT JOIN V_MV_CPTE h
        ON h.TC = m.TC AND h.IDCOMPROBANTE = m.IdComprobante AND h.IDCOMPLEMENTO = 0
    LEFT JOIN V_TA_STATUS s
        ON h.TC IS NOT NULL
       AND s.CODIGOESTADO = (SELECT st.IDESTADO FROM V_MV_STATUS st
                             WHERE st.TC = m.TC AND st.IDCOMPROBANTE = m.IdComprobante
                             ORDER BY st.NROMOV DESC LIMIT 1);

-- A received message is stored once, also when two mail stations read the same inbox at the
-- same moment: the second insert of a key meets this index and is taken as already stored.
-- Sent rows repeat keys on purpose (none at all on the composition window's rows), so only
-- received rows with a key take part. Copies that an older program stored twice are merged
-- first, keeping the first one stored: every mark but the deleted one is set by key on all
-- copies alike, and the deleted one by key and account, which the copies share.
DELETE FROM V_MA_EMAILMOV
WHERE Tipo = 'R' AND UIDL IS NOT NULL AND UIDL <> ''
  AND ID > (SELECT MIN(d.ID) FROM V_MA_EMAILMOV d WHERE d.Tipo = 'R' AND d.UIDL = V_MA_EMAILMOV.UIDL);
CREATE UNIQUE INDEX UX_V_MA_EMAILMOV_RECIBIDOS ON V_MA_EMAILMOV (UIDL)
    WHERE Tipo = 'R' AND UIDL IS NOT NULL AND UIDL <> '';


-- The customers as the mailbox and the work orders read them: the name first and the code
-- ninth, the order in which the quick work-order entry reads the columns by position. The
-- address columns are the suite's; accounts here carry only their name and mail address.
CREATE VIEW VT_CLIENTES AS
    SELECT c.Descripcion AS RAZON_SOCIAL,
           CAST(NULL AS NVARCHAR(100)) AS DOMICILIO,
           CAST(NULL AS NVARCHAR(50)) AS LOCALIDAD,
           CAST(NULL AS NVARCHAR(10)) AS CODIGOPOSTAL,
           CAST(NULL AS NVARCHAR(50)) AS TELEFONO,
           CAST(NULL AS NVARCHAR(20)) AS CUIT,
           CAST(NULL AS NVARCHAR(4)) AS CONDICIONIVA,
           CAST(NULL AS NVARCHAR(100)) AS CONTACTO,
           c.Codigo AS CODIGO,
           a.mail AS EMAIL
    FROM MA_CUENTAS c
    LEFT JOIN MA_CUENTASADIC a ON a.Codigo = c.Codigo;
