-- Mail sending and settings: the automatic mail events, the voucher types their trigger lists
-- name, and the recipients' address book.

-- Automatic mail events: a named, ready-made mail with the voucher types that trigger it.
-- Other programs of the suite name an event by its id on the parameter line. The name is the
-- key the events editor works by, so two events never share one (ignoring case and trailing
-- blanks, as SQL Server compares).
CREATE TABLE V_MA_EMAIL (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Evento NVARCHAR(150) COLLATE SQLSERVER NOT NULL,
    De NVARCHAR(150) COLLATE SQLSERVER,
    Para NVARCHAR(150) COLLATE SQLSERVER,
    Asunto NVARCHAR(150) COLLATE SQLSERVER,
    Mensaje NVARCHAR(250) COLLATE SQLSERVER,
    Baja BIT DEFAULT 0,
    SinConfirmacion BIT DEFAULT 0,
    CodigoActivador NVARCHAR(1000) COLLATE SQLSERVER
);
CREATE UNIQUE INDEX UX_V_MA_EMAIL_EVENTO ON V_MA_EMAIL (Evento);

-- Numbering pads of the voucher types, shared with the suite's other programs: one row per
-- type and pad. CODIGO holds the type in the suite's code form; the letter columns exist for
-- each valid letter (A, B, C, E, R, X, M).
CREATE TABLE V_TA_CPTE (
    CODIGO NVARCHAR(4) COLLATE SQLSERVER NOT NULL,
    TALONARIO INT NOT NULL DEFAULT 1,
    DESCRIPCION NVARCHAR(100) COLLATE SQLSERVER,
    SISTEMA NVARCHAR(50) COLLATE SQLSERVER,
    UNEGOCIO NVARCHAR(4) COLLATE SQLSERVER,
    LETRAS NVARCHAR(10) COLLATE SQLSERVER,
    EXTERNO BIT DEFAULT 0,
    Modificanumeracion BIT DEFAULT 0,
    A_SUC_DEFAULT INT, A_ULTIMO_NRO INT, A_NRO_DESDE INT, A_NRO_HASTA INT, VenceA DATETIME,
    B_SUC_DEFAULT INT, B_ULTIMO_NRO INT, B_NRO_DESDE INT, B_NRO_HASTA INT, VenceB DATETIME,
    C_SUC_DEFAULT INT, C_ULTIMO_NRO INT, C_NRO_DESDE INT, C_NRO_HASTA INT, VenceC DATETIME,
    E_SUC_DEFAULT INT, E_ULTIMO_NRO INT, E_NRO_DESDE INT, E_NRO_HASTA INT, VenceE DATETIME,
    R_SUC_DEFAULT INT, R_ULTIMO_NRO INT, R_NRO_DESDE INT, R_NRO_HASTA INT, VenceR DATETIME,
    X_SUC_DEFAULT INT, X_ULTIMO_NRO INT, X_NRO_DESDE INT, X_NRO_HASTA INT, VenceX DATETIME,
    M_SUC_DEFAULT INT, M_ULTIMO_NRO INT, M_NRO_DESDE INT, M_NRO_HASTA INT, VenceM DATETIME,
    FechaHora_Modificacion NVARCHAR(20) COLLATE SQLSERVER,
    PRIMARY KEY (CODIGO, TALONARIO)
);

-- The voucher types, once each whatever the number of pads: what the events editor lists
-- for the trigger lists.
CREATE VIEW VT_TA_CPTE AS
    SELECT CODIGO, MIN(DESCRIPCION) AS Descripcion, MIN(SISTEMA) AS SISTEMA
    FROM V_TA_CPTE
    GROUP BY CODIGO;

-- Additional data of the accounts: their mail address.
CREATE TABLE MA_CUENTASADIC (
    Codigo NVARCHAR(15) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    mail NVARCHAR(150) COLLATE SQLSERVER
);

-- The recipients' address book: every account that has a mail address, by name.
CREATE VIEW VT_E_MAIL AS
    SELECT c.Codigo AS Codigo, c.Descripcion AS razonsocial, a.mail AS email
    FROM MA_CUENTAS c
    INNER JOIN MA_CUENTASADIC a ON a.Codigo = c.Codigo
    WHERE a.mail IS NOT NULL AND a.mail <> '';
