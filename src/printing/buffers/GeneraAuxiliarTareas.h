#pragma once

struct Corrida;

// The voucher's task lines under their title block: one "TA" row per line of V_MV_CPTETAREAS
// (only the run's task when it prints one), each followed by a row with its rich-text
// additional description when it has one. When the run prints a single task that has no line
// on the voucher, the task's time log (V_MV_DIARIOS) is printed in its place.
void GeneraAuxiliarTareas(Corrida& c);
