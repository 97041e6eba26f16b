-- The mailbox's views over the message store.

-- Every message with the state of the work order linked to it: Color (a Windows colour number
-- the list paints the row with; 0 or Null means none) and Desc_Estado (the order's current
-- state). The work-order header and status tables come with the work-order subsystem; until
-- then no row can be linked to a live order and both columns are Null. That subsystem drops
-- and recreates this view with the join, keeping these column names.
CREATE VIEW VT_MA_EMAILMOV AS
    SELECT m.*,
           CAST(NULL AS INTEGER) AS Color,
           CAST(NULL AS NVARCHAR(50)) AS Desc_Estado
    FROM V_MA_EMAILMOV m;

-- The sent mail (every Tipo but "R", Null included) with the name of the account of the
-- mailed document, for the mailbox's history of sent mail.
CREATE VIEW VT_V_MA_eMailMov AS
    SELECT m.*, c.Descripcion AS Descripcion
    FROM V_MA_EMAILMOV m
    LEFT JOIN MA_CUENTAS c ON c.Codigo = m.Cuenta
    WHERE m.Tipo IS NULL OR m.Tipo <> 'R';
