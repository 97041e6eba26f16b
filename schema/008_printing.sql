-- Document printing: the image buffer of a printed voucher and what its QR step reads.

-- One row of images per voucher (type + number), whatever the user key that wrote it last.
CREATE TABLE AUX_MV_CPTEQR (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Usuario NVARCHAR(50) COLLATE SQLSERVER,
    TC NVARCHAR(4) COLLATE SQLSERVER,
    IdComprobante NVARCHAR(13) COLLATE SQLSERVER,
    muestra_logo NVARCHAR(2) COLLATE SQLSERVER,
    QR_AFIP BLOB,
    IMG_AFIP BLOB,
    LOGO_EMPRESA BLOB
);
CREATE INDEX IX_AUX_MV_CPTEQR_CPTE ON AUX_MV_CPTEQR (TC, IdComprobante);

-- Exchange rates: one row per rate taking, a column per currency code (MONEDA2 ...).
CREATE TABLE TA_COTIZACION (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    FECHA_HORA DATETIME,
    MONEDA2 REAL,
    MONEDA3 REAL,
    MONEDA4 REAL,
    MONEDA5 REAL
);

