#pragma once
// The windows of multi-page sets: the page view "Multiple" (the pages of the set with the
// number of files each has collected, the page offered for a move, the split "Join by ID"
// button) and the "Join By ID" window. Thin views: the main window runs their commands
// (extractor/main_window_multipage.cpp) over the plain rules of multipage.h and
// join_by_id.h. The page view was formerly TPageNumberView, the join window formerly TAutoJoin.
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "extractor/join_by_id.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabBar;
class QTableWidget;

namespace qvr {

// A button whose press reports where along its width it was pressed.
class SplitPressButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;
  // x of the press and the button's width; a key press or click() reports x = 0.
  std::function<void(int x, int width)> Pressed;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class MultiPageView : public QWidget {
  Q_OBJECT
 public:
  explicit MultiPageView(QWidget* parent = nullptr);

  // The check list of page entries ("0=2", "1=3", ...).
  QListWidget* PageList = nullptr;
  QCheckBox* InvertBox = nullptr;  // inverts the checks of every entry but the first
  QCheckBox* OfferMoveBox = nullptr;    // "Get ": offer a move after a sheet is read again
  QLineEdit* TargetPageEdit = nullptr;      // the page to move the selected sheet to
  QPushButton* MoveButton = nullptr;   // "Move"
  SplitPressButton* JoinButton = nullptr;  // "Join by ID"

  // The template and page the view stands on.
  std::string CurrentTemplate;
  std::string CurrentPage;

  // The entries as shown; replaces them (all checks cleared) only when they differ.
  // Returns whether they were replaced.
  bool SetEntries(const std::vector<std::string>& entries);
  std::vector<std::string> EntryTexts() const;
  std::vector<CheckedEntry> Entries() const;
  void SetChecked(int row, bool checked);
  // Empties the page list.
  void ClearEntries();
  // Selects the entry of a page without running PageChosen; false when it has none.
  bool SelectPage(const std::string& page);
  // The selected entry's text, empty when none is selected.
  std::string SelectedEntry() const;
  void InvertChecks();

  // What the main window does on a click on an entry, on "Move", and on the join button
  // (true: run the join; false: show the last one).
  std::function<void()> PageChosen;
  std::function<void()> MoveRequested;
  std::function<void(bool runJoin)> JoinRequested;
};

// Draws the join grid: row 0 as one band per page block with its page number, the first
// column of each block in red below it.
class JoinBandDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

class JoinByIdWindow : public QWidget {
  Q_OBJECT
 public:
  explicit JoinByIdWindow(QWidget* parent = nullptr);

  QTableWidget* JoinGrid = nullptr;
  QTabBar* PageTabs = nullptr;
  QMenu* GridMenu = nullptr;

  // Shows a join.
  void ShowTable(const JoinTable& table);
  const JoinTable& Table() const { return table_; }
  // The grid's cells as they are shown.
  std::vector<std::vector<std::string>> GridCells() const;
  // Scrolls the grid so that tab i's page block starts at the left.
  void ScrollToPage(int index);
  // A press on a cell: a non-empty cell of an "id" column asks for its sheet.
  void GridPressed(int row, int col);
  // How wide a column of the grid must be to show the text whole, for fitting the columns.
  int CellWidth(const std::string& text) const;

  std::function<void(const JoinJump&)> Jump;
  std::function<void()> PrintRequested;  // "Print"
  std::function<void()> WorkbookRequested;  // "Send2 MSexcel"

 private:
  JoinTable table_;
};

}  // namespace qvr
