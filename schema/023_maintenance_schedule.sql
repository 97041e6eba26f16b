-- The steps of each equipment maintenance programme: by hour range, at an hour reading, or
-- every so many hours or months. Hours and months are kept as the suite keeps them, as text.
CREATE TABLE IF NOT EXISTS MA_PROGRAMACION_MANTENIMIENTO (
    Codigo NVARCHAR(25) COLLATE SQLSERVER NOT NULL,
    Secuencia INT NOT NULL,
    ACTIVO INT DEFAULT 1,
    Mantenimiento NVARCHAR(100) COLLATE SQLSERVER,
    HsDesde NVARCHAR(20) COLLATE SQLSERVER,
    HsHasta NVARCHAR(20) COLLATE SQLSERVER,
    Alas NVARCHAR(20) COLLATE SQLSERVER,
    CadaHs NVARCHAR(20) COLLATE SQLSERVER,
    CadaMes NVARCHAR(20) COLLATE SQLSERVER,
    PRIMARY KEY (Codigo, Secuencia)
);

-- "1": the equipment repeats its last service step (an oil change every time).
ALTER TABLE V_MA_MANTENIMIENTOS ADD COLUMN Aceite NVARCHAR(1) COLLATE SQLSERVER;

-- Each equipment item's running state for the forecasts.
CREATE VIEW VT_MANTENIMIENTOS_PRO AS
    SELECT Codigo AS CODIGO, HsActuales, FHULTIMOMANTENIMIENTO AS FhUltimoMantenimiento, Aceite
    FROM V_MA_MANTENIMIENTOS;
