#include "testsupport/crawl.h"

#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QBackingStore>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "testsupport/desktop.h"

namespace qvr::testing {

namespace fs = std::filesystem;

struct Crawl::Item {
  Item(std::string path, QAction* action, QAbstractButton* button, bool shown, bool enabled)
      : Path(std::move(path)), Action(action), Button(button), Shown(shown), Enabled(enabled) {}
  std::string Path;
  QPointer<QAction> Action;          // a menu item, triggered
  QPointer<QAbstractButton> Button;  // a tool or push button, clicked
  bool Shown = true;
  bool Enabled = true;
  std::string NotTried;  // why it is left out whatever its state
  // An item of the pop-up menu a grid or list shows for its first row: the row is
  // right-clicked and the item chosen in the menu by its captions (sub-menus first).
  QPointer<QAbstractItemView> Rows;
  std::vector<std::string> MenuPath;
  QPointer<QAction> Reached;  // the menu's own action, when the menu is one the window keeps
  bool Late = false;          // tried from the second round on
};

struct Crawl::MenuEntry {
  std::vector<std::string> Path;
  bool Shown = true;
  bool Enabled = true;
  QPointer<QAction> Action;
};

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// A caption as the user reads it: without the accelerator marks and the shortcut tab.
std::string Caption(QString text) {
  text = text.section('\t', 0, 0);
  text.replace("&&", "\x01");
  text.remove('&');
  text.replace("\x01", "&");
  text = text.simplified();
  return S(text);
}

std::string ButtonCaption(QAbstractButton* b) {
  std::string c = Caption(b->text());
  if (c.empty()) {
    if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction()) c = Caption(t->defaultAction()->text());
  }
  if (c.empty()) c = Caption(b->toolTip());
  if (c.empty()) c = S(b->objectName());
  if (c.empty()) c = "(unnamed button)";
  return c;
}

std::string WindowName(QWidget* w) {
  std::string t = S(w->windowTitle());
  if (t.empty()) t = S(w->objectName());
  if (t.empty()) t = w->metaObject()->className();
  return t;
}

bool IsPlainWindow(QWidget* w) {
  if (!w || !w->isVisible() || !w->isWindow()) return false;
  if (qobject_cast<QMenu*>(w)) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

std::vector<QWidget*> VisibleWindows() {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsPlainWindow(w)) out.push_back(w);
  return out;
}

// What a user can see of a window's controls, one value per control.
using States = std::map<std::string, std::string>;

std::string ModelText(QAbstractItemView* v) {
  QAbstractItemModel* m = v->model();
  if (!m) return "no model";
  std::size_t h = 0;
  std::hash<std::string> hs;
  // The rows and columns in sight at the top left are what a user sees change.
  const int rows = std::min(m->rowCount(), 60), cols = std::min(m->columnCount(), 30);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) h = h * 131 + hs(S(m->data(m->index(r, c)).toString()));
  for (int c = 0; c < cols; ++c) h = h * 131 + hs(S(m->headerData(c, Qt::Horizontal).toString()));
  std::ostringstream s;
  s << m->rowCount() << "x" << m->columnCount() << " #" << h << " at " << v->currentIndex().row() << ","
    << v->currentIndex().column();
  return s.str();
}

void AddStates(QWidget* window, States& out) {
  const std::string win = WindowName(window) + " / ";
  std::map<std::string, int> seen;
  auto key = [&](QObject* o, const char* kind) {
    std::string n = S(o->objectName());
    if (n.empty()) n = o->metaObject()->className();
    const int k = seen[std::string(kind) + " " + n]++;
    return win + kind + " " + n + (k ? "#" + std::to_string(k) : "");
  };
  out[win + "title"] = S(window->windowTitle());
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || w->objectName().startsWith("qt_")) continue;
    const bool shown = w->isVisibleTo(window);
    if (!w->objectName().isEmpty()) out[key(w, "shown")] = shown ? "1" : "0";
    if (shown && w->testAttribute(Qt::WA_SetCursor)) out[key(w, "mouse pointer over")] = std::to_string(w->cursor().shape());
    if (!shown) continue;
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) out[key(w, "grid/list")] = ModelText(v);
    else if (auto* l = qobject_cast<QLabel*>(w)) out[key(w, "label")] = S(l->text());
    else if (auto* e = qobject_cast<QLineEdit*>(w)) out[key(w, "text box")] = S(e->text());
    else if (auto* t = qobject_cast<QTextEdit*>(w)) out[key(w, "text")] = S(t->toPlainText());
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) out[key(w, "text")] = S(p->toPlainText());
    else if (auto* c = qobject_cast<QComboBox*>(w))
      out[key(w, "list box")] = S(c->currentText()) + "/" + std::to_string(c->count());
    else if (auto* tw = qobject_cast<QTabWidget*>(w)) out[key(w, "tabs")] = std::to_string(tw->currentIndex());
    else if (auto* sw = qobject_cast<QStackedWidget*>(w)) out[key(w, "pages")] = std::to_string(sw->currentIndex());
    else if (auto* sb = qobject_cast<QStatusBar*>(w)) out[key(w, "status line")] = S(sb->currentMessage());
    else if (auto* pb = qobject_cast<QProgressBar*>(w)) out[key(w, "progress")] = std::to_string(pb->value());
    else if (auto* sl = qobject_cast<QAbstractSlider*>(w)) out[key(w, "slider")] = std::to_string(sl->value());
    else if (auto* sp = qobject_cast<QAbstractSpinBox*>(w)) out[key(w, "number box")] = S(sp->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      out[key(w, "button")] = ButtonCaption(b) + (b->isCheckable() ? (b->isChecked() ? " [x]" : " [ ]") : "");
  }
  for (QAction* a : window->findChildren<QAction*>())
    if (auto* owner = qobject_cast<QWidget*>(a->parent()); owner && owner->window() != window && !qobject_cast<QMenu*>(owner)) continue;
    else if (a->isCheckable() || !a->objectName().isEmpty())
      out[key(a, "item")] = Caption(a->text()) + (a->isChecked() ? " [x]" : "") + (a->isVisible() ? "" : " hidden") +
                            (a->isEnabled() ? "" : " greyed");
}

// A button whose work is to close its window: OK, Cancel, Close and their kin.
bool ClosesItsWindow(QAbstractButton* b) {
  for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
    if (auto* box = qobject_cast<QDialogButtonBox*>(p)) {
      const auto role = box->buttonRole(b);
      return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole ||
             role == QDialogButtonBox::YesRole || role == QDialogButtonBox::NoRole ||
             role == QDialogButtonBox::DestructiveRole;
    }
  static const QStringList closing = {"ok", "cancel", "close", "exit", "yes", "no", "quit"};
  return closing.contains(QString::fromStdString(Caption(b->text())).toLower());
}

std::string Shorten(std::string s, std::size_t n = 70) {
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (s.size() > n) s = s.substr(0, n) + "...";
  return s;
}

// ---- What a user meets when a window opens on a desktop

// Qt's own dialogs (messages, file, input, print, font and colour dialogs): how they lay out
// their controls is not the program's doing.
bool IsStandardDialog(const QWidget* w) {
  return qobject_cast<const QMessageBox*>(w) || qobject_cast<const QFileDialog*>(w) ||
         qobject_cast<const QInputDialog*>(w) || qobject_cast<const QPrintDialog*>(w) ||
         qobject_cast<const QPrintPreviewDialog*>(w) || qobject_cast<const QFontDialog*>(w) ||
         qobject_cast<const QColorDialog*>(w) || qobject_cast<const QProgressDialog*>(w);
}

// Whether w is `window` or lies in a window that `window` keeps.
bool KeptBy(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p == window) return true;
  return false;
}

// Whether w is one of the program's floating windows that are up: a window on the screen,
// not minimised, that is not the main window, a modal dialog or one of Qt's own dialogs.
bool IsFloating(const QWidget* w, const QWidget* main) {
  return w && w != main && IsPlainWindow(const_cast<QWidget*>(w)) && !w->isMinimized() && !w->isModal() &&
         !IsStandardDialog(w);
}

std::string ControlName(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return ButtonCaption(b);
  std::string n = S(w->objectName());
  return n.empty() ? w->metaObject()->className() : n;
}

// A control a user reads or works: not the parts Qt builds inside other controls, nor the
// editors a grid holds in its rows (those scroll with the rows).
bool IsControl(QWidget* w, QWidget* window) {
  if (w->objectName().startsWith("qt_")) return false;
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
        qobject_cast<QTabBar*>(p) || qobject_cast<QScrollBar*>(p))
      return false;
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)) ||
         qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

std::string SizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

std::string GridName(QAbstractItemView* v) {
  const std::string n = S(v->objectName());
  return n.empty() ? v->metaObject()->className() : n;
}

// The first cell of a grid's first row (left out columns skipped), invalid when none.
QModelIndex FirstCell(QAbstractItemView* v) {
  QAbstractItemModel* m = v->model();
  if (!m || m->rowCount(v->rootIndex()) == 0) return {};
  for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
    const QModelIndex i = m->index(0, c, v->rootIndex());
    if (!v->visualRect(i).isEmpty()) return i;
  }
  return {};
}

// What the window shows badly as it opens: parts beyond the screen, controls outside what
// the window shows or cut at its edges, tabs behind the tab bar's scroll arrows, and grids
// whose first row is not whole in sight (under a scroll bar or a heading).
std::vector<std::string> LayoutFaults(QWidget* window) {
  std::vector<std::string> out;
  // What the window holds must be on the screen; its frame may reach beyond it.
  if (QScreen* screen = window->screen(); screen && !screen->availableGeometry().contains(window->geometry()))
    out.push_back("reaches beyond the screen (" + SizeText(window->size()) + " at " +
                  std::to_string(window->geometry().x()) + "," + std::to_string(window->geometry().y()) + ")");
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window) || w->size().isEmpty() || !IsControl(w, window)) continue;
    // The control as its window shows it: cut by every widget around it.
    const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
    QRect shown = whole;
    for (QWidget* p = w->parentWidget(); p && !shown.isEmpty(); p = p == window ? nullptr : p->parentWidget())
      shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    if (shown.isEmpty())
      out.push_back("the control \"" + ControlName(w) + "\" lies outside what the window shows");
    else if (shown != whole)
      out.push_back("the control \"" + ControlName(w) + "\" shows " + SizeText(shown.size()) + " of its " +
                    SizeText(whole.size()));
  }
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    if (bar->window() != window || !bar->isVisibleTo(window)) continue;
    for (int i = 0; i < bar->count(); ++i)
      if (bar->isTabVisible(i) && !bar->rect().contains(bar->tabRect(i))) {
        out.push_back("the tab \"" + Caption(bar->tabText(i)) + "\" hides behind the tab bar's edge");
        break;
      }
  }
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
    if (v->window() != window || !v->isVisibleTo(window) || v->viewport()->size().isEmpty()) continue;
    // A grid scrolled on purpose (to its current row) opens away from its first row.
    if (v->verticalScrollBar()->value() != v->verticalScrollBar()->minimum() ||
        v->horizontalScrollBar()->value() != v->horizontalScrollBar()->minimum())
      continue;
    const QModelIndex first = FirstCell(v);
    if (!first.isValid()) continue;
    const QRect cell = v->visualRect(first);
    if (!v->viewport()->rect().contains(cell))
      out.push_back("the first row of the grid \"" + GridName(v) + "\" is not whole in sight (its first cell " +
                    SizeText(cell.size()) + " at " + std::to_string(cell.x()) + "," + std::to_string(cell.y()) +
                    " in a view of " + SizeText(v->viewport()->size()) + ")");
  }
  return out;
}

// The cells in sight whose texts the grid shows cut ("..." at their ends): the first such
// cell and how many there are; empty when every text shows whole.
std::string CutCells(QAbstractItemView* v) {
  QAbstractItemModel* m = v->model();
  if (!m || !v->isVisible()) return {};
  const QModelIndex root = v->rootIndex();
  const QRect port = v->viewport()->rect();
  QStyle* style = v->style();
  // The style draws a cell's text inside its text rectangle less this margin on each side.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
  int rowFrom = 0, rowTo = std::min(m->rowCount(root), 500) - 1;
  int colFrom = 0, colTo = std::min(m->columnCount(root), 100) - 1;
  if (auto* t = qobject_cast<QTableView*>(v)) {
    // Only the rows and columns in sight.
    rowFrom = std::max(0, t->rowAt(0));
    if (const int r = t->rowAt(port.height() - 1); r >= 0) rowTo = std::min(rowTo, r);
    colFrom = std::max(0, t->columnAt(0));
    if (const int c = t->columnAt(port.width() - 1); c >= 0) colTo = std::min(colTo, c);
  }
  int cut = 0;
  std::string first;
  for (int r = rowFrom; r <= rowTo; ++r) {
    bool inSight = false;
    for (int c = colFrom; c <= colTo; ++c) {
      const QModelIndex index = m->index(r, c, root);
      const QRect rect = v->visualRect(index);
      if (rect.isEmpty() || !rect.intersects(port) || v->indexWidget(index)) continue;
      inSight = true;
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      // A cell whose tip holds its whole text lets the user read it there.
      if (const QString tip = index.data(Qt::ToolTipRole).toString(); !tip.isEmpty() && tip.contains(text.trimmed()))
        continue;
      QFont font = v->font();
      if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = qvariant_cast<QFont>(f).resolve(font);
      QStyleOptionViewItem option;
      option.initFrom(v);
      option.widget = v;
      option.rect = rect;
      option.font = font;
      option.fontMetrics = QFontMetrics(font);
      option.text = text;
      option.features = QStyleOptionViewItem::HasDisplay;
      if (const QVariant d = index.data(Qt::DecorationRole); d.isValid() && !d.isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v);
        option.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(icon, icon);
      }
      if (index.data(Qt::CheckStateRole).isValid()) option.features |= QStyleOptionViewItem::HasCheckIndicator;
      const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &option, v).width() - 2 * margin;
      const QFontMetrics metrics(font);
      for (QString line : text.split('\n')) {
        // Blanks at a line's end take no room when the style lays the text out.
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        const QString shown = metrics.elidedText(line, Qt::ElideRight, width);
        if (shown == line) continue;
        if (cut++ == 0)
          first = "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + " \"" + Shorten(S(line), 40) +
                  "\" shows \"" + Shorten(S(shown), 40) + "\"";
        break;
      }
    }
    if (!inSight && r > rowFrom) break;  // below the grid's view
  }
  if (cut == 0) return {};
  return "the grid \"" + GridName(v) + "\" shows " + std::to_string(cut) + (cut == 1 ? " cell" : " cells") +
         " with its text cut: " + first;
}

}  // namespace

struct CrawlSnapshot {
  std::map<std::string, std::pair<std::uintmax_t, long long>> Files;
  std::vector<QPointer<QWidget>> Windows;
  States Controls;
  std::map<QWidget*, std::size_t> Pictures;
  std::string Clipboard;
};

namespace {

using Snapshot = CrawlSnapshot;

// The window's picture as it stands on the screen, as a number that changes when it does.
std::size_t PictureOf(QWidget* w) {
  // The window's own backing image is read where it lies: a copy of a large window costs
  // more than all else the crawl looks at.
  QImage grabbed;
  const QImage* shown = nullptr;
  if (QBackingStore* store = w->backingStore())
    if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image)
      shown = static_cast<const QImage*>(device);
  if (!shown || shown->isNull()) {
    grabbed = w->grab().toImage();
    shown = &grabbed;
  }
  const QImage& img = *shown;
  // Every third line: a change a user sees spans more lines than that.
  std::size_t h = static_cast<std::size_t>(img.width()) * 7919 + static_cast<std::size_t>(img.height());
  for (int y = 0; y < img.height(); y += 3) {
    const std::string_view line(reinterpret_cast<const char*>(img.constScanLine(y)), static_cast<std::size_t>(img.bytesPerLine()));
    h = h * 1000003u ^ std::hash<std::string_view>{}(line);
  }
  return h;
}

// Where the crawl's own time goes, for its report.
long long g_takeMs = 0, g_probeMs = 0, g_settleMs = 0, g_pictureMs = 0;
struct Stopwatch {
  long long& total;
  QElapsedTimer c;
  explicit Stopwatch(long long& t) : total(t) { c.start(); }
  ~Stopwatch() { total += c.elapsed(); }
};

Snapshot Take(const fs::path& folder) {
  Stopwatch sw(g_takeMs);
  Snapshot s;
  std::error_code ec;
  if (!folder.empty() && fs::exists(folder, ec)) {
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const auto size = it->file_size(ec);
      const auto time = it->last_write_time(ec).time_since_epoch().count();
      s.Files[fs::relative(it->path(), folder, ec).string()] = {size, static_cast<long long>(time)};
    }
  }
  for (QWidget* w : VisibleWindows()) {
    s.Windows.emplace_back(w);
    AddStates(w, s.Controls);
    Stopwatch pw(g_pictureMs);
    s.Pictures[w] = PictureOf(w);
  }
  if (QClipboard* c = QApplication::clipboard()) s.Clipboard = S(c->text());
  return s;
}

// What changed between two snapshots that a user could see.
std::vector<std::string> Differences(const Snapshot& a, const Snapshot& b) {
  std::vector<std::string> out;
  for (const auto& [name, info] : b.Files) {
    auto it = a.Files.find(name);
    if (it == a.Files.end()) out.push_back("file written: " + name);
    else if (it->second != info) out.push_back("file changed: " + name);
  }
  for (const auto& [name, info] : a.Files)
    if (!b.Files.count(name)) out.push_back("file removed: " + name);
  for (const auto& [k, v] : b.Controls) {
    auto it = a.Controls.find(k);
    if (it != a.Controls.end() && it->second != v) out.push_back(k + " changed");
  }
  if (a.Clipboard != b.Clipboard) out.push_back("clipboard changed");
  if (out.empty()) {
    for (const auto& [w, pic] : b.Pictures) {
      auto it = a.Pictures.find(w);
      if (it != a.Pictures.end() && it->second != pic) out.push_back("picture of " + WindowName(w) + " changed");
    }
  }
  return out;
}

// A click posted to a window, noticed (and eaten) when it arrives.
class ClickProbe : public QObject {
 public:
  explicit ClickProbe(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~ClickProbe() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    const auto t = e->type();
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) &&
        o->isWidgetType() && static_cast<QWidget*>(o)->window() == window_) {
      if (t == QEvent::MouseButtonPress) Reached = true;
      return true;
    }
    return false;
  }
  bool Reached = false;

 private:
  QWidget* window_;
};

QAbstractButton* ButtonWithRole(QWidget* dialog, bool accept) {
  const auto roles = accept ? std::vector<QDialogButtonBox::ButtonRole>{QDialogButtonBox::AcceptRole, QDialogButtonBox::YesRole,
                                                                        QDialogButtonBox::ApplyRole}
                            : std::vector<QDialogButtonBox::ButtonRole>{QDialogButtonBox::RejectRole, QDialogButtonBox::NoRole};
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    for (QDialogButtonBox::ButtonRole role : roles)
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == role && b->isVisible() && b->isEnabled()) return b;
  static const QStringList yes = {"ok", "yes", "save", "open", "apply", "select", "done", "close"};
  static const QStringList no = {"cancel", "no", "close", "exit", "abort"};
  for (const QString& word : accept ? yes : no)
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisible() && b->isEnabled() && QString::fromStdString(Caption(b->text())).toLower() == word) return b;
  if (accept)
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisible() && b->isEnabled() && b->isDefault()) return b;
  return nullptr;
}

}  // namespace

// The answering of the dialogs of one press of an item. Scripts nest (a dialog walked as a
// window presses its own items); the innermost one answers. The crawl's answer timer looks
// at the top modal dialog or pop-up every few milliseconds and posts its answer as an event
// of its own, so the timer is free again at once: a dialog that the answer itself opens (an
// open dialog's OK that shows a message box) is answered in turn from inside that answer.
class DialogScript {
 public:
  DialogScript(Crawl& crawl, Crawl::Answer answer, CrawlEntry& entry)
      : crawl_(crawl), answer_(answer), entry_(entry) {
    clock_.start();
    crawl_.scripts_.push_back(this);
  }
  ~DialogScript() { Stop(); }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
  void Stop() {
    auto& s = crawl_.scripts_;
    if (auto it = std::find(s.begin(), s.end(), this); it != s.end()) {
      s.erase(it);
      // The script around this one waited while this one ran: its clock starts again.
      if (!s.empty()) s.back()->clock_.restart();
    }
  }
  bool Asked = false;

 private:
  friend class Crawl;
  Crawl& crawl_;
  Crawl::Answer answer_;
  CrawlEntry& entry_;
  QElapsedTimer clock_;  // since the last answer
};

Crawl::Crawl(CrawlSetup setup) : setup_(std::move(setup)) {
  for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::setUrlHandler(scheme, this, "OpenUrl");
  g_takeMs = g_probeMs = g_settleMs = g_pictureMs = 0;
  answerTimer_ = new QTimer(this);
  answerTimer_->setInterval(10);
  connect(answerTimer_, &QTimer::timeout, this, [this] { Tick(); });
  answerTimer_->start();
  qApp->installEventFilter(this);
  desktop_ = OnDesktop();
}

QWidget* Crawl::ToAnswer() const {
  if (QWidget* p = QApplication::activePopupWidget()) return p;
  QWidget* m = QApplication::activeModalWidget();
  if (!m || !m->isVisible() || qobject_cast<QProgressDialog*>(m)) return nullptr;
  // A dialog whose own items are being tried stays open until its walk ends.
  if (std::find(walking_.begin(), walking_.end(), m) != walking_.end()) return nullptr;
  return m;
}

void Crawl::Tick() {
  if (scripts_.empty() || aborted_) return;
  DialogScript* script = scripts_.back();
  QWidget* top = ToAnswer();
  if (top && !answering_.count(top)) {
    answering_.insert(top);
    ++posted_;
    script->clock_.restart();
    QPointer<QWidget> guard(top);
    QTimer::singleShot(0, this, [this, top, guard] {
      --posted_;
      if (guard && guard == ToAnswer() && !scripts_.empty() && !aborted_) {
        DialogScript* s = scripts_.back();
        ++answers_;
        const std::string seen = AnswerTop(s->answer_, s->entry_);
        if (!seen.empty() && seen != "pop-up") s->Asked = true;
        if (!scripts_.empty()) scripts_.back()->clock_.restart();
      }
      answering_.erase(top);
    });
    return;
  }
  const int limitMs = setup_.ItemSeconds * 1000;
  // Between items nothing of the program runs: only a press can be frozen.
  if (script != base_.get() && script->clock_.elapsed() > limitMs) {
    script->entry_.Faults.push_back("did not come back within " + std::to_string(setup_.ItemSeconds) +
                                    " s: a loop runs with nothing left to answer");
    // Ends every loop the item runs, so the report can still be written.
    aborted_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isModal() && w->isVisible()) w->hide();
    QCoreApplication::exit(1);
  }
}

// How long the program must stay without events to count as idle: work handed to a thread
// or another process reports back within it.
constexpr int kQuietMs = 12;

void Crawl::Settle(int maxMs) {
  Stopwatch sw(g_settleMs);
  // Events run until the program is idle: a few passes in a row that deliver nothing and
  // leave no dialog waiting for its answer.
  QElapsedTimer clock, quiet;
  clock.start();
  quiet.start();
  while (!aborted_ && clock.elapsed() < maxMs) {
    events_ = 0;
    QApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A dialog whose answer runs further out ends when that answer goes on, not here.
    QWidget* top = ToAnswer();
    const bool waiting = (top && !answering_.count(top)) || posted_ > 0;
    if (events_ != 0 || waiting) quiet.restart();
    else if (quiet.elapsed() >= kQuietMs) break;
    QThread::msleep(1);
  }
}

Crawl::~Crawl() {
  for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
}

bool Crawl::eventFilter(QObject* watched, QEvent* event) {
  // A timer that fires again and again (an answer timer, a clock) is no sign of work.
  if (event->type() != QEvent::Timer || !qobject_cast<QTimer*>(watched) ||
      static_cast<QTimer*>(watched)->isSingleShot())
    ++events_;
  if (event->type() == QEvent::Hide && watched->isWidgetType()) {
    auto it = tries_.find(static_cast<QWidget*>(watched));
    if (it != tries_.end() && it->second.Dialog == watched) {
      watched->removeEventFilter(this);
      tries_.erase(it);
    }
  }
  return false;
}

void Crawl::FlushLate(CrawlEntry& entry) {
  for (const std::string& e : late_.Effects) entry.Effects.push_back("later: " + e);
  for (const std::string& f : late_.Faults) entry.Faults.push_back("later: " + f);
  late_.Effects.clear();
  late_.Faults.clear();
}

void Crawl::Note(const std::string& effect) {
  if (current_) current_->Effects.push_back(effect);
}

void Crawl::OpenUrl(const QUrl& url) {
  std::string shown = S(url.isLocalFile() ? url.toLocalFile() : url.toString());
  std::error_code ec;
  if (url.isLocalFile() && !setup_.ProjectFolder.empty()) {
    const fs::path rel = fs::relative(fs::path(shown), setup_.ProjectFolder, ec);
    if (!ec && !rel.empty() && !rel.string().starts_with("..")) shown = rel.string();
  }
  Note("handed to the desktop: " + shown);
}

void Crawl::ShowPageOf(QWidget* w, QWidget* window) {
  for (QWidget* child = w, *p = w->parentWidget(); p && child != window; child = p, p = p->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(p ? p->parentWidget() : nullptr);
    if (!tabs || !qobject_cast<QStackedWidget*>(p)) continue;
    const int index = tabs->indexOf(child);
    if (index < 0 || index == tabs->currentIndex() || !tabs->isTabEnabled(index) || !tabs->isTabVisible(index)) continue;
    if (!tabs->isVisibleTo(window)) ShowPageOf(tabs, window);
    if (!tabs->isVisibleTo(window)) return;
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
    last_.reset();
  }
}

bool Crawl::Matches(const std::string& path, const std::string& key) {
  if (path == key) return true;
  if (path.size() > key.size() && path.compare(path.size() - key.size(), key.size(), key) == 0) {
    return path[path.size() - key.size() - 1] == ' ';
  }
  return false;
}

std::string Crawl::SkipReason(const std::string& path) const {
  for (const auto& [key, why] : setup_.Skip)
    if (Matches(path, key)) return why;
  return {};
}

std::string Crawl::KnownFault(const std::string& path) const {
  auto it = setup_.Known.find(path);
  return it == setup_.Known.end() ? std::string() : it->second;
}

bool Crawl::KnownLook(const std::string& fault) const {
  for (const auto& [names, why] : setup_.KnownLooks)
    if (fault.find(names) != std::string::npos) return true;
  return false;
}

void Crawl::RightClick(QAbstractItemView* view, QPoint at) {
  // The press makes the cell the current one and asks for the menu, as the mouse does; where
  // the platform asks on the release, or not at all, the menu is asked for by its event.
  const int seen = popups_;
  QWidget* area = view->viewport();
  QTest::mousePress(area, Qt::RightButton, {}, at);
  Settle(1000);
  if (area) QTest::mouseRelease(area, Qt::RightButton, {}, at);
  Settle(1000);
  if (popups_ == seen) {
    QContextMenuEvent asked(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &asked);
    Settle(1000);
  }
}

// Where a row is right-clicked: the first cell in sight of the second row, or of the only
// one. Many grids keep their headings in the first row; the second is the first of data.
static QPoint RowSpot(QAbstractItemView* view) {
  QAbstractItemModel* m = view->model();
  if (!m || m->rowCount() == 0) return {};
  const int row = std::min(1, m->rowCount() - 1);
  for (int c = 0; c < m->columnCount(); ++c) {
    const QRect r = view->visualRect(m->index(row, c));
    if (r.isValid() && view->viewport()->rect().intersects(r)) return r.center();
  }
  return {};
}

std::vector<Crawl::MenuEntry> Crawl::ProbeRowMenu(QAbstractItemView* view, QWidget* window) {
  (void)window;
  const QPoint at = RowSpot(view);
  if (at.isNull()) return {};
  probing_ = true;
  probed_.clear();
  RightClick(view, at);
  probing_ = false;
  last_.reset();
  return std::move(probed_);
}

std::vector<Crawl::Item> Crawl::ItemsOf(QWidget* window, const std::string& name) {
  std::vector<Item> items;
  std::set<QMenu*> walked;
  std::set<QAbstractButton*> buttons;
  std::function<void(QMenu*, const std::string&, bool, bool)> addMenu = [&](QMenu* m, const std::string& prefix,
                                                                           bool shown, bool enabled) {
    if (!m || !walked.insert(m).second) return;
    for (QAction* a : m->actions()) {
      if (a->isSeparator()) continue;
      const std::string path = prefix + " > " + Caption(a->text());
      const bool visible = shown && a->isVisible();
      const bool on = enabled && a->isEnabled();
      if (a->menu()) {
        addMenu(a->menu(), path, visible, on);
      } else {
        items.push_back({path, a, nullptr, visible, on});
      }
    }
  };
  const std::string prefix = name + " | ";
  // Windows kept as children of this one are walked when they are shown, not here.
  auto mine = [window](QWidget* w) { return w && w->window() == window; };
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (!mine(bar)) continue;
    const bool barShown = bar->isVisibleTo(window) || (bar == window->findChild<QMenuBar*>() && !bar->isHidden());
    const std::string owner = bar->parentWidget() && bar->parentWidget() != window
                                  ? WindowName(bar->parentWidget()) + ": "
                                  : std::string();
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      const std::string path = prefix + owner + Caption(a->text());
      if (a->menu()) addMenu(a->menu(), path, barShown && a->isVisible(), a->isEnabled());
      else items.push_back({path, a, nullptr, barShown && a->isVisible(), a->isEnabled()});
    }
  }
  auto addButton = [&](QAbstractButton* b, const std::string& path, bool shown) {
    if (!buttons.insert(b).second) return;
    const auto* t = qobject_cast<QToolButton*>(b);
    // A button that only opens its menu is walked through the menu's items.
    if (!(t && t->menu() && t->popupMode() == QToolButton::InstantPopup))
      items.push_back({path, nullptr, b, shown, b->isEnabled()});
    QMenu* menu = t ? t->menu() : nullptr;
    if (!menu) if (auto* p = qobject_cast<QPushButton*>(b)) menu = p->menu();
    if (menu) addMenu(menu, path + " (drop-down)", shown, b->isEnabled());
  };
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!mine(bar)) continue;
    const bool barShown = bar->isVisibleTo(window);
    std::string title = Caption(bar->windowTitle());
    if (title.empty()) title = S(bar->objectName());
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(a));
      if (!b) continue;
      addButton(b, prefix + "tool bar " + title + " > " + ButtonCaption(b), barShown && a->isVisible());
    }
  }
  for (QToolButton* b : window->findChildren<QToolButton*>()) {
    if (!mine(b)) continue;
    if (b->objectName().startsWith("qt_") || qobject_cast<QTabBar*>(b->parentWidget()) ||
        qobject_cast<QMenuBar*>(b->parentWidget()) || qobject_cast<QDockWidget*>(b->parentWidget()) ||
        qobject_cast<QAbstractSpinBox*>(b->parentWidget()) || qobject_cast<QToolBar*>(b->parentWidget()))
      continue;
    addButton(b, prefix + "button " + ButtonCaption(b), b->isVisibleTo(window));
  }
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (!mine(b) || b->objectName().startsWith("qt_")) continue;
    if (b->menu()) {
      addButton(b, prefix + "button " + ButtonCaption(b), b->isVisibleTo(window));
    } else if (buttons.insert(b).second) {
      Item i{prefix + "button " + ButtonCaption(b), nullptr, b, b->isVisibleTo(window), b->isEnabled()};
      if (ClosesItsWindow(b)) i.NotTried = "closes its window: pressed as the answer to it";
      items.push_back(i);
    }
  }
  // The pop-up menus of the rows of grids and lists in sight.
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
    if (!mine(v) || v->isHidden() || !v->model() || v->model()->rowCount() == 0) continue;
    const Qt::ContextMenuPolicy policy = v->contextMenuPolicy();
    if (policy != Qt::CustomContextMenu && policy != Qt::DefaultContextMenu) continue;
    auto cached = rowMenus_.find(v);
    if (cached == rowMenus_.end()) {
      // A grid on a page of tabs not in front: its tab is clicked for the look, and the
      // pages are put back as they were.
      std::vector<std::pair<QPointer<QTabWidget>, int>> pages;
      for (QWidget* p = v->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) pages.emplace_back(tabs, tabs->currentIndex());
      if (!v->isVisibleTo(window)) ShowPageOf(v, window);
      cached = rowMenus_.emplace(v, v->isVisibleTo(window) ? ProbeRowMenu(v, window) : std::vector<MenuEntry>()).first;
      for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (it->first && it->first->currentIndex() != it->second) it->first->setCurrentIndex(it->second);
    }
    std::string owner = S(v->objectName());
    if (owner.empty()) owner = v->metaObject()->className();
    for (const MenuEntry& e : cached->second) {
      std::string path = prefix + "pop-up of a row of " + owner;
      for (const std::string& c : e.Path) path += " > " + c;
      Item i{path, nullptr, nullptr, e.Shown, e.Enabled};
      i.Rows = v;
      i.MenuPath = e.Path;
      i.Reached = e.Action;
      items.push_back(i);
      if (e.Action)
        for (QObject* o = e.Action->parent(); o; o = o->parent())
          if (auto* kept = qobject_cast<QMenu*>(o)) walked.insert(kept);
    }
  }
  // Pop-up menus: menus the window keeps that no bar or button above reaches.
  for (QMenu* m : window->findChildren<QMenu*>()) {
    if (walked.count(m) || !mine(m->parentWidget())) continue;
    bool reached = false;
    for (QMenu* w : walked)
      for (QAction* a : w->actions()) reached = reached || a->menu() == m;
    if (reached) continue;
    std::string title = Caption(m->title());
    if (title.empty()) title = S(m->objectName());
    if (title.empty()) title = "(untitled)";
    // Tried after a first round: the items before may fill the grid whose rows show this
    // menu, and a right click on a row reaches it as a user does.
    const std::size_t first = items.size();
    addMenu(m, prefix + "pop-up " + title, true, true);
    for (std::size_t i = first; i < items.size(); ++i) items[i].Late = true;
  }
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!mine(w) || w->contextMenuPolicy() != Qt::ActionsContextMenu || w->actions().isEmpty()) continue;
    std::string owner = S(w->objectName());
    if (owner.empty()) owner = w->metaObject()->className();
    for (QAction* a : w->actions()) {
      if (a->isSeparator() || a->menu()) continue;
      items.push_back({prefix + "pop-up of " + owner + " > " + Caption(a->text()), a, nullptr,
                       w->isVisibleTo(window) && a->isVisible(), a->isEnabled()});
    }
  }
  // Two items of one caption in one place are told apart by their order.
  std::map<std::string, int> count;
  for (Item& i : items)
    if (const int n = ++count[i.Path]; n > 1) i.Path += " #" + std::to_string(n);
  return items;
}

std::string Crawl::WindowKey(QWidget* window) {
  // A window of the same kind with the same items (the preview of another report, a list
  // shown again) is walked once: its items do the same there.
  std::string key = window->metaObject()->className();
  const std::string prefix = WindowName(window) + " | ";
  for (const Item& i : ItemsOf(window, WindowName(window))) key += "\n" + i.Path.substr(prefix.size());
  return key;
}

void Crawl::Walk(QWidget* mainWindow, const std::string& name) {
  main_ = mainWindow;
  if (!mainWindow->isVisible()) mainWindow->show();
  QApplication::processEvents();
  if (desktop_) {
    CrawlEntry opening;
    opening.Path = name + " (as it opens)";
    opening.Tried = true;
    opening.Effects.push_back("window shown: " + WindowName(mainWindow));
    CheckOpened(mainWindow, opening, "");
    if (!KnownFault(opening.Path).empty() && !opening.Faults.empty()) opening.KnownFault = true;
    entries_.push_back(opening);
  }
  // Dialogs that show when no item is pressed (the end of work left running in the
  // background) are cancelled and credited to the item pressed last.
  base_ = std::make_unique<DialogScript>(*this, Answer::Cancel, late_);
  WalkWindow(mainWindow, name, 0);
  base_.reset();
  // Items never tried come last, with why.
  for (const std::string& path : notTriedOrder_) {
    auto it = notTried_.find(path);
    if (it != notTried_.end()) entries_.push_back(it->second);
  }
  notTried_.clear();
  notTriedOrder_.clear();
}

void Crawl::WalkWindow(QWidget* window, const std::string& name, int depth) {
  walkedWindows_.insert(WindowKey(window));
  QPointer<QWidget> guard(window);
  walking_.push_back(window);
  struct Pop {
    std::vector<QWidget*>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{walking_};
  // Items an earlier item made (a panel built on first use) or turned on are tried in a
  // further round.
  auto last = [&](const std::string& path) {
    if (window != main_) return false;
    for (const std::string& key : setup_.Last)
      if (Matches(path, key)) return true;
    return false;
  };
  for (int round = 0; round < 5; ++round) {
    // Later rounds read the rows' menus again: an item may have changed what they offer.
    if (round > 0)
      for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) rowMenus_.erase(v);
    bool tried = false;
    const bool closing = round == 4;
    for (const Item& item : ItemsOf(window, name)) {
      if (aborted_ || !guard) return;
      if (window != main_ && !window->isVisible()) return;  // an item closed it
      if (seenItems_.count(item.Path) || last(item.Path) != closing || (item.Late && round == 0)) continue;
      RunItem(window, name, item, depth);
      tried = tried || seenItems_.count(item.Path);
    }
    if (!tried && round < 3) round = 3;
  }
}

void Crawl::RunItem(QWidget* window, const std::string& windowName, const Item& item, int depth) {
  (void)windowName;
  (void)depth;
  CrawlEntry entry;
  entry.Path = item.Path;
  const bool present = item.Action || item.Button || item.Rows;
  // A button on a page of tabs that is not in front: the user first clicks that page's tab.
  if (item.Button && !item.Button->isVisibleTo(window)) ShowPageOf(item.Button, window);
  if (item.Rows && !item.Rows->isVisibleTo(window)) ShowPageOf(item.Rows, window);
  // A tool button that does not fit its bar: the user opens the bar's extension first.
  if (auto* bar = item.Button ? qobject_cast<QToolBar*>(item.Button->parentWidget()) : nullptr;
      bar && !item.Button->isVisibleTo(window) && bar->isVisibleTo(window)) {
    for (QAction* a : bar->actions())
      if (bar->widgetForAction(a) == item.Button && a->isVisible())
        if (auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button"); more && more->isVisible()) {
          QTest::mouseClick(more, Qt::LeftButton);
          QApplication::processEvents();
          last_.reset();
        }
  }
  const bool shown = item.Shown || (item.Button && item.Button->isVisibleTo(window));
  QAction* command = item.Action ? item.Action.data()
                     : item.Reached ? item.Reached.data()
                     : qobject_cast<QToolButton*>(item.Button.data())
                         ? static_cast<QToolButton*>(item.Button.data())->defaultAction()
                         : nullptr;
  if (!item.NotTried.empty()) {
    entry.NotTried = item.NotTried;
  } else if (!present) {
    entry.NotTried = "gone before its turn";
  } else if (!shown || (item.Action && !item.Action->isVisible()) ||
             (item.Button && !item.Button->isVisibleTo(window)) || (item.Rows && !item.Rows->isVisibleTo(window))) {
    entry.NotTried = "hidden";
  } else if (!item.Enabled || (item.Action && !item.Action->isEnabled()) ||
             (item.Button && !item.Button->isEnabled())) {
    entry.NotTried = "disabled";
  } else if (std::string why = SkipReason(item.Path); !why.empty()) {
    entry.NotTried = why;
  } else if (command && triedActions_.count(command) && !command->isCheckable()) {
    entry.NotTried = "the same command as " + triedActions_[command];
  }
  if (!entry.NotTried.empty()) {
    if (notTried_.emplace(item.Path, entry).second) notTriedOrder_.push_back(item.Path);
    return;
  }
  seenItems_.insert(item.Path);
  notTried_.erase(item.Path);
  if (command) triedActions_.emplace(command, item.Path);
  entry.Tried = true;
  const std::size_t index = entries_.size();
  entries_.push_back(entry);
  bool asked = false;
  std::vector<QWidget*> opened;
  CrawlEntry work = entry;
  QElapsedTimer clock;
  clock.start();
  if (Press(window, item, Answer::Cancel, work, asked, opened) && asked && !aborted_ && work.Faults.empty()) {
    bool again = false;
    Press(window, item, Answer::Accept, work, again, opened);
  }
  if (!KnownFault(item.Path).empty() && !work.Faults.empty()) work.KnownFault = true;
  work.Ms = clock.elapsed();
  entries_[index] = work;
}

bool Crawl::Press(QWidget* window, const Item& item, Answer answer, CrawlEntry& entry, bool& asked,
                  std::vector<QWidget*>& opened) {
  (void)opened;
  // The user's click on the item makes its window the active one (a dialog of the first
  // press may have handed the focus to another window).
  Activate(window);
  FlushLate(entry);
  const Snapshot before = last_ ? std::move(*last_) : Take(setup_.ProjectFolder);
  last_.reset();
  const std::size_t effectsBefore = entry.Effects.size();
  int depth = 0;
  for (QWidget* p = window; p && p != main_; p = p->parentWidget()) ++depth;
  CrawlEntry* outer = current_;
  current_ = &entry;
  bool toggled = false;
  {
    DialogScript script(*this, answer, entry);
    Trigger(item);
    toggled = (item.Action && item.Action->isCheckable()) || (item.Reached && item.Reached->isCheckable());
    Settle(4000);
    if (!rowTarget_.empty()) {
      entry.Effects.push_back("the row's pop-up menu did not show it");
      rowTarget_.clear();
    }
    script.Stop();
    asked = script.Asked;
  }
  current_ = outer;
  if (aborted_) return false;
  const Snapshot after = Take(setup_.ProjectFolder);
  const char* pass = answer == Answer::Accept ? "(answered OK) " : "";
  // Inside the walk of a modal dialog, that dialog is the window that must take input.
  QWidget* host = main_;
  for (QWidget* w : walking_)
    if (w && w->isModal() && w->isVisible()) host = w;
  if (QWidget* m = QApplication::activeModalWidget(); m && m != host) {
    entry.Faults.push_back(std::string(pass) + "a modal window \"" + WindowName(m) + "\" is left open");
    m->hide();
  }
  if (QWidget* p = QApplication::activePopupWidget()) {
    entry.Faults.push_back(std::string(pass) + "a pop-up is left open");
    p->close();
  }
  // A dialog of work still running may show during the look; once answered, the look is
  // made again.
  bool takes = !host || !host->isVisible();
  for (int look = 0; look < 3 && !takes; ++look) {
    const int answered = answers_;
    takes = TakesInput(host);
    if (answers_ == answered) break;
  }
  FlushLate(entry);
  if (!takes)
    entry.Faults.push_back(std::string(pass) + (host == main_ ? "the main window" : "\"" + WindowName(host) + "\"") +
                           " does not take a click within a second");
  for (std::string& d : Differences(before, after)) entry.Effects.push_back(pass + d);
  for (const QPointer<QWidget>& w : before.Windows)
    if (w && !w->isVisible()) entry.Effects.push_back(std::string(pass) + "window closed: " + WindowName(w));
  std::vector<QWidget*> fresh;
  for (const QPointer<QWidget>& w : after.Windows) {
    bool had = false;
    for (const QPointer<QWidget>& b : before.Windows) had = had || b == w;
    if (!had && w) fresh.push_back(w);
  }
  // The window the user acted in stays in front of the windows it was in front of (the
  // crawl raised it before the press); the windows the item opened may lie over it.
  if (desktop_ && window != main_ && window->isVisible()) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
    for (QWidget* over : WindowsOver(window))
      if (!KeptBy(over, window) && std::find(fresh.begin(), fresh.end(), over) == fresh.end() &&
          !over->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        entry.Faults.push_back(std::string(pass) + "\"" + WindowName(window) + "\" falls behind \"" +
                               WindowName(over) + "\"");
  }
  // The program's floating windows that were up before the press: a window it opened must
  // not cover them where the screen has room.
  std::vector<QPointer<QWidget>> up;
  for (const QPointer<QWidget>& b : before.Windows)
    if (b && IsFloating(b, main_)) up.push_back(b);
  for (QWidget* w : fresh) {
    QPointer<QWidget> guard(w);
    const std::string name = WindowName(w);
    entry.Effects.push_back(std::string(pass) + "window shown: " + name);
    CheckOpened(w, entry, pass);
    if (guard) CheckBesideMain(guard, {window, &item, answer, up}, entry, pass);
    if (!guard) continue;
    const std::string key = WindowKey(w);
    if (depth < setup_.MaxDepth && !walkedWindows_.count(key)) {
      // The window's own items come in the report after this one.
      CrawlEntry mine = entry;
      WalkWindow(w, name, depth + 1);
      entry = mine;
    }
    if (guard && guard->isVisible()) CloseWindow(guard, name, entry);
  }
  CheckGridTexts(entry, pass);
  (void)effectsBefore;
  if (!asked && fresh.empty() && !toggled && !aborted_) last_ = std::make_unique<Snapshot>(after);
  // A switch is switched back, so the items after it meet the window as it was.
  if (toggled && !aborted_) {
    CrawlEntry back;
    DialogScript script(*this, Answer::Cancel, back);
    (item.Action ? item.Action : item.Reached)->trigger();
    Settle(2000);
    script.Stop();
    for (const std::string& f : back.Faults) entry.Faults.push_back("switching back: " + f);
  }
  return !aborted_;
}

void Crawl::Trigger(const Item& item) {
  if (item.Action) {
    item.Action->trigger();
  } else if (item.Button) {
    QTest::mouseClick(item.Button, Qt::LeftButton);
  } else if (QAbstractItemView* v = item.Rows; v && !RowSpot(v).isNull()) {
    rowTarget_ = item.MenuPath;
    RightClick(v, RowSpot(v));
  }
}

void Crawl::CloseWindow(QWidget* w, const std::string& name, CrawlEntry& entry) {
  QPointer<QWidget> guard(w);
  last_.reset();
  for (Answer a : {Answer::Cancel, Answer::Accept}) {
    if (!guard || !guard->isVisible()) return;
    CrawlEntry closing;
    {
      DialogScript script(*this, a, closing);
      guard->close();
      Settle(2000);
      script.Stop();
    }
    for (const std::string& f : closing.Faults) entry.Faults.push_back("closing " + name + ": " + f);
  }
  if (guard && guard->isVisible()) {
    entry.Faults.push_back("window \"" + name + "\" does not close through its close box");
    guard->hide();
  }
}

std::string Crawl::AnswerFileDialog(QWidget* w, Answer answer) {
  auto* fd = static_cast<QFileDialog*>(w);
  const std::string title = S(fd->windowTitle());
  if (answer == Answer::Cancel) {
    fd->reject();
    return "file dialog \"" + title + "\" cancelled";
  }
  std::error_code ec;
  // A file is chosen as a user types its whole path into the dialog's name box.
  auto type = [fd](const fs::path& file) {
    const QString path = QString::fromStdString(file.string());
    if (auto* box = fd->findChild<QLineEdit*>("fileNameEdit")) box->setText(path);
    else fd->selectFile(path);
  };
  if (fd->fileMode() == QFileDialog::Directory) {
    fs::create_directories(setup_.SaveFolder, ec);
    fd->setDirectory(QString::fromStdString(setup_.SaveFolder.string()));
    type(setup_.SaveFolder);
    static_cast<QDialog*>(fd)->accept();
    return "folder dialog \"" + title + "\" answered " + setup_.SaveFolder.filename().string();
  }
  QStringList patterns;
  QStringList filters = fd->nameFilters();
  filters.removeAll(fd->selectedNameFilter());
  filters.prepend(fd->selectedNameFilter());
  for (const QString& f : filters) {
    const QRegularExpression inParens(R"(\(([^)]*)\))");
    const auto m = inParens.match(f);
    for (const QString& p : (m.hasMatch() ? m.captured(1) : f).split(' ', Qt::SkipEmptyParts)) patterns << p;
  }
  if (patterns.isEmpty()) patterns << "*";
  if (fd->acceptMode() == QFileDialog::AcceptSave) {
    QString ext;
    for (const QString& p : patterns)
      if (p.startsWith("*.") && p.size() > 2 && p.indexOf('*', 1) < 0) {
        ext = p.mid(1);
        break;
      }
    if (ext.isEmpty()) ext = fd->defaultSuffix().isEmpty() ? QString(".txt") : "." + fd->defaultSuffix();
    fs::create_directories(setup_.SaveFolder, ec);
    const fs::path file = setup_.SaveFolder / ("crawl" + std::to_string(++saved_) + S(ext));
    type(file);
    static_cast<QDialog*>(fd)->accept();
    return "save dialog \"" + title + "\" answered " + file.filename().string();
  }
  std::vector<fs::path> candidates;
  for (auto it = fs::recursive_directory_iterator(setup_.ProjectFolder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) candidates.push_back(it->path());
  std::sort(candidates.begin(), candidates.end());
  for (const QString& p : patterns) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                QRegularExpression::CaseInsensitiveOption);
    for (const fs::path& c : candidates) {
      if (!re.match(QString::fromStdString(c.filename().string())).hasMatch()) continue;
      type(c);
      static_cast<QDialog*>(fd)->accept();
      if (fd->isVisible()) continue;  // refused: try the next
      return "open dialog \"" + title + "\" answered " + fs::relative(c, setup_.ProjectFolder, ec).string();
    }
  }
  fd->reject();
  return "open dialog \"" + title + "\": no fixture file fits " + S(patterns.join(' ')) + ", cancelled";
}

std::string Crawl::AnswerTop(Answer answer, CrawlEntry& entry) {
  if (QWidget* p = QApplication::activePopupWidget()) {
    auto* menu = qobject_cast<QMenu*>(p);
    if (menu) ++popups_;
    if (menu && probing_) {
      // The menu a row shows is read, sub-menus too, and closed again.
      std::function<void(QMenu*, std::vector<std::string>, bool, bool)> read = [&](QMenu* m, std::vector<std::string> at,
                                                                                  bool shown, bool on) {
        for (QAction* a : m->actions()) {
          if (a->isSeparator()) continue;
          std::vector<std::string> path = at;
          path.push_back(Caption(a->text()));
          if (a->menu()) read(a->menu(), path, shown && a->isVisible(), on && a->isEnabled());
          else probed_.push_back({path, shown && a->isVisible(), on && a->isEnabled(), a});
        }
      };
      read(menu, {}, true, true);
      probing_ = false;
      menu->close();
      return "pop-up";
    }
    if (menu && !rowTarget_.empty()) {
      // The item is chosen as a user chooses it: highlighted, sub-menus opened by the
      // right arrow key, and taken by Return.
      const std::vector<std::string> path = std::move(rowTarget_);
      rowTarget_.clear();
      QMenu* at = menu;
      for (std::size_t i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : at->actions())
          if (!a->isSeparator() && a->isVisible() && Caption(a->text()) == path[i]) found = a;
        if (!found || !found->isEnabled()) {
          entry.Effects.push_back("the row's pop-up menu did not offer it");
          menu->close();
          break;
        }
        at->setActiveAction(found);
        if (i + 1 == path.size()) {
          QTest::keyClick(at, Qt::Key_Return);
          break;
        }
        QTest::keyClick(at, Qt::Key_Right);
        if (!found->menu() || !found->menu()->isVisible()) {
          entry.Effects.push_back("the row's pop-up sub-menu did not open");
          menu->close();
          break;
        }
        at = found->menu();
      }
      return "pop-up";
    }
    p->close();
    return "pop-up";
  }
  QWidget* m = QApplication::activeModalWidget();
  if (!m || !m->isVisible()) return {};
  if (qobject_cast<QProgressDialog*>(m)) return {};
  // A dialog whose own items are being tried stays open until its walk ends.
  if (std::find(walking_.begin(), walking_.end(), m) != walking_.end()) return {};  // work under way: it ends by itself
  const bool ok = answer == Answer::Accept;
  const std::string title = WindowName(m);
  std::string seen;
  // A dialog is looked at once as it opens (a dialog of the program's own is answered in
  // several tries).
  if (desktop_ && !tries_.count(m)) {
    QPointer<QWidget> guard(m);
    CheckOpened(m, entry, "");
    if (!guard || !guard->isVisible() || guard != QApplication::activeModalWidget()) return {};
  }
  if (auto* mb = qobject_cast<QMessageBox*>(m)) {
    seen = "message \"" + Shorten(S(mb->text())) + "\"";
    QAbstractButton* b = nullptr;
    for (QAbstractButton* x : mb->buttons()) {
      const auto role = mb->buttonRole(x);
      if (ok ? (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole)
             : (role == QMessageBox::RejectRole || role == QMessageBox::NoRole)) {
        b = x;
        break;
      }
    }
    if (!b) b = ok ? mb->defaultButton() : mb->escapeButton();
    if (!b && !mb->buttons().isEmpty()) b = mb->buttons().first();
    if (b) b->click();
    else mb->close();
  } else if (qobject_cast<QFileDialog*>(m)) {
    seen = AnswerFileDialog(m, answer);
  } else if (auto* in = qobject_cast<QInputDialog*>(m)) {
    seen = "input box \"" + Shorten(S(in->labelText())) + "\"";
    if (ok) {
      if (in->inputMode() == QInputDialog::TextInput && in->textValue().isEmpty()) in->setTextValue("1");
      in->accept();
    } else {
      in->reject();
    }
  } else if (auto* pd = qobject_cast<QPrintDialog*>(m)) {
    seen = "print dialog";
    if (ok) {
      std::error_code ec;
      fs::create_directories(setup_.SaveFolder, ec);
      const fs::path pdf = setup_.SaveFolder / ("print" + std::to_string(++saved_) + ".pdf");
      pd->printer()->setOutputFormat(QPrinter::PdfFormat);
      pd->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
      pd->accept();
      pd->printer()->setOutputFormat(QPrinter::PdfFormat);
      pd->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
    } else {
      pd->reject();
    }
  } else if (auto* pp = qobject_cast<QPrintPreviewDialog*>(m)) {
    seen = "print preview";
    pp->reject();
  } else {
    // A dialog of the program's own: walked once like a window, then closed the way a user
    // closes it (Escape or its Cancel button; OK or Return for the accepting answer; the close box).
    for (auto it = tries_.begin(); it != tries_.end();) it = it->second.Dialog ? std::next(it) : tries_.erase(it);
    QPointer<QWidget> guard(m);
    // The entry is looked up again after anything that runs events: hiding the dialog ends it.
    auto entryOf = [this, m]() -> Tries& {
      Tries& t = tries_[m];
      if (!t.Dialog) {
        m->installEventFilter(this);  // a dialog hidden again is met afresh
        t.Dialog = m;
        t.Clock.start();
      }
      return t;
    };
    const std::string key = WindowKey(m);
    if (entryOf().Count == 0) {
      seen = "dialog shown \"" + title + "\"";
      int depth = 0;
      for (QWidget* p = m; p && p != main_; p = p->parentWidget()) ++depth;
      if (!walkedWindows_.count(key) && depth <= setup_.MaxDepth) {
        CrawlEntry mine = entry;
        WalkWindow(m, title, std::max(depth, 1));
        entry = mine;
        // The time allowed to close it starts once its walk is done.
        if (guard && m->isVisible()) entryOf().Clock.restart();
      }
      if (!guard || !m->isVisible()) {
        entry.Effects.push_back(seen);
        return seen;
      }
    } else {
      seen = "dialog \"" + title + "\"";
    }
    Tries& t = entryOf();
    const int count = ++t.Count;
    const bool late = t.Clock.elapsed() > 1000;
    if (late) {
      entry.Faults.push_back("dialog \"" + title + "\" does not close by Escape, Cancel, OK or its close box");
      m->hide();
    } else if (count % 3 == 1) {
      if (QAbstractButton* b = ButtonWithRole(m, ok)) b->click();
      else QTest::keyClick(m, ok ? Qt::Key_Return : Qt::Key_Escape);
    } else if (count % 3 == 2) {
      QTest::keyClick(m, Qt::Key_Escape);
    } else {
      m->close();
    }
    if (count > 1) return seen;  // only the first sight is an effect
  }
  if (!seen.empty()) entry.Effects.push_back(seen);
  return seen;
}

bool Crawl::TakesInput(QWidget* window, int waitMs) {
  Stopwatch sw(g_probeMs);
  if (!window || !window->isVisible() || !window->windowHandle()) return false;
  ClickProbe probe(window);
  QWidget* target = window;
  if (auto* bar = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible())
    target = bar;
  const QPoint at = target->mapTo(window, QPoint(target->width() / 2, target->height() / 2));
  QPointer<QWidget> w(window);
  QTimer::singleShot(0, window, [w, at] {
    if (w && w->windowHandle()) QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
  });
  QElapsedTimer clock;
  clock.start();
  while (!probe.Reached && clock.elapsed() < waitMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return probe.Reached;
}

std::vector<std::string> Crawl::Faults() const {
  std::vector<std::string> out;
  for (const CrawlEntry& e : entries_)
    if (!e.KnownFault)
      for (const std::string& f : e.Faults)
        if (!KnownLook(f)) out.push_back(e.Path + ": " + f);
  return out;
}

int Crawl::Tried() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const CrawlEntry& e) { return e.Tried; }));
}

int Crawl::WithEffect() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const CrawlEntry& e) { return e.Tried && !e.Effects.empty(); }));
}

std::string Crawl::Report(const std::string& title) const {
  std::ostringstream out;
  const int tried = Tried(), effect = WithEffect();
  out << "(the crawl's own time: looks at the windows " << g_takeMs << " ms, of which pictures " << g_pictureMs
      << " ms; waiting for the program to be idle " << g_settleMs << " ms; input probes " << g_probeMs << " ms)\n";
  out << "=== Crawl of " << title << ": " << entries_.size() << " items, " << tried << " tried, " << effect
      << " with a visible effect, " << (tried - effect) << " without ===\n";
  for (const CrawlEntry& e : entries_) {
    if (!e.Tried) continue;
    out << (e.Effects.empty() ? "  [nothing] " : "  [seen]    ") << e.Path << "  (" << e.Ms << " ms)\n";
    std::set<std::string> shown;
    int n = 0;
    for (const std::string& f : e.Effects) {
      if (!shown.insert(f).second) continue;
      if (++n > 6) {
        out << "              ... and more\n";
        break;
      }
      out << "              " << Shorten(f, 110) << "\n";
    }
    for (const std::string& f : e.Faults)
      out << (e.KnownFault || KnownLook(f) ? "   known:   " : "   FAULT:   ") << f << "\n";
  }
  out << "--- Items with no visible effect:\n";
  for (const CrawlEntry& e : entries_)
    if (e.Tried && e.Effects.empty()) out << "  " << e.Path << "\n";
  out << "--- Items not tried:\n";
  for (const CrawlEntry& e : entries_)
    if (!e.Tried) out << "  " << e.Path << " (" << e.NotTried << ")\n";
  const auto faults = Faults();
  out << "--- Faults: " << faults.size() << "\n";
  for (const std::string& f : faults) out << "  " << f << "\n";
  for (const auto& [path, why] : setup_.Known) out << "  known, mended by a pending change: " << path << ": " << why << "\n";
  for (const auto& [names, why] : setup_.KnownLooks)
    out << "  known, mended by a pending change: windows naming " << names << ": " << why << "\n";
  return out.str();
}

std::vector<std::string> Crawl::CutCellTexts(QWidget* window) {
  std::vector<std::string> out;
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
    if (v->window() == window && v->isVisibleTo(window))
      if (std::string cut = CutCells(v); !cut.empty()) out.push_back(std::move(cut));
  return out;
}

namespace {

// Runs events for `ms` milliseconds.
void WaitMs(int ms);

// The program's windows in the window manager's stacking order, bottom first, by name.
std::string StackText() {
  std::string out;
  for (QWidget* w : StackedWindows()) out += (out.empty() ? "\"" : " < \"") + WindowName(w) + "\"";
  return out;
}

}  // namespace

std::vector<std::string> Crawl::OpeningFaults(QWidget* shown) {
  std::vector<std::string> out;
  const QPointer<QWidget> window(shown);
  if (!window || !OnDesktop()) return out;
  const std::string name = "\"" + WindowName(window) + "\"";
  if (!WaitUntilManaged(window)) {
    // A window that closed itself meanwhile is not looked at.
    if (window && window->isVisible()) out.push_back(name + " is not shown by the window manager");
    return out;
  }
  // A modal window blocks all others, so nothing may lie over it. Over a window that is not
  // modal only windows that stay on top may lie (they float above every window by design),
  // unless it stays on top itself: one opened from such a window stands above it.
  // The window manager restacks within a moment of the program's requests (the window that
  // opens it raised, then the dialog over it): the stacking is judged once it has had that.
  auto under = [&] {
    std::vector<QWidget*> found;
    for (QWidget* over : WindowsOver(window)) {
      if (KeptBy(over, window)) continue;  // a window it opened itself
      if (!window->isModal() && KeptOnTop(over) && !KeptOnTop(window)) continue;
      found.push_back(over);
    }
    return found;
  };
  std::vector<QWidget*> found = under();
  QElapsedTimer clock;
  clock.start();
  while (!found.empty() && clock.elapsed() < 1000) {
    WaitMs(20);
    if (!window) return out;
    found = under();
  }
  for (QWidget* over : found)
    out.push_back(name + " opens under \"" + WindowName(over) + "\" (stacked, bottom first: " + StackText() + ")");
  // A click is given the time a busy program takes to come back to its events. The first
  // may only end a mouse action still under way (the right press that opened a row's menu,
  // whose item opened this window, is released after it): the user's second must reach it.
  if (!TakesInput(window, 3000) && !TakesInput(window, 3000)) {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* popup = QApplication::activePopupWidget();
    out.push_back(name + " does not take a click" +
                  (modal && modal != window ? " (the modal window \"" + WindowName(modal) + "\" holds the program)"
                   : popup                  ? " (the pop-up \"" + WindowName(popup) + "\" holds the mouse)"
                   : !window                ? " (it closed)"
                   : !window->isVisible()   ? " (it hid)"
                                            : std::string()));
  }
  if (window && !IsStandardDialog(window)) {
    for (const std::string& f : LayoutFaults(window)) out.push_back(name + ": " + f);
    for (const std::string& f : CutCellTexts(window)) out.push_back(name + ": " + f);
  }
  return out;
}

void Crawl::CheckOpened(QWidget* shown, CrawlEntry& entry, const std::string& pass) {
  if (!desktop_) return;
  const QPointer<QWidget> window(shown);
  for (const std::string& f : OpeningFaults(window)) entry.Faults.push_back(pass + f);
  if (!window) return;
  // Its grids were looked at as it opened: later looks report what items change in them.
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
    if (v->window() != window) continue;
    gridLooks_[v] = {v, ModelText(v) + " in " + SizeText(v->viewport()->size())};
    if (!CutCells(v).empty()) cutReported_.insert(WindowName(window) + " / " + GridName(v));
  }
}

namespace {

// The main window's menus and tool bars as they stand on the screen, each with its kind.
std::vector<std::pair<QRect, std::string>> CommandBarsOf(QWidget* main) {
  std::vector<std::pair<QRect, std::string>> out;
  auto add = [&](QWidget* bar, const char* kind) {
    if (bar && bar->isVisible() && bar->window() == main)
      out.emplace_back(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()), kind);
  };
  if (auto* m = qobject_cast<QMainWindow*>(main)) add(m->menuWidget(), "menus");
  for (QMenuBar* b : main->findChildren<QMenuBar*>()) add(b, "menus");
  for (QToolBar* b : main->findChildren<QToolBar*>()) add(b, "tool bar");
  return out;
}

void WaitMs(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

namespace {

std::string RectText(const QRect& r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

// Whether a window whose border is `frame` big finds a place whole on `area` that meets none
// of `others`: the screen has room for it beside them.
bool RoomBeside(QSize frame, const QRect& area, const std::vector<QRect>& others) {
  constexpr int kStep = 8;
  for (int y = area.top(); y + frame.height() <= area.bottom() + 1; y += kStep)
    for (int x = area.left(); x + frame.width() <= area.right() + 1; x += kStep) {
      const QRect at(QPoint(x, y), frame);
      if (std::none_of(others.begin(), others.end(), [&](const QRect& o) { return o.intersects(at); })) return true;
    }
  return false;
}

}  // namespace

namespace {

// The windows kept on top that lie over the window's title bar, one line each.
std::vector<std::string> TitleBarFaults(QWidget* window) {
  std::vector<std::string> out;
  for (QWidget* over : KeptOnTopOverTitleBar(window))
    if (!KeptBy(over, window))  // its own windows (an entry window) may stand over it
      out.push_back("with its title bar under \"" + WindowName(over) + "\", which is kept on top (its title bar at " +
                  RectText(TitleBarOnScreen(window)) + ", that window at " + RectText(over->frameGeometry()) + ")");
  return out;
}

}  // namespace

void Crawl::CheckBesideMain(QWidget* shown, const Opening& opening, CrawlEntry& entry, const std::string& pass) {
  const QPointer<QWidget> window(shown);
  QWidget* main = main_;
  if (!desktop_ || !main || !window || window == main || window->isModal() || !window->isVisible() ||
      IsStandardDialog(window) || !main->isVisible() || main->isMinimized())
    return;
  const std::string name = "\"" + WindowName(window) + "\"";
  if (!WaitUntilManaged(window)) return;
  const QRect frame = window->frameGeometry();
  const QRect area = window->screen() ? window->screen()->availableGeometry() : QRect();
  if (area.isValid() && !area.contains(frame))
    entry.Faults.push_back(pass + name + " opens partly off the screen (its border at " + RectText(frame) +
                           ", the screen's free area " + RectText(area) + ")");
  for (const std::string& f : TitleBarFaults(window)) entry.Faults.push_back(pass + name + " opens " + f);
  const std::vector<std::pair<QRect, std::string>> bars = CommandBarsOf(main);
  for (const auto& [bar, kind] : bars)
    if (frame.intersects(bar)) {
      entry.Faults.push_back(pass + name + " opens over the main window's " + kind + " (its border at " +
                             RectText(frame) + ", the bar at " + RectText(bar) + ")");
      break;
    }
  // The program's floating windows that were up stay in sight where the screen has room.
  {
    std::vector<QRect> taken;
    for (const auto& [bar, kind] : bars) taken.push_back(bar);
    for (const QPointer<QWidget>& o : opening.Up)
      if (o && o != window && IsFloating(o, main) && !KeptBy(o, window)) taken.push_back(o->frameGeometry());
    const QRect area = window->screen() ? window->screen()->availableGeometry() : QRect();
    for (const QPointer<QWidget>& o : opening.Up)
      if (o && o != window && IsFloating(o, main) && !KeptBy(o, window) && frame.intersects(o->frameGeometry()) &&
          RoomBeside(frame.size(), area, taken))
        entry.Faults.push_back(pass + name + " opens over \"" + WindowName(o) + "\" (its border at " + RectText(frame) +
                               ", that window at " + RectText(o->frameGeometry()) + ") though the screen has room beside it");
  }
  // Stacking, minimising and bringing back are the window's own, whatever item shows it:
  // looked at once.
  if (!keptAbove_.insert(WindowName(window)).second) return;
  // The user works in the window, then clicks the main window: the window manager raises the
  // main window and gives it the focus. The focus moving over tells that the manager has
  // taken the click up, restacking included; a window that would not take the focus tells
  // nothing, and the manager's stacking is watched for the change a moment instead.
  last_.reset();  // the windows' looks change with the focus
  const bool focused = ClickToFront(window, 1000);
  if (!window) return;
  // A click on it brings it in front of every window that is not kept on top.
  {
    QElapsedTimer clock;
    clock.start();
    std::vector<QWidget*> over;
    do {
      if (clock.elapsed() > 0) WaitMs(20);
      if (!window) return;
      over = PlainWindowsOver(window);
      // The window's own windows (its entry window) stand over it by right.
      over.erase(std::remove_if(over.begin(), over.end(), [&](QWidget* o) { return KeptBy(o, window); }), over.end());
    } while (!over.empty() && clock.elapsed() < 1000);
    for (QWidget* o : over)
      entry.Faults.push_back(pass + name + " stays under \"" + WindowName(o) + "\" after a click on it (stacked, bottom first: " +
                             StackText() + ")");
  }
  const std::vector<QWidget*> stackedBefore = StackedWindows();
  ClickToFront(main);
  QElapsedTimer clock;
  clock.start();
  if (!focused) {
    while (window && StackedWindows() == stackedBefore && clock.elapsed() < 1000) WaitMs(20);
    if (!window) return;
  }
  // The window manager restacks as it raises: a window it keeps above comes out above within
  // a moment, however busy the machine.
  clock.restart();
  while (window && window->isVisible() && !StackedAbove(window, main) && clock.elapsed() < 1000) WaitMs(20);
  if (!window) return;
  if (window->isVisible() && !StackedAbove(window, main))
    entry.Faults.push_back(pass + name + " falls behind the main window after a click on the main window");
  // Minimised as its title bar's button does (a window without a border has none): the main
  // window stays up.
  if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  // The user moves it and makes it larger first, to a place where it may stand.
  if (!PlacedByWhoeverShowsIt(window) && !MoveAsTheUserDoes(window)) {
    if (!window) return;
    entry.Faults.push_back(pass + name + " does not stay where the user moved it (at " +
                           RectText(window->frameGeometry()) + ")");
  }
  if (!window) return;
  const QRect left = window->frameGeometry();
  if (!MinimiseByItsButton(window)) {
    if (window && window->isVisible()) entry.Faults.push_back(pass + name + " cannot be minimised");
  } else {
    // A main window taken down with it goes within a moment.
    WaitMs(300);
    if (HeldMinimised(main) || main->isMinimized() || !main->isVisible())
      entry.Faults.push_back(pass + name + " takes the main window with it when minimised");
    if (main->isMinimized() || HeldMinimised(main)) {
      main->showNormal();
      WaitUntilManaged(main);
    }
    // Its command, used again while the window lies minimised, brings it back as it was
    // left: on the screen, where it stood. A switch would only be switched back.
    const QAction* command = opening.Pressed->Action ? opening.Pressed->Action.data() : opening.Pressed->Reached.data();
    if (opening.From && opening.From->isVisible() && !(command && command->isCheckable())) {
      std::vector<QPointer<QWidget>> upNow;
      for (QWidget* w : VisibleWindows()) upNow.emplace_back(w);
      Activate(opening.From);
      CrawlEntry again;
      {
        DialogScript script(*this, opening.Given, again);
        Trigger(*opening.Pressed);
        Settle(4000);
        script.Stop();
      }
      for (const std::string& f : again.Faults) entry.Faults.push_back(pass + "used again: " + f);
      // The program is idle once it has asked; the window manager takes the window off the
      // minimised ones within a moment of that, later on a busy machine.
      auto restored = [&] { return window && window->isVisible() && !window->isMinimized() && !HeldMinimised(window); };
      QElapsedTimer clock;
      clock.start();
      while (!restored() && window && window->isVisible() && clock.elapsed() < 10000) WaitMs(20);
      const bool back = restored() && WaitUntilManaged(window);
      if (!window) {
      } else if (!back) {
        entry.Faults.push_back(pass + name + " stays minimised when its command is used again");
      } else if (window->frameGeometry() != left && !PlacedByWhoeverShowsIt(window)) {
        entry.Faults.push_back(pass + name + " comes back by its command at " + RectText(window->frameGeometry()) +
                               ", not where the user left it (" + RectText(left) + ")");
      }
      // Windows the command opened besides go, so the crawl goes on as it was.
      for (QWidget* w : VisibleWindows())
        if (w != window && std::none_of(upNow.begin(), upNow.end(), [w](const QPointer<QWidget>& u) { return u == w; }))
          CloseWindow(w, WindowName(w), entry);
      last_.reset();
    }
  }
  if (main->isMinimized()) main->showNormal();
  if (window && window->isVisible() && window->isMinimized()) {
    window->showNormal();
    WaitUntilManaged(window);
  }
}

void Crawl::CheckGridTexts(CrawlEntry& entry, const std::string& pass) {
  if (!desktop_) return;
  for (QWidget* window : VisibleWindows()) {
    if (IsStandardDialog(window)) continue;
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
      if (v->window() != window || !v->isVisibleTo(window)) continue;
      const std::string look = ModelText(v) + " in " + SizeText(v->viewport()->size());
      auto& seen = gridLooks_[v];
      if (seen.first == v && seen.second == look) continue;
      seen = {v, look};
      const std::string key = WindowName(window) + " / " + GridName(v);
      if (cutReported_.count(key)) continue;
      if (std::string cut = CutCells(v); !cut.empty()) {
        cutReported_.insert(key);
        entry.Faults.push_back(pass + "\"" + WindowName(window) + "\": " + cut);
      }
    }
  }
}

void Crawl::Activate(QWidget* window) {
  if (!desktop_ || !window || !window->isVisible() || QApplication::activeWindow() == window) return;
  last_.reset();  // the window's look changes with it
  ClickToFront(window, 500);
}

}  // namespace qvr::testing
