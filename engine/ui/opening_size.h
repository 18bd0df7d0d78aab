#pragma once
// The size a window opens at: large enough to show its controls and the first rows of its
// grids whole, never larger than the screen it opens on; and its place, whole on that screen.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QWidget;

namespace qvr {

// Where the border's top left corner goes so that a window whose border is `frame` big lies
// on the area, as near `frameTopLeft` as it may (as far as it fits: its top left edge first).
QPoint WholeInside(const QRect& area, QPoint frameTopLeft, QSize frame);

// The program's main window: the main window shown, not minimised, that is a plain window
// (not one a command opened), other than `window`; null when there is none.
const QWidget* ProgramMainWindow(const QWidget* window = nullptr);

// Resizes a window about to be shown to at least `wanted` and at least the size its layout
// asks for (every control whole; a grid that sizes to its contents, all its columns), within
// the free area of its screen less the border the window manager adds.
void OpenWhole(QWidget* window, QSize wanted = {});

// Places a window about to be shown in the middle of the free area of the screen the user
// works on (that of the program's active window, else its own), so that the whole window,
// border included, lies on it. Size it first (OpenWhole).
void OpenCentred(QWidget* window);

// Places a window about to be shown where it leaves its owner's menus and tool bars in sight:
// beside the owner (right, else left) when the owner's screen has room for the whole window
// there, else over the owner with its border's top right under the owner's menu bar and tool
// bars, in the middle across; its height cut, as far as it may go, to the room under them.
// Clear of the program's main window's menus and tool bars too, whoever the owner is. Whole on the free area of
// the screen. Among the program's other floating windows, where it covers none of them
// (ClearOfFloatingWindows). Without an owner, in the middle of the screen (OpenCentred). Size
// it first. `border` is the border the window manager drew around the window when the caller
// knows it better than Qt yet does (null: as Qt tells it, or guessed from the owner's).
void OpenBesideOwner(QWidget* window, const QWidget* owner, QMargins border = {});

// The x on the screen where the right edge of the border of a window laid inside `owner` at its
// right side goes (a part of the owner the window must leave in sight lies right of it).
using RightEdgeIn = std::function<int(const QWidget* owner)>;

// Places a window about to be shown inside its owner at the owner's right side (at the edge
// `rightEdge` gives, else the owner's own), its top under the owner's menus and tool bars,
// its height cut to the room there; whole on the screen, clear of the program's other floating
// windows. Without an owner, in the middle of the screen. Size it first.
void OpenInsideOwnerAtRight(QWidget* window, const QWidget* owner, QMargins border = {},
                            const RightEdgeIn& rightEdge = {});

// Where a window whose border is `frame` big, meant to stand at `corner`, covers none of the
// program's other floating windows that are up (shown, not minimised; its main windows are
// not floating) nor any of the rectangles `keepClear` (command bars): its border's top left
// corner at the place nearest `corner`, whole on `area`. When the area has no such place, at
// the place clear of `keepClear` that covers the least of those windows.
QPoint ClearOfFloatingWindows(const QWidget* window, QPoint corner, QSize frame, const QRect& area,
                              const std::vector<QRect>& keepClear = {});

// Whether the window, border included, covers part of the menu bar or tool bars of its owner
// or of the program's main window.
bool CoversMenusOf(const QWidget* window, const QWidget* owner);

// Whether the window, border included, covers one of the program's other floating windows
// that are up.
bool CoversFloatingWindows(const QWidget* window);

// Moves a shown window the least way that brings it, border included, whole onto the free
// area of its screen (as far as it fits); one already there stays where it is.
void KeepOnScreen(QWidget* window);

}  // namespace qvr
