#include "mailbox/TableroTareas.h"

TableroTareas& TableroTareas::instance() {
    static TableroTareas t;
    return t;
}
