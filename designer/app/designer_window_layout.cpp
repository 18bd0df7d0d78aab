// The designer window's layout: tool bars, the design and preview tabs, the canvas with its
// rulers and tracks, the side panel, the layer list and the status bar.
#include "designer/app/designer_window.h"

#include <tuple>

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
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include "designer/app/small_windows.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void DesignerWindow::BuildLayout() {
  setWindowTitle("qvrE");

  ToolBar2 = addToolBar("ToolBar2");
  ToolBar2->setObjectName("ToolBar2");
  ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  auto tool = [this](const char* name, const QString& caption) {
    auto* b = new QToolButton(ToolBar2);
    b->setObjectName(name);
    b->setText(caption);
    b->setMinimumSize(50, 38);
    b->setAutoRaise(true);
    ToolBar2->addWidget(b);
    return b;
  };
  tbNew = tool("tbNew", "New");
  connect(tbNew, &QToolButton::clicked, this, [this] { NewDesign(true); });
  ComboBox2 = new QComboBox(ToolBar2);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->setEditable(true);
  ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& item : ZoomListItems()) ComboBox2->addItem(Q(item));
  ComboBox2->setCurrentIndex(kDefaultZoomIndex);
  ComboBox2->setMinimumWidth(90);
  ToolBar2->addWidget(ComboBox2);
  connect(ComboBox2, &QComboBox::activated, this, [this](int index) {
    State.ZoomIndex = index;
    ZoomChosen(ComboBox2->itemText(index), true);
  });
  connect(ComboBox2->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { ZoomChosen(ComboBox2->currentText(), false); });
  ToolBar2->addSeparator();
  tbChoice = tool("tbChoice", "Choice");
  tbBox = tool("tbBox", "  Box    ");
  tbPicture = tool("tbPicture", "Picture");
  tbText = tool("tbText", "Text");
  tbTitle = tool("tbTitle", "Title");
  tbTanggal = tool("tbTanggal", "Date");
  for (QAction* a : ToolBar2->actions())
    if (ToolBar2->widgetForAction(a) == tbTanggal) tbTanggalAction = a;
  tbTanggalAction->setVisible(false);
  for (QToolButton* b : {tbChoice, tbBox, tbPicture, tbText, tbTitle, tbTanggal})
    b->setCheckable(true);

  Panel7 = addToolBar("Panel7");
  Panel7->setObjectName("Panel7");
  PanelCombobox1 = new QPushButton(Panel7);
  PanelCombobox1->setObjectName("PanelCombobox1");
  PanelCombobox1->setFlat(true);
  PanelCombobox1->setMinimumWidth(300);
  PanelCombobox1->setStyleSheet("text-align: left;");
  ComboBox1 = new QComboBox(Panel7);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setMinimumWidth(24);
  ComboBox1->setMaximumWidth(24);
  Panel7->addWidget(PanelCombobox1);
  Panel7->addWidget(ComboBox1);
  Panellog = new QWidget(Panel7);
  Panellog->setObjectName("Panellog");
  auto* logRow = new QHBoxLayout(Panellog);
  logRow->setContentsMargins(0, 0, 0, 0);
  speedlog1 = new QPushButton("Undo-Redo", Panellog);
  speedlog1->setObjectName("speedlog1");
  logRow->addWidget(speedlog1);
  // The undo panel shows once the undo list is started afresh by New or Open.
  PanellogAction = Panel7->addWidget(Panellog);
  PanellogAction->setVisible(false);
  LihatLog = new QPushButton("Log", Panel7);
  LihatLog->setObjectName("LihatLog");
  LihatLogAction = Panel7->addWidget(LihatLog);
  LihatLogAction->setVisible(false);
  connect(PanelCombobox1, &QPushButton::clicked, this, [this] { ComboBox1->showPopup(); });
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { OpenChosenRecent(); });

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  MainStack = new QStackedWidget(central);

  PageControl1x = new QTabWidget(MainStack);
  PageControl1x->setObjectName("PageControl1x");
  PageControl1x->setTabPosition(QTabWidget::East);
  TabSheet1 = new QWidget(PageControl1x);
  TabSheet1->setObjectName("TabSheet1");
  auto* designLayout = new QVBoxLayout(TabSheet1);
  designLayout->setContentsMargins(0, 0, 0, 0);
  // Rulers on the top and the left, the canvas, and the two scroll tracks.
  Panel12 = new QWidget(TabSheet1);
  Panel12->setObjectName("Panel12");
  auto* grid = new QGridLayout(Panel12);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  SpeedButton1x = new QPushButton(Q(RulerUnit), Panel12);
  SpeedButton1x->setObjectName("SpeedButton1x");
  SpeedButton1x->setFixedSize(28, 20);
  connect(SpeedButton1x, &QPushButton::clicked, this, [this] { CycleRulerUnit(); });
  pHOR = new Ruler(*this, true);
  pVER = new Ruler(*this, false);
  Panel18 = new QPushButton("*", Panel12);
  Panel18->setObjectName("Panel18");
  Panel18->setFixedSize(14, 20);
  connect(Panel18, &QPushButton::clicked, this, [this] {
    Mini->RefreshOverview();
    Mini->show();
  });
  Panel10 = new CanvasPanel(*this);
  PanelV = new ScrollTrack(*this, true);
  PanelH = new ScrollTrack(*this, false);
  grid->addWidget(SpeedButton1x, 0, 0);
  grid->addWidget(pHOR, 0, 1);
  grid->addWidget(Panel18, 0, 2);
  grid->addWidget(pVER, 1, 0);
  grid->addWidget(Panel10, 1, 1);
  auto arrow = [this](const char* caption, const char* name) {
    auto* b = new QToolButton(Panel12);
    b->setObjectName(name);
    b->setText(caption);
    b->setFixedSize(14, 14);
    b->setAutoRepeat(true);
    return b;
  };
  spvtop = arrow("^", "spvtop");
  SpvBottom = arrow("v", "SpvBottom");
  SpeedButton2 = arrow("<", "SpeedButton2");
  SpeedButton1 = arrow(">", "SpeedButton1");
  auto* vertical = new QVBoxLayout;
  vertical->setSpacing(0);
  vertical->addWidget(spvtop);
  vertical->addWidget(PanelV, 1);
  vertical->addWidget(SpvBottom);
  auto* horizontal = new QHBoxLayout;
  horizontal->setSpacing(0);
  horizontal->addWidget(SpeedButton2);
  horizontal->addWidget(PanelH, 1);
  horizontal->addWidget(SpeedButton1);
  grid->addLayout(vertical, 1, 2);
  grid->addLayout(horizontal, 2, 1);
  // An arrow moves the thumb by 20 track pixels.
  for (auto [button, vertically, step] : {std::tuple{spvtop, true, -20}, std::tuple{SpvBottom, true, 20},
                                          std::tuple{SpeedButton2, false, -20},
                                          std::tuple{SpeedButton1, false, 20}}) {
    const bool v = vertically;
    const int by = step;
    connect(button, &QToolButton::clicked, this, [this, v, by] {
      if (v)
        ScrollVertTo(PanelV->Bar.ThumbPos + by);
      else
        ScrollHorzTo(PanelH->Bar.ThumbPos + by);
      ApplyZoom();
    });
  }
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  designLayout->addWidget(Panel12);
  TabSheet2 = new QWidget(PageControl1x);
  TabSheet2->setObjectName("TabSheet2");
  auto* previewLayout = new QVBoxLayout(TabSheet2);
  Panel3 = new QWidget(TabSheet2);
  Panel3->setObjectName("Panel3");
  previewLayout->addWidget(Panel3);
  PageControl1x->addTab(TabSheet1, "Design View");
  PageControl1x->addTab(TabSheet2, "Preview");
  // The tab position menu (PopupMenu2).
  PageControl1x->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PageControl1x, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    const std::pair<const char*, QTabWidget::TabPosition> places[] = {
        {"Top", QTabWidget::North}, {"Left", QTabWidget::West},
        {"Bottom", QTabWidget::South}, {"Right", QTabWidget::East}};
    for (const auto& [caption, place] : places) {
      const QTabWidget::TabPosition where = place;
      menu.addAction(caption, this, [this, where] { PageControl1x->setTabPosition(where); });
    }
    menu.exec(PageControl1x->mapToGlobal(at));
  });

  Panel6 = new QWidget(MainStack);
  Panel6->setObjectName("Panel6");
  auto* startLayout = new QVBoxLayout(Panel6);
  auto* image5 = new QLabel(Panel6);
  image5->setObjectName("Image5");
  image5->setAlignment(Qt::AlignCenter);
  image5->setText("<h1>qvrE</h1>");
  startLayout->addWidget(image5);

  MainStack->addWidget(PageControl1x);
  MainStack->addWidget(Panel6);
  row->addWidget(MainStack, 1);

  Panel9 = new QWidget(central);
  Panel9->setObjectName("Panel9");
  auto* side = new QVBoxLayout(Panel9);
  side->setContentsMargins(0, 0, 0, 0);
  Panel2 = new QWidget(Panel9);
  Panel2->setObjectName("Panel2");
  side->addWidget(Panel2, 1);
  PanelLayer = new QLabel(" Layers", Panel9);
  PanelLayer->setObjectName("PanelLayer");
  clLayer = new QListWidget(Panel9);
  clLayer->setObjectName("clLayer");
  clLayer->setFlow(QListView::LeftToRight);
  clLayer->setWrapping(true);
  clLayer->setGridSize(QSize(48, 20));
  clLayer->setMaximumHeight(100);
  for (int i = 0; i < LayerCount; ++i) {
    auto* item = new QListWidgetItem(QString::number(i), clLayer);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  side->addWidget(PanelLayer);
  side->addWidget(clLayer);
  PanelLayer->hide();
  clLayer->hide();
  row->addWidget(Panel9);
  connect(clLayer, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    for (int i = 0; i < LayerCount; ++i)
      State.Design.LayersShown[i] = clLayer->item(i)->checkState() == Qt::Checked;
    ApplyZoom();
  });
  connect(clLayer, &QListWidget::currentRowChanged, this,
          [this](int row) { State.CurrentLayer = row < 0 ? 0 : row; });
  setCentralWidget(central);

  Tarea = new QLabel(this, Qt::ToolTip);
  Tarea->setObjectName("area");
  Tarea->setStyleSheet("background: #ffffe0; border: 1px solid black;");
  Tarea->hide();
  const int widths[6] = {300, 50, 50, 50, 50, 50};
  for (int i = 0; i < 6; ++i) {
    sbar[i] = new QLabel(this);
    sbar[i]->setObjectName(QString("sbar%1").arg(i));
    sbar[i]->setMinimumWidth(widths[i]);
    if (i == 0) sbar[i]->setAlignment(Qt::AlignCenter);
    if (i == 1 || i == 2) sbar[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(sbar[i]);
  }
}

}  // namespace qvr
