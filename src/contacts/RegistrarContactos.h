#pragma once

// Registers the contacts window in the core's registry: by its name ("frmMA_CONTACTOS") and as
// the window the mailbox and the message window open to add a sender.
void RegistrarContactos();
