#pragma once
// The size a window opens at: large enough to show its controls and the first rows of its
// grids whole, never larger than the screen it opens on; and its place, whole on that screen.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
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
// border included, lies on it; among the program's floating windows that are up as
// PlaceInRoom places it. Size it first (OpenWhole).
void OpenCentred(QWidget* window);

// Places a window about to be shown where it leaves its owner's menus and tool bars in sight:
// beside the owner (right, else left) when the owner's screen has room for the whole window
// there, else over the owner with its border's top right under the owner's menu bar and tool
// bars, in the middle across; its height cut, as far as it may go, to the room under them.
// Clear of the program's main window's menus and tool bars too, whoever the owner is. Whole on
// the free area of the screen. Among the program's other floating windows that are up as
// PlaceInRoom places it: where it covers none of them, else never with a window kept on top
// over its title bar. Without an owner, in the middle of the screen (OpenCentred). Size
// it first. `border` is the border the window manager drew around the window when the caller
// knows it better than Qt yet does (null: as Qt tells it, or guessed from the owner's).
// Returns the rectangle its border is given.
QRect OpenBesideOwner(QWidget* window, const QWidget* owner, QMargins border = {});

// The x on the screen where the right edge of the border of a window laid inside `owner` at its
// right side goes (a part of the owner the window must leave in sight lies right of it).
using RightEdgeIn = std::function<int(const QWidget* owner)>;

// Places a window about to be shown inside its owner at the owner's right side (at the edge
// `rightEdge` gives, else the owner's own), its top under the owner's menus and tool bars,
// its height cut to the room there; whole on the screen, clear of the program's other floating
// windows. Without an owner, in the middle of the screen. Size it first. Returns the
// rectangle its border is given.
QRect OpenInsideOwnerAtRight(QWidget* window, const QWidget* owner, QMargins border = {},
                             const RightEdgeIn& rightEdge = {});

// What a floating window meets where it opens, each as it stands on the screen, border
// included: the free area of the screen, the program's other floating windows that are up,
// those kept on top of every window apart (a window under one of them stays under it, whatever
// the user clicks), and what it must never cover (the menus and tool bars of the window it
// serves and of the main window).
struct OpeningRoom {
  QRect Area;
  std::vector<QRect> KeptOnTop;
  std::vector<QRect> Others;
  std::vector<QRect> KeepClear;
};

// Where a window whose border is `frame` big, with a title bar `titleHeight` high, goes in
// `room`, as near `corner` (its border's top left) as may be: the border's rectangle, whole on
// the area (as far as it fits) and clear of KeepClear. Where the area has room, it covers no
// window; else it is placed, in this order of weight, with no window kept on top over its title
// bar (the bar that moves it, and its buttons), under as little of those windows as may be,
// made as little smaller as may be (never below `smallest`) to stand clear of them, and over as
// little of the others. A window kept on top itself (`keptOnTop`) hides what it covers: it
// keeps its size, clear of the others' title bars first, then covers as little of them as may be.
QRect PlaceInRoom(const OpeningRoom& room, QPoint corner, QSize frame, QSize smallest, int titleHeight,
                  bool keptOnTop);

// The room a window opens in on `area` among the program's floating windows that are up,
// `window` and the windows it keeps left out.
OpeningRoom RoomAmongFloatingWindows(const QWidget* window, const QRect& area, std::vector<QRect> keepClear = {});

// Whether the window is kept on top of every other window of the desktop.
bool KeptOnTop(const QWidget* window);

// Where a window the user brings back (shown again, or restored from minimised) goes: the
// least way from where it was left that leaves it whole on the free area of its screen, clear
// of the menus and tool bars of its owner and of the program's main window, and with no window
// kept on top over its title bar; shown again from hidden (`amongOthers`), also clear of the
// program's other floating windows that are up where the screen has room. Its border's
// rectangle; nothing when it stands so where it was left, at its size.
std::optional<QRect> WhereToBringBack(const QWidget* window, const QWidget* owner, bool amongOthers);

// The border the window manager draws around the window: as it stands once the window has
// been framed; before that, guessed.
QMargins BorderAround(const QWidget* window);

// Gives the window the border rectangle `frame`, its border `border` wide: its size, and its
// place as the window manager will carry it out, before the window is framed as after.
// `known`: the border is the one the window manager drew, not a guess.
void PlaceFrame(QWidget* window, const QRect& frame, QMargins border, bool known);

// Moves a shown window the least way that brings it, border included, whole onto the free
// area of its screen (as far as it fits); one already there stays where it is.
void KeepOnScreen(QWidget* window);

}  // namespace qvr
