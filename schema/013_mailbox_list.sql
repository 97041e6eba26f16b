-- The mailbox's message list reads newest first, by date range, over one account or all of
-- them, received or sent; in the "Todos" mode it follows each message's conversation oldest
-- first. These indexes let each filter walk its rows in the order shown, so the first screen
-- comes without sorting the table.
CREATE INDEX IX_V_MA_EMAILMOV_FECHA ON V_MA_EMAILMOV (FechaHora);
CREATE INDEX IX_V_MA_EMAILMOV_TIPO ON V_MA_EMAILMOV (Tipo, FechaHora);
DROP INDEX IX_V_MA_EMAILMOV_CONVERSACION;
CREATE INDEX IX_V_MA_EMAILMOV_CONVERSACION ON V_MA_EMAILMOV (IdConversacion, FechaHora);

-- The contacts as the list's conversation rows read them: a sender's address gives the
-- contact's name and the customer or supplier account (CuentaRel, a code of MA_CUENTAS) it
-- belongs to. The contacts window completes the table with its own columns.
CREATE TABLE MA_CONTACTOS (
    IdContacto INT,
    Nombre_y_Apellido NVARCHAR(100) COLLATE SQLSERVER,
    email NVARCHAR(100) COLLATE SQLSERVER,
    CuentaRel NVARCHAR(15) COLLATE SQLSERVER
);
CREATE INDEX IX_MA_CONTACTOS_IDCONTACTO ON MA_CONTACTOS (IdContacto);
CREATE INDEX IX_MA_CONTACTOS_EMAIL ON MA_CONTACTOS (email);
