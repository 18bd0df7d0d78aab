#pragma once
// Windows that a command brings up to work beside the window it came from: the speed dials,
// the final result, the report preview, the XML report, Join By ID. Each opens beside that
// window, or over it under its menu bar and tool bars, never hiding them (OpenBesideOwner). The window
// manager keeps it above the program's windows as a window of the whole program rather than
// of one window: a window bound to one window would go with it when either is minimised, and
// a plain window falls behind the window it came from at the next click there.
class QWidget;

namespace qvr {

// Where such a window opens: beside its owner (OpenBesideOwner), or inside it at its right
// side under its menus and tool bars (a list that follows the owner's work).
enum class OwnedPlace { Beside, InsideRight };

// Makes `window`, a top-level not shown yet, such a window. A plain window becomes one of the
// dialog kind, with its buttons to minimise, maximise and close; a tool window stays one.
void OpenAsOwnedWindow(QWidget* window, OwnedPlace place = OwnedPlace::Beside);

// Keeps `window` above the program's windows, and minimised alone, as such a window is kept,
// but leaves its place to whoever shows it: the counter, which the main window places, and
// every modal dialog, which stands over the window it belongs to and, blocking all of them,
// must never go under one of the program's windows that a click raises.
void KeepAboveTheProgram(QWidget* window);

}  // namespace qvr
