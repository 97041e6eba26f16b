-- The message list counts its filter's rows (for the progress bar) before it reads them. With
-- the filter's columns in the indexes it walks, the count reads the index alone instead of
-- every stored message with its body; the list's own read finds them there too and fetches
-- only the rows it keeps.
DROP INDEX IX_V_MA_EMAILMOV_TIPO;
CREATE INDEX IX_V_MA_EMAILMOV_TIPO ON V_MA_EMAILMOV (Tipo, FechaHora, Eliminado, Estado, Marcado, CuentaEmail);
DROP INDEX IX_V_MA_EMAILMOV_CUENTA;
CREATE INDEX IX_V_MA_EMAILMOV_CUENTA ON V_MA_EMAILMOV (CuentaEmail, FechaHora, Tipo, Eliminado, Estado, Marcado);
DROP INDEX IX_V_MA_EMAILMOV_FECHA;
CREATE INDEX IX_V_MA_EMAILMOV_FECHA ON V_MA_EMAILMOV (FechaHora, Tipo, Eliminado, Estado, Marcado, CuentaEmail);
