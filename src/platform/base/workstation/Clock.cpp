/*
 * Gives the current time, or the fixed one while it is valid.
 */
#include "workstation/Clock.h"

namespace {
QDateTime g_fixed;
}

namespace Clock {
QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
void setFixed(const QDateTime& when) { g_fixed = when; }
}  // namespace Clock
