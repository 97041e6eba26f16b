-- The contacts table in the order its window lays the contact out (the data sheet and every
-- "SELECT *" show it so): code, name, address, telephones, e-mail, web page, position, related
-- account, notes and the three mail flags. SQLite cannot move a column: the table is built
-- again in that order and every row copied by column name, codes and all.
CREATE TABLE MA_CONTACTOS_ORDENADA (
    IdContacto INT,
    Nombre_y_Apellido NVARCHAR(100) COLLATE SQLSERVER,
    Domicilio NVARCHAR(100) COLLATE SQLSERVER,
    Localidad NVARCHAR(50) COLLATE SQLSERVER,
    C_Postal NVARCHAR(10) COLLATE SQLSERVER,
    Provincia NVARCHAR(4) COLLATE SQLSERVER,
    NroDocumento NVARCHAR(13) COLLATE SQLSERVER,
    Telefono NVARCHAR(30) COLLATE SQLSERVER,
    Fax NVARCHAR(30) COLLATE SQLSERVER,
    Celular NVARCHAR(30) COLLATE SQLSERVER,
    email NVARCHAR(100) COLLATE SQLSERVER,
    WebSite NVARCHAR(100) COLLATE SQLSERVER,
    Cargo NVARCHAR(50) COLLATE SQLSERVER,
    CuentaRel NVARCHAR(15) COLLATE SQLSERVER,
    Observaciones NTEXT COLLATE SQLSERVER,
    mailPGCB SMALLINT,
    mailOC SMALLINT,
    mailOT SMALLINT
);
INSERT INTO MA_CONTACTOS_ORDENADA (IdContacto, Nombre_y_Apellido, Domicilio, Localidad, C_Postal, Provincia, NroDocumento,
                                   Telefono, Fax, Celular, email, WebSite, Cargo, CuentaRel, Observaciones, mailPGCB, mailOC, mailOT)
SELECT IdContacto, Nombre_y_Apellido, Domicilio, Localidad, C_Postal, Provincia, NroDocumento,
       Telefono, Fax, Celular, email, WebSite, Cargo, CuentaRel, Observaciones, mailPGCB, mailOC, mailOT
FROM MA_CONTACTOS ORDER BY rowid;
DROP TABLE MA_CONTACTOS;
ALTER TABLE MA_CONTACTOS_ORDENADA RENAME TO MA_CONTACTOS;
CREATE UNIQUE INDEX IX_MA_CONTACTOS_IDCONTACTO ON MA_CONTACTOS (IdContacto);
CREATE INDEX IX_MA_CONTACTOS_EMAIL ON MA_CONTACTOS (email);
