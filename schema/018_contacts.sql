-- The contacts window keeps the whole contact: address, telephones, web page, position,
-- document number, notes and the three flags that say which mailed documents the contact
-- receives (1 = receives: payments and collections, purchase orders, work orders).
ALTER TABLE MA_CONTACTOS ADD COLUMN Domicilio NVARCHAR(100) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN Localidad NVARCHAR(50) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN C_Postal NVARCHAR(10) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN Provincia NVARCHAR(4) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN NroDocumento NVARCHAR(13) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN Telefono NVARCHAR(30) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN Fax NVARCHAR(30) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN Celular NVARCHAR(30) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN WebSite NVARCHAR(100) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN Cargo NVARCHAR(50) COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN Observaciones NTEXT COLLATE SQLSERVER;
ALTER TABLE MA_CONTACTOS ADD COLUMN mailPGCB SMALLINT;
ALTER TABLE MA_CONTACTOS ADD COLUMN mailOC SMALLINT;
ALTER TABLE MA_CONTACTOS ADD COLUMN mailOT SMALLINT;

-- A contact's code is its key: two workstations saving under the same code must not both
-- succeed. Rows that came in without a code, or under a code another row already had, are
-- given fresh codes above the largest one (in the order they were stored) before the rule
-- applies, so no row is lost.
UPDATE MA_CONTACTOS
SET IdContacto = (SELECT IFNULL(MAX(IdContacto), 0) FROM MA_CONTACTOS) + rowid
WHERE IdContacto IS NULL
   OR rowid <> (SELECT MIN(c.rowid) FROM MA_CONTACTOS c WHERE c.IdContacto = MA_CONTACTOS.IdContacto);
DROP INDEX IX_MA_CONTACTOS_IDCONTACTO;
CREATE UNIQUE INDEX IX_MA_CONTACTOS_IDCONTACTO ON MA_CONTACTOS (IdContacto);

-- The customer and supplier accounts a contact is linked to; a link is stored once.
CREATE TABLE MA_CONTACTOS_CUENTAS (
    IDCONTACTO INT NOT NULL,
    CUENTA NVARCHAR(15) COLLATE SQLSERVER NOT NULL,
    PRIMARY KEY (IDCONTACTO, CUENTA)
);

-- Provinces: the contact's province is one of these codes (four characters, fitted as the
-- suite's codes are).
CREATE TABLE TA_ESTADOS (
    CODIGO NVARCHAR(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION NVARCHAR(50) COLLATE SQLSERVER
);

-- Account ranges of the additional data, by the view (customers 'CL', suppliers 'PR') they
-- belong to.
CREATE TABLE TA_RANGOS_DATOS_ADIC (
    DESCRIPCION NVARCHAR(50) COLLATE SQLSERVER,
    [CUENTA-Desde] NVARCHAR(15) COLLATE SQLSERVER,
    Vista NVARCHAR(2) COLLATE SQLSERVER
);
