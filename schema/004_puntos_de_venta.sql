-- Points of sale: one row per branch database that master-table changes are copied to. The
-- connection test of the remote connections marks each row reached or not (CONECTADO, and the
-- time of the last failed attempt in ULTIMA_DETECCION); the PEND_ flags keep the families of
-- changes still waiting to be sent. CODIGO is stored as the suite's code form ("   5").
CREATE TABLE V_TA_TPV (
    CODIGO NVARCHAR(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion NVARCHAR(50) COLLATE SQLSERVER,
    Server NVARCHAR(100) COLLATE SQLSERVER,
    Dbname NVARCHAR(50) COLLATE SQLSERVER,
    Usuario NVARCHAR(50) COLLATE SQLSERVER,
    Password NVARCHAR(255) COLLATE SQLSERVER,
    INTERNET BIT NOT NULL DEFAULT 0,
    BAJA BIT NOT NULL DEFAULT 0,
    OL_ExceptoArticulos BIT NOT NULL DEFAULT 0,
    OL_ExceptoPrecios BIT NOT NULL DEFAULT 0,
    OL_ExceptoCuentas BIT NOT NULL DEFAULT 0,
    OL_ExceptoTablas BIT NOT NULL DEFAULT 0,
    CONECTADO BIT NOT NULL DEFAULT 0,
    ULTIMA_DETECCION DATETIME,
    PEND_CLIENTES BIT NOT NULL DEFAULT 0,
    PEND_PROVEEDORES BIT NOT NULL DEFAULT 0,
    PEND_TABLAS BIT NOT NULL DEFAULT 0,
    PEND_ARTICULOS BIT NOT NULL DEFAULT 0,
    PEND_PRECIOS BIT NOT NULL DEFAULT 0
);
