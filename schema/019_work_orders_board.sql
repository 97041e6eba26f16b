-- The technicians' task board and the task window: the catalogue columns they show, the task
-- line's planned and real start, the equipment maintenance schedule the task window looks
-- codes up in, and the agenda news the task window numbers.

-- Technicians carry a name and a position as the board and the task window show them.
ALTER TABLE V_TA_TECNICOS ADD COLUMN NOMBRE NVARCHAR(100) COLLATE SQLSERVER;
ALTER TABLE V_TA_TECNICOS ADD COLUMN CARGO NVARCHAR(50) COLLATE SQLSERVER;
UPDATE V_TA_TECNICOS SET NOMBRE = DESCRIPCION WHERE NOMBRE IS NULL;

-- The uses a task is enabled for, as letters ("N": new work orders).
ALTER TABLE V_TA_TAREAS ADD COLUMN HABILITARPARA NVARCHAR(20) COLLATE SQLSERVER;

ALTER TABLE V_MV_CPTETAREAS ADD COLUMN FechaEstFin DATETIME;
ALTER TABLE V_MV_CPTETAREAS ADD COLUMN FechaRealInicio DATETIME;

-- The board lists the open lines of a technician and asks each one for its newest status row.
CREATE INDEX IX_V_MV_CPTETAREAS_ABIERTAS ON V_MV_CPTETAREAS (FechaRealFin, IDTECNICO);
CREATE INDEX IX_V_MV_STATUS_ULTIMO ON V_MV_STATUS (TC, IDCOMPROBANTE, IDTAREA, SECUENCIA, NROMOV);
CREATE INDEX IX_V_MV_STATUS_ORDEN ON V_MV_STATUS (TC, IDCOMPROBANTE, NROMOV);

-- Equipment under a maintenance programme: its owner and identification, its hour reading,
-- the last service and the next three forecast services.
CREATE TABLE IF NOT EXISTS V_MA_MANTENIMIENTOS (
    Codigo NVARCHAR(25) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion NVARCHAR(100) COLLATE SQLSERVER,
    Cuenta NVARCHAR(15) COLLATE SQLSERVER,
    Matricula NVARCHAR(20) COLLATE SQLSERVER,
    Serie NVARCHAR(50) COLLATE SQLSERVER,
    Modelo NVARCHAR(50) COLLATE SQLSERVER,
    IDMantenimiento NVARCHAR(25) COLLATE SQLSERVER,
    HsActuales NVARCHAR(20) COLLATE SQLSERVER,
    tultmantenimiento NVARCHAR(100) COLLATE SQLSERVER,
    FHULTIMOMANTENIMIENTO DATETIME,
    UltimaSecuencia NVARCHAR(10) COLLATE SQLSERVER,
    FHProximoMantenimiento DATETIME,
    FHProximoMantenimiento2 DATETIME,
    FHProximoMantenimiento3 DATETIME,
    TProxMantenimiento1 NVARCHAR(100) COLLATE SQLSERVER,
    TProxMantenimiento2 NVARCHAR(100) COLLATE SQLSERVER,
    TProxMantenimiento3 NVARCHAR(100) COLLATE SQLSERVER
);
CREATE INDEX IF NOT EXISTS IX_V_MA_MANTENIMIENTOS_CUENTA ON V_MA_MANTENIMIENTOS (Cuenta);

-- Agenda news, numbered per business unit.
CREATE TABLE IF NOT EXISTS mv_agendanovedades (
    UNEGOCIO NVARCHAR(4) COLLATE SQLSERVER NOT NULL,
    NUMERO INT NOT NULL,
    Fecha DATETIME,
    Descripcion NVARCHAR(255) COLLATE SQLSERVER,
    PRIMARY KEY (UNEGOCIO, NUMERO)
);
