#include "dialogs/SpellDialog.h"

#include "errors/ErrorLog.h"

namespace Dialogs {
namespace {
SpellBackend* g_spell = nullptr;
}  // namespace

void setSpellBackend(SpellBackend* backend) { g_spell = backend; }

std::optional<SpellAnswer> AskSpelling(const SpellRequest& request) {
    // Unattended work has nobody to ask: the check stops and the text stays as it is.
    if (!g_spell || UnattendedWork::active()) return std::nullopt;
    return g_spell->spelling(request);
}

}  // namespace Dialogs
