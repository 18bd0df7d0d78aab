/*
 * Builds the designer's main window with Qt and ties its widgets to the DesignerState in State and
 * to the renderer myGambar, whose object pictures the canvas panel paints over the grid image. The
 * constructor creates widgets (BuildLayout, BuildMenus) and then runs FormCreate. The first show
 * or activation (FormActivate) fills the recent list, starts the idle timer and shows the start
 * panel. Picking a recent design runs ComboBox1CloseUp, which opens it and switches to the design
 * view. ApplyZoom is the shared redraw step: it resyncs renderer settings, rebuilds the grid image
 * and redraws every shown object. Closing runs FormClose, which asks about unsaved changes and
 * writes the last-work record.
 */
#include "designer/app/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "designer/editors/preview.h"
#include "designer/editors/propertiesinstall.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {
// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---------------------------------------------------------------------------------------
// Small windows

class TAboutBox : public QDialog {
 public:
  // The title is copied into the label once, when the box is built in the main window's
  // constructor, so a later title change does not show here.
  explicit TAboutBox(QWidget* parent, const std::string& title) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q(title) + "\nSheet designer for answer sheets read by "
                                            "optical mark recognition.",
                                 this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
  }
};

// The trace window that Trace fills; both the Clear button and a double-click on any line empty
// the whole list.
class Tseen : public QDialog {
 public:
  explicit Tseen(QWidget* parent) : QDialog(parent) {
    setObjectName("seen");
    setWindowTitle("Trace");
    auto* layout = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    layout->addWidget(ListBox1);
    auto* clear = new QPushButton("Clear", this);
    layout->addWidget(clear);
    connect(clear, &QPushButton::clicked, ListBox1, &QListWidget::clear);
    connect(ListBox1, &QListWidget::itemDoubleClicked, ListBox1, &QListWidget::clear);
  }
  // Public so that TForm1::Trace can add lines to it directly.
  QListWidget* ListBox1 = nullptr;
};

// ---------------------------------------------------------------------------------------
// Canvas

TCanvasPanel::TCanvasPanel(TForm1& form) : QWidget(nullptr), form_(form) {
  setObjectName("Panel10");
}

// Paints in three layers: the grid image imdasar, then every picture object, then every other
// object, each drawn from its Picture at Left, Top. An object is skipped when it is deleted, not
// Visible, without an image, or on a layer in range whose clLayer flag is off; a layer number
// outside 0..LayerCount-1 is not filtered here.
void TCanvasPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.drawImage(0, 0, form_.imdasar);
  const DesignDocument& d = form_.State.Design;
  // Pictures lie behind every other object.
  for (const bool pictures : {true, false}) {
    for (const auto& o : d.ObjectList) {
      if ((o->ObjectType == otPicture) != pictures) continue;
      if (o->IsDeleted() || !o->Visible || o->Picture.isNull()) continue;
      if (o->Layer >= 0 && o->Layer < LayerCount && !d.clLayer[o->Layer]) continue;
      p.drawImage(o->Left, o->Top, o->Picture);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Main window

TForm1::TForm1(fs::path designerFolder, fs::path programFolder, std::string applicationTitle,
               QWidget* parent)
    : QMainWindow(parent),
      myGambar(State.Design.ObjectList, State.Design.PictureStore),
      programFolder_(std::move(programFolder)) {
  setObjectName("Form1");
  State.Design.ApplicationTitle = std::move(applicationTitle);
  State.DesignerFolder = std::move(designerFolder);
  // Layout and menus must exist before FormCreate and the later activation, which touch ComboBox1,
  // Fitur, OMR and the status labels.
  BuildLayout();
  BuildMenus();
  AboutBox = new TAboutBox(this, State.Design.ApplicationTitle);
  Seen = new Tseen(this);
  InstallPropertiesWindow(*this);
  // FormCreate creates idle_, which FormActivate only starts later, on the first show or
  // activation.
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildLayout() {
  setWindowTitle("qvrE");

  ToolBar2 = addToolBar("ToolBar2");
  ToolBar2->setObjectName("ToolBar2");
  ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

  // Panel7 is a second tool bar: a flat button acts as the visible face of the recent-designs
  // list, and the 24-pixel ComboBox1 beside it supplies the drop-down.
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
  connect(PanelCombobox1, &QPushButton::clicked, this, [this] { ComboBox1->showPopup(); });
  // activated fires on a user pick even when the same entry is chosen again, so re-picking the
  // open design reopens it.
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1CloseUp(); });

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  // MainStack switches between the design/preview tabs and the start panel Panel6;
  // EnableDesignCommands chooses which one shows.
  MainStack = new QStackedWidget(central);

  PageControl1x = new QTabWidget(MainStack);
  PageControl1x->setObjectName("PageControl1x");
  PageControl1x->setTabPosition(QTabWidget::East);
  TabSheet1 = new QWidget(PageControl1x);
  TabSheet1->setObjectName("TabSheet1");
  auto* designLayout = new QVBoxLayout(TabSheet1);
  designLayout->setContentsMargins(0, 0, 0, 0);
  Panel12 = new QScrollArea(TabSheet1);
  Panel12->setObjectName("Panel12");
  Panel10 = new TCanvasPanel(*this);
  Panel12->setWidget(Panel10);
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
  // The menu is rebuilt on each right-click and exec blocks until it closes, so the local menu
  // outlives its actions' use.
  connect(PageControl1x, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    const std::pair<const char*, QTabWidget::TabPosition> places[] = {
        {"Top", QTabWidget::North}, {"Left", QTabWidget::West},
        {"Bottom", QTabWidget::South}, {"Right", QTabWidget::East}};
    for (const auto& [caption, place] : places) {
      // The binding is copied into a plain variable because a lambda cannot capture a structured
      // binding before C++20.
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
  // One checkable entry per layer, added in order, so the row index is the layer number that both
  // handlers below rely on.
  for (int i = 0; i < LayerCount; ++i) {
    auto* item = new QListWidgetItem(QString::number(i), clLayer);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  side->addWidget(PanelLayer);
  side->addWidget(clLayer);
  // The layer bar starts hidden and appears only through the Layer Bar entry of the View menu,
  // which is enabled once a design is opened from the recent list.
  PanelLayer->hide();
  clLayer->hide();
  row->addWidget(Panel9);
  // Any check change copies all flags into the document and redraws. RefreshLayerList blocks
  // signals while setting checks, so loading a design does not come through here.
  connect(clLayer, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    for (int i = 0; i < LayerCount; ++i)
      State.Design.clLayer[i] = clLayer->item(i)->checkState() == Qt::Checked;
    ApplyZoom();
  });
  connect(clLayer, &QListWidget::currentRowChanged, this,
          [this](int row) { State.CurrentLayer = row < 0 ? 0 : row; });
  setCentralWidget(central);

  // Six status fields; field 4 shows Modified and is set by IdleUpdate.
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

void TForm1::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  ExecuteqvrX1 = file->addAction("Call QVR Extractor", this, [this] { ExecuteqvrX1Click(); });
  ExecuteqvrX1->setObjectName("ExecuteqvrX1");
  file->addSeparator();
  Exit1 = file->addAction("&Exit", this, [this] { Exit1Click(); });
  Exit1->setObjectName("Exit1");
  BuildOutputCommands(file);

  QMenu* view = menuBar()->addMenu("&View");
  ToolBar1 = view->addAction("Tool Bar");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setCheckable(true);
  ToolBar1->setChecked(true);
  // Tool Bar hides and shows both tool bars together.
  connect(ToolBar1, &QAction::toggled, this, [this](bool on) {
    ToolBar2->setVisible(on);
    Panel7->setVisible(on);
  });
  StatusBar1 = view->addAction("Status Bar");
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setCheckable(true);
  StatusBar1->setChecked(true);
  connect(StatusBar1, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
  LayerBar1 = view->addAction("Layer Bar");
  LayerBar1->setObjectName("LayerBar1");
  LayerBar1->setCheckable(true);
  // Disabled until ComboBox1CloseUp enables it after a successful open.
  LayerBar1->setEnabled(false);
  connect(LayerBar1, &QAction::toggled, this, [this](bool on) {
    clLayer->setVisible(on);
    PanelLayer->setVisible(on);
  });

  QMenu* help = menuBar()->addMenu("Help");
  About1 = help->addAction("About ...", this, [this] { AboutBox->exec(); });
  About1->setObjectName("About1");
  Fitur = help->addAction("Fitur", this, [this] {
    QMessageBox::information(this, "Fitur",
                             "Sheet template writer and reader\n"
                             "Design canvas with layers\n"
                             "Call QVR Extractor");
  });
  Fitur->setObjectName("Fitur");
  // Fitur and OMR are hidden unless the feature marker file exists in the designer folder, which
  // FormActivate checks.
  OMR = help->addAction("OMR");
  OMR->setObjectName("OMR");
  OMR->setCheckable(true);
  // Letters mode is kept in both the state and the renderer, and then all objects are redrawn with
  // it.
  connect(OMR, &QAction::toggled, this, [this](bool on) {
    State.OmrLettersMode = on;
    myGambar.OmrLettersMode = on;
    ApplyZoom();
  });
}

void TForm1::FormCreate() {
  State.FormCreate(State.DesignerFolder);
  const fs::path& folder = State.DesignerFolder;
  // Whether tracing is on is read once here; Trace drops every line when it is off.
  tracing_ = TraceEnabled(folder);
  setWindowTitle(Q(State.Design.ApplicationTitle));
  setWindowState(windowState() | Qt::WindowMaximized);
  // The timer is only created here; FormActivate starts it at a 200 ms period.
  idle_ = new QTimer(this);
  connect(idle_, &QTimer::timeout, this, [this] { IdleUpdate(); });
}

// Showing and gaining activation both call FormActivate; once State.FirstActivationDone is set, it
// returns at once.
void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  FormActivate();
}

void TForm1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::FormActivate() {
  if (State.FirstActivationDone) return;
  State.FormActivate();
  ComboBox1->clear();
  // Cleared after State.FormActivate, so the start state counts as unchanged.
  State.Design.Modified = false;
  idle_->start(200);
  ResetCaption();
  PanelCombobox1->setText(QString());
  const bool features = fs::exists(State.DesignerFolder / kFeatureMarker);
  Fitur->setVisible(features);
  OMR->setVisible(features);
  if (features) State.OmrLettersMode = OMR->isChecked();
  for (const std::string& recent : State.RecentDesigns) ComboBox1->addItem(Q(recent));
  // No entry is selected, so the face button stays blank until the user picks one.
  ComboBox1->setCurrentIndex(-1);
  SyncRenderer();
  // The window starts on Panel6 with the output commands disabled.
  EnableDesignCommands(false);
}

// Polled by the 200 ms timer instead of being updated on each edit.
void TForm1::IdleUpdate() { sbar[4]->setText(State.Design.Modified ? "Modified" : ""); }

void TForm1::ResetCaption() { setWindowTitle(Q(State.Design.ApplicationTitle)); }

// Copies the document's print options, layer flags, path and view geometry into myGambar.
// ApplyZoom calls it before drawing, so the renderer sees current values.
void TForm1::SyncRenderer() {
  const DesignDocument& d = State.Design;
  RenderSettings& r = myGambar.Opsi;
  r.ColorPrint = d.Opsi.PrintColour;
  r.ColorZebra = d.Opsi.ColorZebra;
  r.CheckZebra = d.Opsi.CheckZebra;
  r.isblacktitle = d.Opsi.isblacktitle;
  r.MarkerBox1 = d.Opsi.MarkerBox1;
  // A radius text that does not parse after trimming gives 0.
  r.cBRadius = ParseIntDef(Trim(d.Opsi.cBRadius), 0);
  r.SpinSize_number = d.Opsi.SpinSize_number;
  r.PageNumberSpinEdit1 = d.Opsi.PageNumberSpinEdit1;
  r.CheckFooter = d.Opsi.CheckFooter;
  r.ishp_printer = d.Opsi.ishp_printer;
  r.SpinLeftMargin = d.Opsi.SpinLeftMargin;
  r.SpinTopMargin = d.Opsi.SpinTopMargin;
  r.HasCorner = d.Extras.HasCorner();
  r.clLayer = d.clLayer;
  r.DesignPath = d.CurrentDesignPath;
  myGambar.OmrLettersMode = State.OmrLettersMode;

  SheetView& v = myGambar.View;
  v.ZoomFactor = d.ZoomFactor;
  v.GridSize = d.GridSize;
  v.ScreenGridSize = d.ScreenGridSize;
  v.DesignPageWidth = d.DesignPage.Width;
  v.DesignPageHeight = d.DesignPage.Height;
  // The world window adds 50 units beyond the page on the right and bottom.
  v.WorldWindow = {0, 0, d.DesignPage.Width + 50, d.DesignPage.Height + 50};
  const int m = d.ScreenGridSize;
  // Example: page width 800, zoom 0.5 and screen grid 10 give a frame from 10 to 390 horizontally.
  v.PageFrame = {m, m, RoundHalfEven(d.DesignPage.Width * d.ZoomFactor) - m,
                 RoundHalfEven(d.DesignPage.Height * d.ZoomFactor) - m};
}

// Rebuilds imdasar, the white page image with grid lines and frame, at the current zoom and
// resizes the canvas to it. Example: width 800 at zoom 0.5 gives an image 401 pixels wide; the +1
// leaves room for a line on the far edge.
void TForm1::DrawPageGrid() {
  const DesignDocument& d = State.Design;
  const double z = d.ZoomFactor;
  const int w = RoundHalfEven(d.DesignPage.Width * z) + 1;
  const int h = RoundHalfEven(d.DesignPage.Height * z) + 1;
  imdasar = QImage(w, h, QImage::Format_RGB32);
  // A zero or negative size gives a null image, and the canvas then keeps its old size.
  if (imdasar.isNull()) return;
  imdasar.fill(Qt::white);
  // Below zoom 0.1 the page stays plain white, with neither grid nor frame.
  if (z >= 0.1) {
    QPainter p(&imdasar);
    p.setPen(QPen(ColorFromNumber(d.Opsi.ColorBox1), 1));
    const double step = d.GridSize * z;
    // A grid step of 0 would never advance the loops, so no lines are drawn then.
    if (step > 0) {
      for (double x = 0; x < d.DesignPage.Width * z; x += step)
        p.drawLine(RoundHalfEven(x), 0, RoundHalfEven(x), h - 1);
      for (double y = 0; y < d.DesignPage.Height * z; y += step)
        p.drawLine(0, RoundHalfEven(y), w - 1, RoundHalfEven(y));
    }
    // The page frame, one grid cell inside the page edge: the sheet's reference frame.
    const int m = d.GridSize;
    // The frame pen is 3 units scaled by the zoom, and at least 1 pixel.
    p.setPen(QPen(Qt::black, std::max(1, RoundHalfEven(3 * z))));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(RoundHalfEven(m * z), RoundHalfEven(m * z)),
                     QPoint(RoundHalfEven((d.DesignPage.Width - m) * z),
                            RoundHalfEven((d.DesignPage.Height - m) * z))));
  }
  Panel10->resize(imdasar.size());
  Panel10->update();
}

// Each object first loses Visible, and only objects on a shown layer that are not deleted are
// drawn again. The rest stay not Visible, which the paint event checks. The font size is
// recomputed from BaseFontSize every time, so repeated zooms do not add up rounding. Example: base
// 10 at zoom 1.25 gives 12, since 12.5 rounds half to even.
void TForm1::ApplyZoom() {
  DesignDocument& d = State.Design;
  d.ResetZoom();
  SyncRenderer();
  DrawPageGrid();
  for (int i = 0; i < static_cast<int>(d.ObjectList.size()); ++i) {
    tgambar& o = *d.ObjectList[i];
    o.Visible = false;
    const bool layerShown = o.Layer >= 0 && o.Layer < LayerCount && d.clLayer[o.Layer];
    if (!layerShown || o.IsDeleted()) continue;
    o.Font.Size = RoundHalfEven(o.BaseFontSize * d.ZoomFactor);
    DrawObject(myGambar, i);
  }
  Panel10->update();
}

void TForm1::RefreshLayerList() {
  // The blocker keeps setCheckState from running the itemChanged handler, which would copy the
  // flags back and redraw.
  const QSignalBlocker block(clLayer);
  for (int i = 0; i < LayerCount; ++i)
    clLayer->item(i)->setCheckState(State.Design.clLayer[i] ? Qt::Checked : Qt::Unchecked);
}

void TForm1::EnableDesignCommands(bool on) {
  State.DesignOpen = on;
  // Also records in State.DesignOpen whether a design is shown, and then redraws.
  MainStack->setCurrentWidget(on ? static_cast<QWidget*>(PageControl1x) : Panel6);
  for (QAction* a : {Preview1, Print1, PDFFile1, MakeFormAnswer1, tbPreview, tbPrint1})
    a->setEnabled(on);
  ApplyZoom();
  Preview->ClearPage();
}

// Opens the design picked in the recent list. Its modified question offers only Yes and No; a No
// drops the changes, and a Yes whose save does not happen returns before anything is opened.
void TForm1::ComboBox1CloseUp() {
  const QString chosen = ComboBox1->currentText();
  if (chosen.isEmpty()) return;
  PanelCombobox1->setText(chosen + "  ");
  if (State.Design.Modified) {
    const std::string name =
        State.Design.CurrentDesignPath.empty() ? "Anonim" : State.Design.CurrentDesignPath;
    const auto answer =
        QMessageBox::question(this, Q(State.Design.ApplicationTitle),
                              Q(name + "  is Modified. \r\n\r\n Save it?"),
                              QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes && !SaveBeforeClosing()) return;
    // Cleared so the design counts as settled before it is replaced.
    State.Design.Modified = false;
  }
  // The list keeps paths in lower case; the file may be spelled otherwise on disk.
  const fs::path asListed(chosen.toStdString());
  const fs::path path = FindPathNoCase(asListed).value_or(asListed);
  std::string error;
  // On failure only the warning shows; the list, caption and view stay as they were.
  if (!State.OpenDesign(path, &error)) {
    QMessageBox::warning(this, Q(State.Design.ApplicationTitle), Q(error));
    return;
  }
  LayerBar1->setEnabled(true);
  RefreshLayerList();
  {
    // The list shows what the history holds, newest first.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (const std::string& recent : State.RecentDesigns) ComboBox1->addItem(Q(recent));
    ComboBox1->setCurrentText(Q(State.Design.CurrentDesignPath));
  }
  // The face button shows the path as opened, which may be spelled otherwise than the list entry.
  PanelCombobox1->setText(Q(State.Design.CurrentDesignPath) + "  ");
  ResetCaption();
  PageControl1x->setCurrentWidget(TabSheet1);
  EnableDesignCommands(true);
}

void TForm1::ExecuteqvrX1Click() {
  const fs::path target = ExtractorProgram(programFolder_, State.Design.ApplicationTitle);
  // Started directly with no arguments; a failed start shows nothing.
  QProcess::startDetached(Q(target.string()), {});
}

// Each added line also brings the trace window up.
void TForm1::Trace(const std::string& text) {
  if (!tracing_) return;
  Seen->ListBox1->addItem(Q(text));
  Seen->show();
}

// Saves to the current path, or asks for one when there is none, starting the dialog in the last
// open folder. No .qvr suffix or page tag is added here. False on a cancelled dialog or a failed
// write, which tells callers to keep the design.
bool TForm1::SaveBeforeClosing() {
  std::string path = State.Design.CurrentDesignPath;
  if (path.empty()) {
    const QString chosen = QFileDialog::getSaveFileName(
        this, "Save As", Q(State.lastwork.OpenInitialFolder), "QVR File (*.qvr)");
    if (chosen.isEmpty()) return false;
    path = chosen.toStdString();
  }
  std::string error;
  if (!dosave(State.Design, path, &error)) {
    QMessageBox::warning(this, Q(State.Design.ApplicationTitle), Q(error));
    return false;
  }
  return true;
}

// Returns false to keep the window open; Cancel, or a Yes whose save does not happen, keeps it.
bool TForm1::FormClose() {
  if (State.Design.Modified) {
    const std::string name =
        State.Design.CurrentDesignPath.empty() ? "Anonim" : State.Design.CurrentDesignPath;
    const auto answer = QMessageBox::question(
        this, Q(State.Design.ApplicationTitle), Q(name + "  is Modified. \r\n\r\n Save it?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    // A save that did not happen keeps the window open rather than losing the changes.
    if (answer == QMessageBox::Yes && !SaveBeforeClosing()) return false;
  }
  // Written on every accepted close, even when the design was never saved and the path is empty.
  WriteLastWork(State.DesignerFolder, State.Design.CurrentDesignPath, State.StrongBorderDefault);
  return true;
}

void TForm1::closeEvent(QCloseEvent* e) {
  // closing_ makes the question run once: after one accepted close, later close events are
  // accepted without asking.
  if (closing_ || FormClose()) {
    closing_ = true;
    e->accept();
  } else {
    e->ignore();
  }
}

// Goes through close(), so the menu's Exit asks the same question as the window's close button.
void TForm1::Exit1Click() { close(); }

}  // namespace qvr
