#pragma once
// A crawl of a program's windows, tried as a new user would try them: every menu item,
// sub-menu item, tool button, drop-down item and pop-up menu item of a window and of every
// window it opens is triggered in turn. The dialogs an item opens are answered by a script
// the way a user answers them: Cancel (or Escape) first, then, when the item asked
// anything, once more with an accepting answer (OK, Yes, a file of the fixture in an open
// dialog, a new file in a save dialog, a PDF file in a print dialog).
//
// After each item the crawl checks what a user would notice: no modal dialog is left that
// cannot be closed, no dialog loop still runs, and the main window takes a click again
// within one second. On a desktop (an X display that a window manager runs) it also looks
// at each window and dialog as it opens: it must be the top window the user can reach in
// the window manager's stacking order and take a click, lie within the screen, show its
// controls and its grids' first rows whole and its grids' texts uncut; and the window an
// item was pressed in must not fall behind another window. A window that is not modal must
// open clear of the main window's menus and tool bars, stay above the main window after a
// click there, and go alone when minimised. Every window the item opened is walked in turn and closed through its
// own close path before the next item. It records what each item did that a user could
// see (a window or dialog shown, a message, a file written in the project folder, a grid,
// list, text or status line changed, a window's picture changed) and prints a report.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QTimer;
class QEvent;
class QUrl;
class QMenu;
class QWidget;
class QPoint;

namespace qvr::testing {

struct CrawlSnapshot;
class DialogScript;

struct CrawlSetup {
  // Files written here count as an effect; open dialogs are answered with files found here.
  std::filesystem::path ProjectFolder;
  // Where save and print dialogs put what they write (inside the project folder is fine).
  std::filesystem::path SaveFolder;
  // Items left out, with the reason the report gives: by their report path ("Window | Menu >
  // Item") or by its end after a space ("File > Exit", "Exit").
  std::map<std::string, std::string> Skip;
  // Items of the main window tried after all others (closing the project, starting anew),
  // matched as Skip matches them.
  std::set<std::string> Last;
  // Faults known and mended by a change not yet landed: the item's path and the fault. They
  // are reported but do not fail the crawl.
  std::map<std::string, std::string> Known;
  // Windows known to open with part of their content cut or out of sight, mended by a change
  // not yet landed: a text the fault names (the window or grid, as the report quotes it) and
  // the fault. Such faults are reported, whatever item opened the window, but do not fail it.
  std::map<std::string, std::string> KnownLooks;
  // How deep windows opened by opened windows are walked (the main window is depth 0).
  int MaxDepth = 2;
  // An item that has not come back after this long, with nothing left to answer, is frozen.
  int ItemSeconds = 60;
};

struct CrawlEntry {
  std::string Path;
  bool Tried = false;
  std::string NotTried;  // why not: hidden, disabled, a skip reason
  std::vector<std::string> Effects;
  std::vector<std::string> Faults;
  bool KnownFault = false;
  long long Ms = 0;  // time the item took, its windows' walks included
};

class Crawl : public QObject {
  Q_OBJECT

 public:
  explicit Crawl(CrawlSetup setup);
  ~Crawl() override;

  // Walks a main window (shown first when it is not) and every window it opens.
  void Walk(QWidget* mainWindow, const std::string& name);

  const std::vector<CrawlEntry>& Entries() const { return entries_; }
  // Faults not on the known list (empty when the crawl passed).
  std::vector<std::string> Faults() const;
  int Tried() const;
  int WithEffect() const;
  std::string Report(const std::string& title) const;
  bool Aborted() const { return aborted_; }

  // Adds what a hook of the program saw (a document handed to the desktop, a process
  // started) to the effects of the item being tried.
  void Note(const std::string& effect);

  // Whether a click posted to the window reaches it within a second (no modal dialog or
  // pop-up holds the program and the event loop runs).
  static bool TakesInput(QWidget* window, int waitMs = 1000);

  // The faults a user meets when a window opens on a desktop (an X display that a window
  // manager runs): it opens under another window (the manager's stacking order) or does
  // not take a click; it reaches beyond the screen, a control or its grids' first row lies
  // outside what it shows, or a grid cell shows its text cut. Empty offscreen, where no
  // window manager stacks the windows.
  static std::vector<std::string> OpeningFaults(QWidget* window);
  // The cells in sight of the window's grids whose texts are cut, one line each.
  static std::vector<std::string> CutCellTexts(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  // Documents and web pages the program hands to the desktop are noted, not opened.
  void OpenUrl(const QUrl& url);

 private:
  friend class DialogScript;
  struct Item;
  struct MenuEntry;
  enum class Answer { Cancel, Accept };

  std::vector<Item> ItemsOf(QWidget* window, const std::string& name);
  // Right-clicks a grid's or list's first row and reads the pop-up menu it shows.
  std::vector<MenuEntry> ProbeRowMenu(QAbstractItemView* view, QWidget* window);
  // A right click on a cell of a grid or list, as the mouse gives it.
  void RightClick(QAbstractItemView* view, QPoint at);
  // What tells a window apart from those walked before: its kind and its items.
  std::string WindowKey(QWidget* window);
  void WalkWindow(QWidget* window, const std::string& name, int depth);
  void RunItem(QWidget* window, const std::string& windowName, const Item& item, int depth);
  // One press of the item with the dialogs answered one way; false when the crawl must stop.
  bool Press(QWidget* window, const Item& item, Answer answer, CrawlEntry& entry, bool& asked,
             std::vector<QWidget*>& opened);
  // Brings the page of tabs holding w to the front by clicking its tab.
  void ShowPageOf(QWidget* w, QWidget* window);
  void CloseWindow(QWidget* w, const std::string& name, CrawlEntry& entry);
  // Answers the top modal dialog or pop-up once; returns what it saw (empty: nothing).
  std::string AnswerTop(Answer answer, CrawlEntry& entry);
  std::string AnswerFileDialog(QWidget* w, Answer answer);
  std::string SkipReason(const std::string& path) const;
  static bool Matches(const std::string& path, const std::string& key);
  std::string KnownFault(const std::string& path) const;
  bool KnownLook(const std::string& fault) const;
  // The modal dialog or pop-up that waits for an answer, if any.
  QWidget* ToAnswer() const;
  // Looks for a dialog to answer (the answer timer's tick).
  void Tick();
  // Runs events until the program is idle and no dialog waits for its answer.
  void Settle(int maxMs);
  // Hands what showed between presses to the entry of the item pressed.
  void FlushLate(CrawlEntry& entry);
  // On a desktop: the opening faults of a window an item opened, as faults of the item.
  void CheckOpened(QWidget* window, CrawlEntry& entry, const std::string& pass);
  // How a window came to be opened: the window whose item was pressed, the item, the answer
  // given to its dialogs, and the program's floating windows that were up before.
  struct Opening {
    QWidget* From = nullptr;
    const Item* Pressed = nullptr;
    Answer Given = Answer::Cancel;
    std::vector<QPointer<QWidget>> Up;
  };
  // On a desktop: a window (not modal) an item opened works beside the main window: it
  // opens clear of the main window's menus and tool bars and, where the screen has room, of
  // the program's floating windows that were up; it stays above the main window after a
  // click on the main window; minimised, it goes alone, the main window staying up, and its
  // item, pressed again, brings it back where it was left.
  void CheckBesideMain(QWidget* window, const Opening& opening, CrawlEntry& entry, const std::string& pass);
  // Presses the item: triggers its action, clicks its button or chooses it in its row's menu.
  void Trigger(const Item& item);
  // On a desktop: cut cell texts of grids whose content changed since they were looked at,
  // each reported once.
  void CheckGridTexts(CrawlEntry& entry, const std::string& pass);
  // Makes the window the active one, as the user's click on it does.
  void Activate(QWidget* window);

  struct Tries {
    QPointer<QWidget> Dialog;
    int Count = 0;
    QElapsedTimer Clock;
  };

  CrawlSetup setup_;
  QPointer<QWidget> main_;
  std::map<QWidget*, Tries> tries_;
  std::vector<QWidget*> walking_;  // windows whose items are being tried, innermost last
  std::vector<DialogScript*> scripts_;  // the answering of each press under way, innermost last
  std::set<QWidget*> answering_;        // dialogs whose answer runs
  int posted_ = 0;                      // answers posted, not yet begun
  QTimer* answerTimer_ = nullptr;
  long long events_ = 0;  // events delivered, counted while settling
  int answers_ = 0;       // dialogs answered so far
  std::unique_ptr<DialogScript> base_;  // answers what shows between presses
  CrawlEntry late_;                     // what it saw
  // The pop-up menus of rows: read (probing_) or an item chosen in them (rowTarget_).
  bool probing_ = false;
  int popups_ = 0;  // pop-up menus met
  std::vector<MenuEntry> probed_;
  std::vector<std::string> rowTarget_;
  std::map<QObject*, std::vector<MenuEntry>> rowMenus_;
  std::vector<CrawlEntry> entries_;
  std::set<std::string> walkedWindows_;
  std::set<std::string> seenItems_;  // items tried
  std::map<std::string, CrawlEntry> notTried_;
  std::vector<std::string> notTriedOrder_;
  CrawlEntry* current_ = nullptr;  // the item being pressed
  // What the last quiet item left: the next item starts from it instead of a new look.
  std::unique_ptr<CrawlSnapshot> last_;
  std::map<QAction*, std::string> triedActions_;
  int saved_ = 0;
  bool aborted_ = false;
  bool desktop_ = false;  // on an X display with a window manager
  // The grids whose cells were looked at, with their content then.
  std::map<QObject*, std::pair<QPointer<QObject>, std::string>> gridLooks_;
  std::set<std::string> cutReported_;  // grids whose cut texts were reported
  std::set<std::string> keptAbove_;    // windows whose stacking and minimising were looked at
};

}  // namespace qvr::testing
