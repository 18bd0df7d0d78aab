#pragma once
// The "Preview" window, formerly TmgWindow: the pages of the report with their ticks, the
// horizontal parts of a wide table, the page image, and the commands Preferences, Print,
// PrintAll, "Send2 MSexcel" and Export To (DBF, ODBC). A thin view over the report engine it is
// given.
#include <QMainWindow>

#include <functional>
#include <string>

#include "results/reports/report_engine.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace qvr {

class GridExports;

class ReportPreviewWindow : public QMainWindow {
  Q_OBJECT

 public:
  ReportPreviewWindow(ReportEngine& tmg, GridExports& xl, QWidget* parent = nullptr);
  ReportEngine& Report() { return report_; }

  // Shows a fresh layout: the page list (all ticked), the part list and page 1.
  void Refresh();
  // Draws page k (from 1) of the selected part into the page image.
  void ShowPage(int k);

  // ---- Handlers ----
  void ShowListedPage(int row);
  void TickAllPages();
  void ShowPart(int row);
  void PrintTickedPages();  // "Print": the ticked pages of the selected part
  void PrintAllParts();  // "PrintAll": the ticked pages of every part, page by page
  void SendToWorkbook();
  void ExportToDbf();
  void ExportToOdbc();
  void OpenPreferences();
  void MovePageList();  // moves the page-list panel to the other edge

  // The print dialog: true when the user chose a printer (the printer set up), false when
  // cancelled. The default shows QPrintDialog.
  std::function<bool(QPrinter&)> AskPrinter;
  // Opens the preferences window modally (set by the program).
  std::function<void()> ShowPreferences;
  void SetTableExports(ReportTableExports exports);
  // The part list's click handler is detached while PrintAll runs.
  bool PartListClickAttached() const { return partClickAttached_; }

  // Controls keep the names the handlers and tests refer to.
  QListWidget* PageList = nullptr;  // pages, checkable
  QCheckBox* AllPagesBox = nullptr;
  QListWidget* PartList = nullptr;   // parts
  QWidget* PartPanel = nullptr;
  QPushButton* PrintAllButton = nullptr;  // "PrintAll"
  QPushButton* MovePagesButton = nullptr;        // "<<<" / ">>>"
  QWidget* PagePanel = nullptr;
  QScrollArea* PageScroll = nullptr;
  QLabel* PagePicture = nullptr;
  QAction* PreferencesItem = nullptr;
  QAction* PrintItem = nullptr;
  QAction* WorkbookItem = nullptr;
  QMenu* ExportToMenu = nullptr;
  QAction* DbfItem = nullptr;
  QAction* OdbcItem = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Print(bool allParts);
  void SyncTicks();

  ReportEngine& report_;
  GridExports& gridExports_;
  ReportTableExports tableExports_;
  bool partClickAttached_ = true;
  bool filling_ = false;
  bool pagesLeft_ = true;
};

}  // namespace qvr
