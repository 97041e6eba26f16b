#pragma once

// Plugs the work orders into the mailbox's task board at program start: finishing a ticked
// task and the task window a double click opens.
void RegistrarWorkorders();
