#pragma once
#include <functional>

class DataAccess;
class QObject;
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
// With the lock free the write runs at once. A failure of the write is raised after the
// rollback, with no lock held, so the caller's own error path shows it: nothing is ever shown
// while the write holds the lock. `write` must show nothing either: what it has to say, it keeps
// for after.
//
// A save is done or says it was not. A wait that ends before the write began (given up with
// "Cancelar", timed out, or its event loop ended from outside, as a quit ends every loop) wrote
// nothing and leaves the window as it was: the box that says so is shown here, for every window
// alike, with "Reintentar", which waits for the turn again, and "Cancelar", which raises the
// TurnGivenUp (numbered LockTimeout, "no se grabó nada") marked as told (ErrorInfo::told), so the
// caller's error path runs (the window stays as it was) without showing it a second time.
void SaveInTurn(QWidget* window, DataAccess& db, const std::function<void()>& write);

// Saves under way now (waiting, writing, or asking whether to try again).
int SavesUnderWay();

// For a quit the person confirmed: gives up every write that waits now in any window (each
// window tells it as a wait given up, a save with its "Reintentar"), then calls `then`, from the
// event loop of `context`, once no save is under way, no write waits and no box is open: the
// program ends only after each window has said what it did not save.
void GiveUpWaitingWrites(QObject* context, std::function<void()> then);
