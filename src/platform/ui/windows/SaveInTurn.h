#pragma once
#include <functional>

class DataAccess;
class QWidget;

// A window's save that waits its turn for the database's write lock (WriteWait, with its line
// and its "Cancelar" at the foot of `window`) and returns only once the turn is over, for the
// saves whose callers go on with what was written (the code a contact got, the number of a
// work order). The event loop turns inside this call between the turn's tries, never inside the
// write, so the window paints and answers while another workstation writes.
//
// A null `window`, or one not shown (driven unseen by another window's command), waits on the
// active window, where the person looks.
//
// While the turn waits, the window takes no command of its own: a key or a click in it is
// refused and the line says why, and a close is kept and done once the turn is over (a window
// deleted meanwhile takes the turn with it, nothing written). Other windows work as ever.
//
// With the lock free the write runs at once. A failure of the write, a wait given up with
// "Cancelar" or timed out (a DbFailure numbered LockTimeout, "no se grabó nada") is raised
// after the rollback, with no lock held, so the caller's own error path shows it: nothing is
// ever shown while the write holds the lock. `write` must show nothing either: what it has to
// say, it keeps for after.
void SaveInTurn(QWidget* window, DataAccess& db, const std::function<void()>& write);
