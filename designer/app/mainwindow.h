#pragma once
// The designer's main window TForm1: the page canvas, the menus and tool bars, the layer
// list and the status bar, over the plain DesignerState. Windows of later commands dock into
// Panel2 (properties) and Panel3 (preview).
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

#include "designer/app/designerstate.h"
#include "designer/render/renderer.h"

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;

namespace qvr {

class TForm1;

// The design canvas (Panel10): the page bitmap with every shown object on it.
class TCanvasPanel : public QWidget {
 public:
  explicit TCanvasPanel(TForm1& form);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TForm1& form_;
};

// The About box.
class TAboutBox;
// The developer trace window: lines appended while tracing is switched on.
class Tseen;

class TForm1 : public QMainWindow {
 public:
  // designerFolder: where lastwork.txt and the history file live; programFolder: where
  // the extractor is looked for; applicationTitle: the program file name without folder
  // and extension.
  TForm1(std::filesystem::path designerFolder, std::filesystem::path programFolder,
         std::string applicationTitle, QWidget* parent = nullptr);
  ~TForm1() override;

  DesignerState State;
  TmyGambar myGambar;

  // The page bitmap (imdasar) as last drawn.
  QImage imdasar;

  // Handlers, named as the design names them.
  void FormCreate();
  void FormActivate();
  void ExecuteqvrX1Click();
  void Exit1Click();
  void ComboBox1CloseUp();
  void ApplyZoom();
  void DrawPageGrid();
  void EnableDesignCommands(bool on);
  void ResetCaption();
  void RefreshLayerList();
  // The renderer reads the sheet's settings as the Options window holds them.
  void SyncRenderer();
  // What runs whenever the program is idle: the status bar shows whether the design has
  // unsaved changes.
  void IdleUpdate();
  // Appends a line to the trace window when tracing is on.
  void Trace(const std::string& text);

  // Controls other windows and tests reach.
  QToolBar* ToolBar2 = nullptr;
  QToolBar* Panel7 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* PanelCombobox1 = nullptr;
  QStackedWidget* MainStack = nullptr;
  QTabWidget* PageControl1x = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* Panel3 = nullptr;
  QScrollArea* Panel12 = nullptr;
  TCanvasPanel* Panel10 = nullptr;
  QWidget* Panel6 = nullptr;
  QWidget* Panel9 = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* PanelLayer = nullptr;
  QListWidget* clLayer = nullptr;
  std::array<QLabel*, 6> sbar{};
  QAction* ExecuteqvrX1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* ToolBar1 = nullptr;
  QAction* StatusBar1 = nullptr;
  QAction* LayerBar1 = nullptr;
  QAction* About1 = nullptr;
  QAction* Fitur = nullptr;
  QAction* OMR = nullptr;
  TAboutBox* AboutBox = nullptr;
  Tseen* Seen = nullptr;

  // Asks what to do with unsaved changes, writes lastwork.txt; false when the user
  // chose to keep the window open.
  bool FormClose();

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenus();
  void BuildLayout();
  bool SaveBeforeClosing();

  std::filesystem::path programFolder_;
  QTimer* idle_ = nullptr;
  bool tracing_ = false;
  bool closing_ = false;
};

}  // namespace qvr
