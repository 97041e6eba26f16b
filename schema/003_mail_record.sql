-- The message store: every message the program knows, received by the mail station or sent
-- by the composition window and the HTML composer, one row each. The mailbox lists it, marks
-- rows read, deleted, answered and finished, and links them to work orders.
--
-- UIDL is the message key (the inbox item's identifier of a received message, the answered
-- key plus a time stamp on a recorded reply, none on a row of the composition window); it is
-- not unique across accounts, so ID is the row's own number. Status tells the mailbox how to
-- show the body ("HTML", "TXT", "RTF", "NO_CONOCIDO"), or holds the outcome of a send ("OK" or
-- the failure text); it has no default, since the readers treat an unset Status on its own.
-- Leido, LeidoPor and ContestadoPor stay unset on a row that nobody marked, so a sent row is
-- never counted among the unread ones.
CREATE TABLE V_MA_EMAILMOV (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UIDL NVARCHAR(255) COLLATE SQLSERVER,
    De NVARCHAR(250) COLLATE SQLSERVER,
    Para NVARCHAR(2000) COLLATE SQLSERVER,
    Asunto NVARCHAR(250) COLLATE SQLSERVER,
    Mensaje NTEXT COLLATE SQLSERVER,
    FechaHora DATETIME,
    Usuario NVARCHAR(50) COLLATE SQLSERVER,
    NombreDe NVARCHAR(250) COLLATE SQLSERVER,
    CC NVARCHAR(2000) COLLATE SQLSERVER,
    IdConversacion NVARCHAR(255) COLLATE SQLSERVER,
    CuentaEmail NVARCHAR(150) COLLATE SQLSERVER,
    Eliminado BIT DEFAULT 0,
    EliminadoPor NVARCHAR(50) COLLATE SQLSERVER,
    Leido BIT,
    LeidoPor NVARCHAR(50) COLLATE SQLSERVER,
    Tipo NVARCHAR(1) COLLATE SQLSERVER,
    Status NVARCHAR(255) COLLATE SQLSERVER,
    ContestadoPor NVARCHAR(50) COLLATE SQLSERVER,
    Estado NVARCHAR(20) COLLATE SQLSERVER,
    TC NVARCHAR(4) COLLATE SQLSERVER,
    IdComprobante NVARCHAR(13) COLLATE SQLSERVER,
    Cuenta NVARCHAR(15) COLLATE SQLSERVER,
    Adjunto NVARCHAR(2000) COLLATE SQLSERVER,
    CodigoActivador NVARCHAR(1000) COLLATE SQLSERVER,
    MARCADO BIT DEFAULT 0
);
-- The intake's duplicate test and most marks find a row by its key.
CREATE INDEX IX_V_MA_EMAILMOV_UIDL ON V_MA_EMAILMOV (UIDL);
-- The mailbox lists one account by date range.
CREATE INDEX IX_V_MA_EMAILMOV_CUENTA ON V_MA_EMAILMOV (CuentaEmail, FechaHora);
CREATE INDEX IX_V_MA_EMAILMOV_CONVERSACION ON V_MA_EMAILMOV (IdConversacion);

-- The suite's classifications, with the colour (a Windows colour number) the pages paint
-- their rows with; the mailed pages' style sheet has one rule per coloured classification.
CREATE TABLE TA_CLASIFICACIONES (
    Codigo NVARCHAR(10) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion NVARCHAR(100) COLLATE SQLSERVER,
    Color INT
);
