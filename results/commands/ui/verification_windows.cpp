/*
 * Builds the two verification windows on one base: a window holding a button over a grid.
 * ShowCatalogue fills the grid, presses on its header row sort it through a GridSorter shared with
 * the owner, and the window is sized to its columns. The subclasses differ only in what the button
 * runs: the Kcode check over the whole grid, or the verify list of a selected column span. Results
 * and errors go out through std::function members the owner sets, and an unset one drops its
 * result.
 */
#include "results/commands/ui/verification_windows.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"
#include "engine/ui/owned_window.h"
#include "results/data/ui/gridview.h"
#include "results/commands/verification.h"

namespace qvr {

CatalogueGridWindow::CatalogueGridWindow(const char* objectName, const char* caption, const char* button,
                                         GridSorter& sorter, QWidget* parent)
    : QWidget(parent, Qt::Window), sorter_(sorter) {
  OpenAsOwnedWindow(this);
  setObjectName(objectName);
  setWindowTitle(caption);
  // The width holds only until ShowCatalogue sizes the window to its columns; the height stays
  // kOpeningHeight when the window first opens.
  resize(640, kOpeningHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  VerifyButton = new QPushButton(button, this);
  VerifyButton->setObjectName("SpeedButton1");
  layout->addWidget(VerifyButton);
  CatalogueGrid = new GridTable(this);
  CatalogueGrid->setObjectName("sgx");
  // Both Qt headers are hidden because the column names are drawn as row 0 of the grid itself.
  CatalogueGrid->verticalHeader()->hide();
  CatalogueGrid->horizontalHeader()->hide();
  CatalogueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CatalogueGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  CatalogueGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  layout->addWidget(CatalogueGrid, 1);
  // The header is row 0 of the grid: a press on it sorts.
  connect(CatalogueGrid, &QTableWidget::cellPressed, this, [this](int row, int col) {
    // A grid holding only its header row has no fixed row, so a press on it never sorts.
    if (row == 0 && grid_.FixedRows() > 0) HeaderPress(col);
  });
}

void CatalogueGridWindow::Tell(const std::string& text) const {
  if (ShowMessage) ShowMessage(text);
}

// Redraws the whole table from grid_, so every change to grid_ must be followed by this call.
void CatalogueGridWindow::Refresh() { ShowStringGrid(CatalogueGrid, grid_); }

void CatalogueGridWindow::ShowCatalogue(const StringGrid& grid) {
  grid_ = grid;
  // Fixed rows are cleared while the columns are fitted and set again afterwards. There is one
  // fixed row only when at least one sheet row follows the header.
  grid_.SetFixedRows(0);
  const QFontMetrics metrics(CatalogueGrid->font());
  // A local sorter measures with the grid's font, so the state of the shared sorter_ is left
  // untouched by fitting.
  GridSorter measure;
  measure.TextWidth = [&](std::string_view t) {
    return metrics.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<int>(t.size())));
  };
  measure.FitGridColumns(grid_, 0, grid_.ColCount() - 1);
  grid_.SetFixedRows(grid_.RowCount() > 1 ? 1 : 0);
  // Only a grid with a header row takes the remembered sort.
  if (grid_.FixedRows() > 0 && sorter_.RememberedSort) sorter_.ReapplyGridSort(grid_);
  Refresh();
  // Wide enough for every column (the image names last among them), within the screen and
  // whole on it: a window that opens opens in the middle of the screen; one already open
  // widens for a wider catalogue where it stands, moved as far as the screen needs.
  const QSize wanted(WidthShowingColumns(CatalogueGrid), kOpeningHeight);
  if (!isVisible()) {
    OpenWhole(this, wanted);
    OpenCentred(this);
  } else if (width() < wanted.width()) {
    OpenWhole(this, QSize(wanted.width(), height()));
    KeepOnScreen(this);
  }
  ShowInFront(this);
}

void CatalogueGridWindow::HeaderPress(int col) {
  if (col < 0 || col >= grid_.ColCount()) return;
  sorter_.SortGridByColumn(grid_, col);
  Refresh();
}

void CatalogueGridWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Leaving the window remembers the sort of its grid.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && sorter_.SortedGrid == &grid_)
    sorter_.RememberGridSort();
}

KcodeVerificationWindow::KcodeVerificationWindow(GridSorter& sorter, QWidget* parent)
    : CatalogueGridWindow("Tsukur", "KCode Verification", "Verify Kcode", sorter, parent) {
  connect(VerifyButton, &QPushButton::clicked, this, [this] { VerifyKcodes(); });
}

void KcodeVerificationWindow::VerifyKcodes() {
  std::string error;
  // Without a provider the answer codes are "1".
  const auto check = VerifyKcode(grid_, AnswerCodes ? AnswerCodes() : std::string("1"), error);
  if (!check) {
    Tell(error);
    return;
  }
  // Moves the cursor to the code column and keeps the current row, or row 0 when there is none.
  CatalogueGrid->setCurrentCell(std::max(0, CatalogueGrid->currentRow()), check->CodeColumn);
  if (ShowKcodeList) ShowKcodeList(check->Keys);
}

FullCatalogueVerificationWindow::FullCatalogueVerificationWindow(GridSorter& sorter, QWidget* parent)
    : CatalogueGridWindow("Tsoleh", "Full Catalog Verification", "Verify Catalog", sorter, parent) {
  connect(VerifyButton, &QPushButton::clicked, this, [this] { VerifySelection(); });
}

void FullCatalogueVerificationWindow::VerifySelection() {
  // The defaults are the current cell as a one-row span. The Selection hook overrides them;
  // otherwise the first selected range gives its left column and its rows.
  int col = CatalogueGrid->currentColumn(), top = CatalogueGrid->currentRow(), bottom = top;
  if (Selection) {
    Selection(col, top, bottom);
  } else {
    const auto ranges = CatalogueGrid->selectedRanges();
    if (!ranges.isEmpty()) {
      col = ranges.front().leftColumn();
      top = ranges.front().topRow();
      bottom = ranges.front().bottomRow();
    }
  }
  // With no current cell and nothing selected, col is -1 and nothing is verified.
  if (col < 0) return;
  std::string error;
  auto list = GridVerifyList(grid_, col, top, bottom, error);
  if (!list) {
    Tell(error);
    return;
  }
  LastVerifyList = list;
  if (ShowVerifyList) ShowVerifyList(*list, grid_.Cell(col, 0));
}

}  // namespace qvr
