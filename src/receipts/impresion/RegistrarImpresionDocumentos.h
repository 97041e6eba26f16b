#pragma once

// Registers the report engine, the print buffers and the voucher printing for the composition
// windows' document mail (Registro::ImpresionDocumentos).
void RegistrarImpresionDocumentos();
