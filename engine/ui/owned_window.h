#pragma once
// Windows that a command brings up to work beside the window it came from: the speed dials,
// the final result, the report preview, the XML report, Join By ID. Each opens beside that
// window, or over it under its menu bar and tool bars, never hiding them, and where it covers
// none of the program's other floating windows that are up (OpenBesideOwner). It is placed
// before the window manager frames it, with its border guessed, and placed again when the
// frame comes, however long that takes on a busy machine: until then the window manager may
// take the place given for that of the window's inside. The window manager keeps it above the
// program's windows as a window of the whole program rather than of one window: a window bound
// to one window would go with it when either is minimised, and a plain window falls behind the
// window it came from at the next click there. The command that brings it up again goes
// through ShowInFront, and it comes back where the user left it.
//
// One rule stacks the windows of both programs: a window is kept on top of every other only
// when its own work asks for it, and it says so itself (Qt::WindowStaysOnTopHint, KeptOnTop):
// the small tool windows that float over the work, such as the speed dials, the counter or
// the designer's Options. Every other window stands above the window it serves and comes in
// front of the program's other windows at a click, whichever road opened it (from a window
// kept on top too). So that no click is needed in vain, no window opens, nor comes back,
// where one kept on top hides its title bar (PlaceInRoom).
#include "engine/ui/opening_size.h"

class QWidget;

namespace qvr {

// Where such a window opens: beside its owner (OpenBesideOwner), or inside it at its right
// side under its menus and tool bars (a list that follows the owner's work).
enum class OwnedPlace { Beside, InsideRight };

// Makes `window`, a top-level not shown yet, such a window. A plain window becomes one of the
// dialog kind, with its buttons to minimise, maximise and close; a tool window stays one.
// Laid inside its owner at the right, its border's right edge goes where `rightEdge` says (by
// default the owner's own right edge).
void OpenAsOwnedWindow(QWidget* window, OwnedPlace place = OwnedPlace::Beside, RightEdgeIn rightEdge = {});

// Keeps `window` above the program's windows, and minimised alone, as such a window is kept,
// but leaves its place to whoever shows it: the counter, which the main window places, and
// every modal dialog, which stands over the window it belongs to and, blocking all of them,
// must never go under one of the program's windows that a click raises.
void KeepAboveTheProgram(QWidget* window);

// Whether whoever shows the window places it (KeepAboveTheProgram): such a window, as the
// counter, may come back where its own rule puts it rather than where it was left.
bool PlacedByWhoeverShowsIt(const QWidget* window);

// Whether a window opened as such a window stands where it was placed: one placed before the
// window manager framed it is placed again once its frame has come, and stands there once the
// window manager has carried that move out. Any other window, or one shown where no window
// manager frames windows, always does.
bool StandsWherePlaced(const QWidget* window);

}  // namespace qvr
