// The designer window's layout: tool bars, the design and preview tabs, the canvas with its
// rulers and tracks, the side panel, the layer list and the status bar.
#include "designer/app/designer_window.h"

#include <initializer_list>
#include <tuple>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include "designer/app/small_windows.h"
#include "engine/ui/dialogs.h"

namespace qvr {

namespace {
// Turns a std::string into a QString through QString::fromStdString; used for the zoom list items
// and the ruler unit caption.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Builds every widget the window keeps a pointer to: the two tool bars, the central stack with its
// design and preview tabs, the side panel and the status bar. BuildMenus and
// KeepButtonsOffTheKeyboard both dereference these pointers (ChoiceButton, MakeBar, LayerList and
// others), so this must run before either of them.
void DesignerWindow::BuildLayout() {
  setWindowTitle("qvrE");

  MakeBar = addToolBar("ToolBar2");
  MakeBar->setObjectName("ToolBar2");
  MakeBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Each call makes an auto-raised tool button owned by MakeBar and appends it to the bar, so the
  // order of the calls below is the order on the bar. The QAction that addWidget returns is
  // dropped here, which is why the Date button's action has to be searched for further down.
  auto tool = [this](const char* name, const QString& caption) {
    auto* b = new QToolButton(MakeBar);
    b->setObjectName(name);
    b->setText(caption);
    b->setMinimumSize(50, 38);
    b->setAutoRaise(true);
    MakeBar->addWidget(b);
    return b;
  };
  NewButton = tool("tbNew", "New");
  // The tool bar button passes true to NewDesign, while the File menu's New item passes false.
  connect(NewButton, &QToolButton::clicked, this, [this] { NewDesign(true); });
  ZoomChoice = new QComboBox(MakeBar);
  ZoomChoice->setObjectName("ComboBox2");
  ZoomChoice->setEditable(true);
  // With NoInsert, typed text is never added as an item, so the list keeps exactly the
  // ZoomListItems entries and an index from activated stays an index into that list.
  ZoomChoice->setInsertPolicy(QComboBox::NoInsert);
  // A number typed is the zoom: "50" must not be completed to the first item that begins
  // with it ("5000 %").
  ZoomChoice->setCompleter(nullptr);
  for (const std::string& item : ZoomListItems()) ZoomChoice->addItem(Q(item));
  ZoomChoice->setCurrentIndex(kDefaultZoomIndex);
  ZoomChoice->setMinimumWidth(90);
  MakeBar->addWidget(ZoomChoice);
  // activated is emitted only for a choice the user makes, not for the setCurrentIndex call above,
  // so building the box does not run ZoomChosen. A pick from the list stores its index in
  // State.ZoomIndex and passes true; Return in the edit field passes the typed text with false and
  // leaves State.ZoomIndex as it was.
  connect(ZoomChoice, &QComboBox::activated, this, [this](int index) {
    State.ZoomIndex = index;
    ZoomChosen(ZoomChoice->itemText(index), true);
  });
  connect(ZoomChoice->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { ZoomChosen(ZoomChoice->currentText(), false); });
  MakeBar->addSeparator();
  ChoiceButton = tool("tbChoice", "Choice");
  BoxButton = tool("tbBox", "  Box    ");
  PictureButton = tool("tbPicture", "Picture");
  TextButton = tool("tbText", "Text");
  TitleButton = tool("tbTitle", "Title");
  DateButton = tool("tbTanggal", "Date");
  // A widget placed on a QToolBar is shown and hidden through its action, not through the widget
  // itself, so the action wrapping DateButton is found and hidden instead of the button.
  for (QAction* a : MakeBar->actions())
    if (MakeBar->widgetForAction(a) == DateButton) DateButtonAction = a;
  DateButtonAction->setVisible(false);
  // The six make buttons are checkable so that a pressed state can be shown; SetPendingTypeSub
  // sets the check on ChoiceButton.
  for (QToolButton* b : {ChoiceButton, BoxButton, PictureButton, TextButton, TitleButton, DateButton})
    b->setCheckable(true);

  DesignBar = addToolBar("Panel7");
  DesignBar->setObjectName("Panel7");
  ObjectNameButton = new QPushButton(DesignBar);
  ObjectNameButton->setObjectName("PanelCombobox1");
  ObjectNameButton->setFlat(true);
  ObjectNameButton->setMinimumWidth(300);
  // The flat button shows its text left-aligned like a field; a click on it opens the popup of the
  // 24-pixel recent list beside it (see the connection below).
  ObjectNameButton->setStyleSheet("text-align: left;");
  RecentChoice = new QComboBox(DesignBar);
  RecentChoice->setObjectName("ComboBox1");
  RecentChoice->setMinimumWidth(24);
  RecentChoice->setMaximumWidth(24);
  DesignBar->addWidget(ObjectNameButton);
  DesignBar->addWidget(RecentChoice);
  UndoPanel = new QWidget(DesignBar);
  UndoPanel->setObjectName("Panellog");
  auto* logRow = new QHBoxLayout(UndoPanel);
  logRow->setContentsMargins(0, 0, 0, 0);
  UndoRedoButton = new QPushButton("Undo-Redo", UndoPanel);
  UndoRedoButton->setObjectName("speedlog1");
  logRow->addWidget(UndoRedoButton);
  // The undo panel shows once the undo list is started afresh by New or Open.
  UndoPanelAction = DesignBar->addWidget(UndoPanel);
  // Hiding the QAction returned by addWidget is what hides the panel on the tool bar; the Log
  // button below is hidden the same way.
  UndoPanelAction->setVisible(false);
  LogButton = new QPushButton("Log", DesignBar);
  LogButton->setObjectName("LihatLog");
  LogButtonAction = DesignBar->addWidget(LogButton);
  LogButtonAction->setVisible(false);
  connect(ObjectNameButton, &QPushButton::clicked, this, [this] { RecentChoice->showPopup(); });
  // Any pick runs OpenChosenRecent; the row index itself is not passed on.
  connect(RecentChoice, &QComboBox::activated, this, [this](int) { OpenChosenRecent(); });

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  // ViewTabs is added to the stack first and StartPanel second, so ViewTabs is index 0 and is the
  // page shown until the stack is switched elsewhere.
  MainStack = new QStackedWidget(central);

  ViewTabs = new QTabWidget(MainStack);
  ViewTabs->setObjectName("PageControl1x");
  ViewTabs->setTabPosition(QTabWidget::East);
  DesignTab = new QWidget(ViewTabs);
  DesignTab->setObjectName("TabSheet1");
  auto* designLayout = new QVBoxLayout(DesignTab);
  designLayout->setContentsMargins(0, 0, 0, 0);
  // Rulers on the top and the left, the canvas, and the two scroll tracks.
  CanvasArea = new QWidget(DesignTab);
  CanvasArea->setObjectName("Panel12");
  // Three-by-three grid. Row 0 holds the unit button, the horizontal ruler and the navigator
  // button; row 1 holds the vertical ruler, the canvas and the vertical scroll column; row 2 has
  // only the horizontal scroll row, under the canvas.
  auto* grid = new QGridLayout(CanvasArea);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  RulerUnitButton = new QPushButton(Q(RulerUnit), CanvasArea);
  RulerUnitButton->setObjectName("SpeedButton1x");
  RulerUnitButton->setFixedSize(28, 20);
  connect(RulerUnitButton, &QPushButton::clicked, this, [this] { CycleRulerUnit(); });
  // The rulers, canvas and tracks are created without a parent; adding them to the grid of
  // CanvasArea reparents them to it.
  HorizontalRuler = new Ruler(*this, true);
  VerticalRuler = new Ruler(*this, false);
  NavigatorButton = new QPushButton("*", CanvasArea);
  NavigatorButton->setObjectName("Panel18");
  NavigatorButton->setFixedSize(14, 20);
  // The overview is refreshed before the navigator is shown, so it reflects the design as it is at
  // the click.
  connect(NavigatorButton, &QPushButton::clicked, this, [this] {
    Navigator->RefreshOverview();
    ShowInFront(Navigator);
  });
  CanvasView = new CanvasPanel(*this);
  VerticalTrack = new ScrollTrack(*this, true);
  HorizontalTrack = new ScrollTrack(*this, false);
  grid->addWidget(RulerUnitButton, 0, 0);
  grid->addWidget(HorizontalRuler, 0, 1);
  grid->addWidget(NavigatorButton, 0, 2);
  grid->addWidget(VerticalRuler, 1, 0);
  grid->addWidget(CanvasView, 1, 1);
  auto arrow = [this](const char* caption, const char* name) {
    auto* b = new QToolButton(CanvasArea);
    b->setObjectName(name);
    b->setText(caption);
    b->setFixedSize(14, 14);
    // Auto-repeat makes a held arrow emit clicked over and over, so holding it keeps moving the
    // thumb one step per repeat.
    b->setAutoRepeat(true);
    return b;
  };
  ScrollUpButton = arrow("^", "spvtop");
  ScrollDownButton = arrow("v", "SpvBottom");
  ScrollLeftButton = arrow("<", "SpeedButton2");
  ScrollRightButton = arrow(">", "SpeedButton1");
  auto* vertical = new QVBoxLayout;
  vertical->setSpacing(0);
  vertical->addWidget(ScrollUpButton);
  vertical->addWidget(VerticalTrack, 1);
  vertical->addWidget(ScrollDownButton);
  auto* horizontal = new QHBoxLayout;
  horizontal->setSpacing(0);
  horizontal->addWidget(ScrollLeftButton);
  horizontal->addWidget(HorizontalTrack, 1);
  horizontal->addWidget(ScrollRightButton);
  grid->addLayout(vertical, 1, 2);
  grid->addLayout(horizontal, 2, 1);
  // An arrow moves the thumb by 20 track pixels.
  for (auto [button, vertically, step] : {std::tuple{ScrollUpButton, true, -20}, std::tuple{ScrollDownButton, true, 20},
                                          std::tuple{ScrollLeftButton, false, -20},
                                          std::tuple{ScrollRightButton, false, 20}}) {
    // Structured bindings cannot be captured by a lambda in C++17, so the two values are copied
    // into plain locals first; the Top/Left/Bottom/Right menu below does the same with where.
    const bool v = vertically;
    const int by = step;
    // The new position is the current thumb position plus the step: a thumb at 100 moves to 80 for
    // Up and to 120 for Down. ApplyZoom runs after each move.
    connect(button, &QToolButton::clicked, this, [this, v, by] {
      if (v)
        ScrollVertTo(VerticalTrack->Bar.ThumbPos + by);
      else
        ScrollHorzTo(HorizontalTrack->Bar.ThumbPos + by);
      ApplyZoom();
    });
  }
  // Only row 1 and column 1 stretch, so the canvas takes all the extra space while the rulers,
  // buttons and tracks keep their own sizes.
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  designLayout->addWidget(CanvasArea);
  PreviewTab = new QWidget(ViewTabs);
  PreviewTab->setObjectName("TabSheet2");
  auto* previewLayout = new QVBoxLayout(PreviewTab);
  PreviewHost = new QWidget(PreviewTab);
  PreviewHost->setObjectName("Panel3");
  previewLayout->addWidget(PreviewHost);
  ViewTabs->addTab(DesignTab, "Design View");
  ViewTabs->addTab(PreviewTab, "Preview");
  // The tab position menu.
  ViewTabs->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built afresh on each right-click and run with exec, which blocks until it closes.
  // The click point is in ViewTabs coordinates and is mapped to global coordinates for exec;
  // choosing an entry moves the tabs to that side.
  connect(ViewTabs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    const std::pair<const char*, QTabWidget::TabPosition> places[] = {
        {"Top", QTabWidget::North}, {"Left", QTabWidget::West},
        {"Bottom", QTabWidget::South}, {"Right", QTabWidget::East}};
    for (const auto& [caption, place] : places) {
      const QTabWidget::TabPosition where = place;
      menu.addAction(caption, this, [this, where] { ViewTabs->setTabPosition(where); });
    }
    menu.exec(ViewTabs->mapToGlobal(at));
  });

  StartPanel = new QWidget(MainStack);
  StartPanel->setObjectName("Panel6");
  auto* startLayout = new QVBoxLayout(StartPanel);
  auto* image5 = new QLabel(StartPanel);
  image5->setObjectName("Image5");
  image5->setAlignment(Qt::AlignCenter);
  image5->setText("<h1>qvrE</h1>");
  startLayout->addWidget(image5);

  MainStack->addWidget(ViewTabs);
  MainStack->addWidget(StartPanel);
  row->addWidget(MainStack, 1);

  SidePanel = new QWidget(central);
  SidePanel->setObjectName("Panel9");
  auto* side = new QVBoxLayout(SidePanel);
  side->setContentsMargins(0, 0, 0, 0);
  // The properties host gets stretch 1, so the layer label and list under it take only their own
  // height, with the list capped at 100 pixels.
  PropertiesHost = new QWidget(SidePanel);
  PropertiesHost->setObjectName("Panel2");
  side->addWidget(PropertiesHost, 1);
  LayerLabel = new QLabel(" Layers", SidePanel);
  LayerLabel->setObjectName("PanelLayer");
  LayerList = new QListWidget(SidePanel);
  LayerList->setObjectName("clLayer");
  LayerList->setFlow(QListView::LeftToRight);
  LayerList->setWrapping(true);
  LayerList->setGridSize(QSize(48, 20));
  LayerList->setMaximumHeight(100);
  // One checkable, unchecked item per layer, with its row number as text, so row i stands for
  // layer i. This is created before itemChanged is connected, so filling the list does not run the
  // handler.
  for (int i = 0; i < LayerCount; ++i) {
    auto* item = new QListWidgetItem(QString::number(i), LayerList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  side->addWidget(LayerLabel);
  side->addWidget(LayerList);
  // Both stay hidden until the View menu's Layer Bar item shows them.
  LayerLabel->hide();
  LayerList->hide();
  row->addWidget(SidePanel);
  // Any change to any item re-reads all LayerCount check states into State.Design.LayersShown, not
  // only the changed one, and then runs ApplyZoom.
  connect(LayerList, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    for (int i = 0; i < LayerCount; ++i)
      State.Design.LayersShown[i] = LayerList->item(i)->checkState() == Qt::Checked;
    ApplyZoom();
  });
  connect(LayerList, &QListWidget::currentRowChanged, this,
          [this](int row) { State.CurrentLayer = row < 0 ? 0 : row; });
  setCentralWidget(central);

  // A tool-tip window, pale yellow with a black border, created hidden.
  SizeTip = new QLabel(this, Qt::ToolTip);
  SizeTip->setObjectName("area");
  SizeTip->setStyleSheet("background: #ffffe0; border: 1px solid black;");
  SizeTip->hide();
  // Six status panels added left to right in index order. Panel 0 is at least 300 pixels wide and
  // centred; panels 1 and 2 are right-aligned; the rest are at least 50 pixels wide and keep the
  // default alignment.
  const int widths[6] = {300, 50, 50, 50, 50, 50};
  for (int i = 0; i < 6; ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setObjectName(QString("sbar%1").arg(i));
    StatusPanels[i]->setMinimumWidth(widths[i]);
    if (i == 0) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    if (i == 1 || i == 2) StatusPanels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(StatusPanels[i]);
  }
}

// Reads widgets made by BuildLayout, so it must run after it. findChildren searches all
// descendants, which takes in the Undo-Redo button inside the undo panel as well.
void DesignerWindow::KeepButtonsOffTheKeyboard() {
  // The keys belong to the page, the Properties list and the zoom box. A button that had
  // them would show no sign of it, and a blank or Enter typed for a field would press it:
  // New, Open and Close put the design away so. No button of the window takes them, nor the
  // recent list, where a letter opens a design; the zoom box takes them when it is clicked,
  // and the page is where they go when nothing else has them.
  for (QToolBar* bar : {MakeBar, DesignBar})
    for (QWidget* w : bar->findChildren<QWidget*>())
      if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) w->setFocusPolicy(Qt::NoFocus);
  // This must follow the tool bar loop, which has just set the zoom box to NoFocus.
  ZoomChoice->setFocusPolicy(Qt::ClickFocus);
  for (QWidget* w : std::initializer_list<QWidget*>{RulerUnitButton, NavigatorButton, ScrollUpButton, ScrollDownButton,
                                                    ScrollLeftButton, ScrollRightButton, ViewTabs->tabBar()})
    w->setFocusPolicy(Qt::NoFocus);
  // StrongFocus lets the canvas take the keyboard both by click and by Tab.
  CanvasView->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace qvr
