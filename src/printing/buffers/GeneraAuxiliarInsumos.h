#pragma once

struct Corrida;

// The voucher's own supply lines under their title block: one "IN" row per line of
// V_MV_CPTEINSUMOS, with its price (VAT added where the price rule says so), its batches and,
// after it, the dispatch row of its batch; after the last line the voucher's batch summary. A
// line that cannot be written is told in a box and the later lines still print.
void GeneraAuxiliarInsumos(Corrida& c);

// The lines of the order a delivery note was made from that are still pending delivery, under
// their own title block, in the layout of the supply lines (retail delivery notes only).
void InsumosPendientesDelPedido(Corrida& c);
