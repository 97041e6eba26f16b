-- Core services: configuration store, users and menu, access log, cash boxes, error rows,
-- voucher audit, and the few rows of the accounting and task masters the core helpers read.
-- Text columns compare as SQL Server does (COLLATE SQLSERVER: case and trailing blanks
-- ignored); dates are stored as ISO text.

-- Every setting of the program that lives in the database. ID lets a write target exactly
-- the row it read; a key may exist under several groups, but never twice in one group.
CREATE TABLE TA_CONFIGURACION (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CLAVE NVARCHAR(100) COLLATE SQLSERVER NOT NULL,
    GRUPO NVARCHAR(50) COLLATE SQLSERVER NOT NULL DEFAULT 'DATOS',
    VALOR NVARCHAR(500) COLLATE SQLSERVER,
    ValorAux NTEXT COLLATE SQLSERVER,
    PoliticaNegocio BIT NOT NULL DEFAULT 0,
    UNIQUE (CLAVE, GRUPO)
);

-- The suite's application users, one row per user and system.
CREATE TABLE TA_USUARIOS (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    NOMBRE NVARCHAR(50) COLLATE SQLSERVER NOT NULL,
    SISTEMA NVARCHAR(20) COLLATE SQLSERVER NOT NULL DEFAULT '',
    Password NVARCHAR(255) COLLATE SQLSERVER,
    GRUPO NVARCHAR(50) COLLATE SQLSERVER,
    UNegocio NVARCHAR(4) COLLATE SQLSERVER,
    sucot NVARCHAR(4) COLLATE SQLSERVER,
    letot NVARCHAR(1) COLLATE SQLSERVER,
    eMail_Server NVARCHAR(50) COLLATE SQLSERVER,
    email_usuario NVARCHAR(100) COLLATE SQLSERVER,
    email_Password NVARCHAR(255) COLLATE SQLSERVER,
    Email_Nombre NVARCHAR(100) COLLATE SQLSERVER,
    email_ServerOtro NVARCHAR(100) COLLATE SQLSERVER,
    UNIQUE (NOMBRE, SISTEMA)
);

-- The suite's menu: its entries and the entries assigned to each user.
CREATE TABLE TA_MENU (
    Clave NVARCHAR(20) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Menu NVARCHAR(50) COLLATE SQLSERVER,
    Proceso NVARCHAR(255) COLLATE SQLSERVER,
    Nombre NVARCHAR(100) COLLATE SQLSERVER
);

CREATE TABLE TA_TAREAS (
    USUARIO NVARCHAR(50) COLLATE SQLSERVER NOT NULL,
    SISTEMA NVARCHAR(20) COLLATE SQLSERVER NOT NULL DEFAULT '',
    TAREA NVARCHAR(20) COLLATE SQLSERVER NOT NULL,
    PRIMARY KEY (USUARIO, SISTEMA, TAREA)
);

-- Who started which program where: one row per completed start-up.
CREATE TABLE Control_Acceso (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina NVARCHAR(50) COLLATE SQLSERVER,
    Usuario NVARCHAR(50) COLLATE SQLSERVER,
    Formulario NVARCHAR(100) COLLATE SQLSERVER,
    Tarea NVARCHAR(100) COLLATE SQLSERVER,
    Ingreso DATETIME,
    NombreUsuario NVARCHAR(50) COLLATE SQLSERVER
);

-- Cash boxes. The suite keeps them in its administration database ("@Admin_V_TA_Cajas");
-- here that name reaches this same table.
CREATE TABLE V_TA_Cajas (
    IdCajas NVARCHAR(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion NVARCHAR(50) COLLATE SQLSERVER
);

-- One row per failed script or replicated write.
CREATE TABLE AUX_ERR (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Proceso NVARCHAR(255) COLLATE SQLSERVER,
    Fecha DATETIME,
    Error INT,
    Descripcion NVARCHAR(250) COLLATE SQLSERVER,
    sql NTEXT COLLATE SQLSERVER,
    PC NVARCHAR(50) COLLATE SQLSERVER,
    Usuario NVARCHAR(50) COLLATE SQLSERVER
);

-- Voucher audit: one row per action on a voucher (A add, M modify, B delete, ER error).
CREATE TABLE V_MV_CPTEACCIONES (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TC NVARCHAR(4) COLLATE SQLSERVER,
    IdComprobante NVARCHAR(13) COLLATE SQLSERVER,
    IdComplemento INT NOT NULL DEFAULT 0,
    Tipo_accion NVARCHAR(2) COLLATE SQLSERVER,
    FECHAHORA DATETIME,
    Usuario NVARCHAR(50) COLLATE SQLSERVER,
    PC NVARCHAR(50) COLLATE SQLSERVER,
    SYSTEMUSER NVARCHAR(255) COLLATE SQLSERVER,
    Proceso NVARCHAR(255) COLLATE SQLSERVER,
    ProcesoLote NVARCHAR(255) COLLATE SQLSERVER,
    Cuenta NVARCHAR(15) COLLATE SQLSERVER,
    Tipo_Reg NVARCHAR(2) COLLATE SQLSERVER,
    Mes_Operativo INT,
    NumeroAsiento INT
);
CREATE INDEX IX_V_MV_CPTEACCIONES_CPTE ON V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento);

-- Business units with their own fiscal identity.
CREATE TABLE V_TA_UnidadNegocio (
    Codigo NVARCHAR(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion NVARCHAR(100) COLLATE SQLSERVER,
    razon_social NVARCHAR(100) COLLATE SQLSERVER,
    Cuit NVARCHAR(20) COLLATE SQLSERVER,
    PDV NVARCHAR(5) COLLATE SQLSERVER
);

-- Accounts (customers, suppliers, ledger accounts): the columns the core helpers read.
CREATE TABLE MA_CUENTAS (
    Codigo NVARCHAR(15) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    CodigoOpcional NVARCHAR(15) COLLATE SQLSERVER,
    Descripcion NVARCHAR(100) COLLATE SQLSERVER
);
CREATE INDEX IX_MA_CUENTAS_CODIGOOPCIONAL ON MA_CUENTAS (CodigoOpcional);

-- Task states; TIPO "F" marks a final state.
CREATE TABLE V_TA_STATUS (
    CODIGOESTADO NVARCHAR(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION NVARCHAR(50) COLLATE SQLSERVER,
    TIPO NVARCHAR(1) COLLATE SQLSERVER
);
