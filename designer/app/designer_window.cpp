#include "designer/app/designer_window.h"

#include <tuple>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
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

#include "designer/editors/answer_form_window.h"
#include "designer/editors/preview.h"
#include "designer/editors/propertiesinstall.h"
#include "designer/editors/settingsinstall.h"
#include "designer/file/typetable.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/image/picture_file.h"
#include "engine/ui/bitmap_qimage.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---------------------------------------------------------------------------------------
// Small windows

class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* parent, const std::string& title) : QDialog(parent) {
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

class TraceWindow : public QDialog {
 public:
  explicit TraceWindow(QWidget* parent) : QDialog(parent) {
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
  QListWidget* ListBox1 = nullptr;
};

// The undo list: a tool window that stays on top.
class UndoListWindow : public QDialog {
 public:
  UndoListWindow(DesignerWindow& form) : QDialog(&form, Qt::Tool | Qt::WindowStaysOnTopHint), form_(form) {
    setObjectName("log");
    setWindowTitle("Undo-Redo");
    auto* layout = new QVBoxLayout(this);
    lbx = new QListWidget(this);
    lbx->setObjectName("lbx");
    layout->addWidget(lbx);
    undo_aftersave = new QCheckBox("Undo After Save", this);
    undo_aftersave->setObjectName("undo_aftersave");
    layout->addWidget(undo_aftersave);
    connect(undo_aftersave, &QCheckBox::toggled, this,
            [this](bool on) { form_.State.Log.undo_aftersave = on; });
    connect(lbx, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      const int row = lbx->row(item);
      form_.State.Log.ItemIndex = row;
      if (form_.State.RestoreUndoEntry(row)) form_.ApplyZoom();
      form_.UpdateCommands();
    });
    resize(220, 400);
  }
  // The list shows the log's entries with the selected one current.
  void Refresh() {
    const QSignalBlocker block(lbx);
    const UndoLog& log = form_.State.Log;
    if (lbx->count() != static_cast<int>(log.lbx.size())) {
      lbx->clear();
      for (const std::string& label : log.lbx) lbx->addItem(QString::fromStdString(label));
    } else {
      for (int i = 0; i < lbx->count(); ++i)
        lbx->item(i)->setText(QString::fromStdString(log.lbx[static_cast<size_t>(i)]));
    }
    lbx->setCurrentRow(log.ItemIndex);
  }
  void ToggleWindow() {
    setVisible(!isVisible());
    form_.ShowUndoPanel(!isVisible());
  }
  QListWidget* lbx = nullptr;
  QCheckBox* undo_aftersave = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override {
    form_.ShowUndoPanel(true);
    QDialog::closeEvent(e);
  }

 private:
  DesignerWindow& form_;
};

// The developer view of an undo snapshot; a double click on the text empties it.
class SnapshotWindow : public QDialog {
 public:
  explicit SnapshotWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("tmp");
    setWindowTitle("Snapshot");
    auto* layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->viewport()->installEventFilter(this);
    layout->addWidget(Memo);
    resize(500, 600);
  }
  QPlainTextEdit* Memo = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) {
      Memo->clear();
      return true;
    }
    return QDialog::eventFilter(o, e);
  }
};

// The navigator: the page and the first 100 objects at a quarter of their size; a
// rectangle drawn on it becomes the view.
class PageNavigatorWindow : public QDialog {
 public:
  explicit PageNavigatorWindow(DesignerWindow& form)
      : QDialog(&form, Qt::Tool | Qt::WindowStaysOnTopHint), form_(form) {
    setObjectName("mini");
    setWindowTitle("Navigator");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
  }
  void RefreshOverview() {
    const DesignDocument& d = form_.State.Design;
    shapes_.clear();
    for (size_t i = 0; i < d.ObjectList.size() && shapes_.size() < 100; ++i) {
      const PlacedObject& o = *d.ObjectList[i];
      shapes_.push_back(QRect(o.DesignLeft / kMiniScale, o.DesignTop / kMiniScale,
                              o.DesignWidth / kMiniScale, o.DesignHeight / kMiniScale));
    }
    const int g2 = 2 * d.GridSize;
    batas_ = QRect(g2 / kMiniScale, g2 / kMiniScale, (d.DesignPage.Width - g2) / kMiniScale,
                   (d.DesignPage.Height - g2) / kMiniScale);
    resize(d.DesignPage.Width / kMiniScale + 10, d.DesignPage.Height / kMiniScale + 10);
    update();
  }
  QRect WINDOW;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(192, 192, 192));
    p.drawRect(batas_);
    p.setPen(Qt::black);
    for (const QRect& r : shapes_) p.drawRect(r);
    if (pressed_) {
      p.setPen(Qt::red);
      p.drawRect(WINDOW);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = true;
    WINDOW = QRect(e->position().toPoint(), QSize(0, 0));
    update();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!pressed_) return;
    WINDOW.setWidth(e->position().toPoint().x() - WINDOW.left());
    WINDOW.setHeight(e->position().toPoint().y() - WINDOW.top());
    update();
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (!pressed_) return;
    pressed_ = false;
    const QRect r = WINDOW.normalized();
    form_.NavigatorChosen(r.left(), r.top(), r.width(), r.height());
    hide();
  }

 private:
  DesignerWindow& form_;
  std::vector<QRect> shapes_;
  QRect batas_;
  bool pressed_ = false;
};

// ---------------------------------------------------------------------------------------
// Canvas

CanvasPanel::CanvasPanel(DesignerWindow& form) : QWidget(nullptr), form_(form) {
  setObjectName("Panel10");
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  setAutoFillBackground(false);
}

void CanvasPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.drawImage(form_.ImdasarAt(), form_.imdasar);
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
  // The marks and the frame are painted from the selection state.
  const DesignerState& s = form_.State;
  const CanvasController& c = form_.Canvas;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(132, 0, 0), 2));
  for (int i : s.SelectedIndices()) {
    if (!s.ObjectShown(i)) continue;
    const SizeRect r = s.ObjectCanvasRect(i);
    p.drawRect(r.left, r.top, r.width - 1, r.height - 1);
  }
  QPen frame(Qt::red, 1, Qt::DashDotLine);
  p.setPen(frame);
  if (c.FrameVisible && s.HasSelection())
    p.drawRect(c.Frame.left, c.Frame.top, c.Frame.width - 1, c.Frame.height - 1);
  if (c.BandVisible) p.drawRect(c.Band.left, c.Band.top, c.Band.width, c.Band.height);
  if (c.HandlesVisible && s.SingleSelection()) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int tag = 1; tag <= 8; ++tag) {
      const SizeRect h = c.HandleRect(tag);
      p.drawRect(h.left, h.top, h.width, h.height);
    }
  }
}

void CanvasPanel::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const bool mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  form_.Canvas.MouseDown(at.x(), at.y(), e->button() == Qt::LeftButton, mods);
  update();
}

void CanvasPanel::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CanvasPanel::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  form_.Canvas.MouseMove(at.x(), at.y());
  if (form_.Tarea->isVisible()) form_.Tarea->move(mapToGlobal(at) + QPoint(-10, -30));
}

void CanvasPanel::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  form_.Canvas.MouseUp(at.x(), at.y(), e->button() == Qt::LeftButton);
  form_.UpdateCommands();
  update();
}

void CanvasPanel::wheelEvent(QWheelEvent* e) { form_.wheelEvent(e); }

void CanvasPanel::resizeEvent(QResizeEvent*) {
  form_.State.CanvasResized(width(), height());
  // The first resize happens while the window is being built.
  if (++resizes_ >= 2) form_.ApplyZoom();
}

void CanvasPanel::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    form_.Canvas.EnterPressed();
    return;
  }
  QWidget::keyPressEvent(e);
}

void CanvasPanel::contextMenuEvent(QContextMenuEvent* e) { form_.CanvasPopup(e->globalPos()); }

// ---------------------------------------------------------------------------------------
// Rulers and scroll bars

Ruler::Ruler(DesignerWindow& form, bool horizontal) : QWidget(nullptr), form_(form), horizontal_(horizontal) {
  setObjectName(horizontal ? "ImageHOR" : "ImageVER");
  if (horizontal)
    setFixedHeight(20);
  else
    setFixedWidth(28);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorFromNumber(15464651));
  setPalette(pal);
}

int Ruler::Origin() const {
  const DesignerState& s = form_.State;
  const ViewPoint page = s.View.WorldToScreen(0, 0);
  return (horizontal_ ? page.x : page.y) + s.Design.ScreenGridSize + dragged;
}

void Ruler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const DesignerState& s = form_.State;
  const int origin = Origin();
  const int length =
      s.View.Zoomed(horizontal_ ? s.Design.DesignPage.Width : s.Design.DesignPage.Height);
  const int extent = horizontal_ ? width() : height();
  const double mm = horizontal_ ? form_.PixelsPerMmX : form_.PixelsPerMmY;
  QFont f("Arial Narrow");
  f.setPixelSize(9);
  p.setFont(f);
  const QFontMetrics fm(f);
  for (const RulerTick& t :
       RulerTicks(form_.RulerUnit, mm, s.View.ZoomFactor, length, -origin, extent - origin)) {
    const int at = origin + t.pos;
    p.setPen(Qt::red);
    if (horizontal_)
      p.drawLine(at, t.major ? 4 : 11, at, 16);
    else
      p.drawLine(t.major ? 4 : 11, at, 16, at);
    if (t.label.empty()) continue;
    p.setPen(Qt::black);
    const QString text = QString::fromStdString(t.label);
    if (horizontal_)
      p.drawText(at + 2, 10 - fm.height() / 2 - 5 + fm.ascent(), text);
    else
      p.drawText(1, at + fm.ascent(), text);
  }
}

void Ruler::mousePressEvent(QMouseEvent* e) {
  pressed_ = true;
  pressAt_ = horizontal_ ? e->position().toPoint().x() : e->position().toPoint().y();
  dragged = 0;
}

void Ruler::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return;
  const DesignerState& s = form_.State;
  const int pos = horizontal_ ? e->position().toPoint().x() : e->position().toPoint().y();
  const int page =
      s.View.Zoomed(horizontal_ ? s.Design.DesignPage.Width : s.Design.DesignPage.Height);
  const int world = horizontal_ ? s.View.WorldWidth : s.View.WorldHeight;
  dragged = std::clamp(pos - pressAt_, -std::max(page - world, 0), s.Design.ScreenGridSize);
  update();
}

void Ruler::mouseReleaseEvent(QMouseEvent*) {
  if (!pressed_) return;
  pressed_ = false;
  const int moved = dragged;
  dragged = 0;
  if (horizontal_)
    form_.RulerDragged(moved, 0);
  else
    form_.RulerDragged(0, moved);
}

ScrollTrack::ScrollTrack(DesignerWindow& form, bool vertical) : QWidget(nullptr), form_(form), vertical_(vertical) {
  setObjectName(vertical ? "PanelV" : "PanelH");
  if (vertical)
    setFixedWidth(14);
  else
    setFixedHeight(14);
}

void ScrollTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(230, 230, 230));
  if (!Bar.Shown) return;
  const QRect thumb = vertical_ ? QRect(1, Bar.ThumbPos, width() - 2, Bar.Thumb)
                                : QRect(Bar.ThumbPos, 1, Bar.Thumb, height() - 2);
  p.fillRect(thumb, QColor(150, 150, 150));
}

void ScrollTrack::mousePressEvent(QMouseEvent* e) {
  const int pos = vertical_ ? e->position().toPoint().y() : e->position().toPoint().x();
  if (pos >= Bar.ThumbPos && pos < Bar.ThumbPos + Bar.Thumb) {
    grab_ = pos - Bar.ThumbPos;
    return;
  }
  // A click on the track brings the thumb there.
  vertical_ ? form_.ScrollVertTo(pos - Bar.Thumb / 2) : form_.ScrollHorzTo(pos - Bar.Thumb / 2);
  form_.ApplyZoom();
}

void ScrollTrack::mouseMoveEvent(QMouseEvent* e) {
  if (grab_ < 0) return;
  const int pos = (vertical_ ? e->position().toPoint().y() : e->position().toPoint().x()) - grab_;
  vertical_ ? form_.ScrollVertTo(pos) : form_.ScrollHorzTo(pos);
  form_.ApplyZoom();
}

void ScrollTrack::mouseReleaseEvent(QMouseEvent*) {
  if (grab_ < 0) return;
  grab_ = -1;
  form_.ApplyZoom();
}

// ---------------------------------------------------------------------------------------
// Main window

DesignerWindow::DesignerWindow(fs::path designerFolder, fs::path programFolder, std::string applicationTitle,
               QWidget* parent)
    : QMainWindow(parent),
      myGambar(State.Design.ObjectList, State.Design.Pictures),
      programFolder_(std::move(programFolder)) {
  setObjectName("Form1");
  State.Design.ApplicationTitle = std::move(applicationTitle);
  State.DesignerFolder = std::move(designerFolder);
  BuildLayout();
  BuildMenus();
  AboutBox = new AboutDialog(this, State.Design.ApplicationTitle);
  Seen = new TraceWindow(this);
  Log = new UndoListWindow(*this);
  Tmp = new SnapshotWindow(this);
  Mini = new PageNavigatorWindow(*this);
  timer2_ = new QTimer(this);
  timer2_->setSingleShot(true);
  timer2_->setInterval(10);
  connect(timer2_, &QTimer::timeout, this, [this] { Timer2Timer(); });
  setAcceptDrops(true);
  WireCanvas();
  InstallPropertiesWindow(*this);
  InstallSettingsWindows(*this);
  FormCreate();
}

DesignerWindow::~DesignerWindow() {
  // The settings windows work on State: they go while it is still there.
  RemoveSettingsWindows(*this);
}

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
  connect(tbNew, &QToolButton::clicked, this, [this] { New1Clicktb(true); });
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
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1CloseUp(); });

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
  connect(SpeedButton1x, &QPushButton::clicked, this, [this] { SpeedButton1xClick(); });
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
      State.Design.clLayer[i] = clLayer->item(i)->checkState() == Qt::Checked;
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

void DesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  New1 = file->addAction("&New", this, [this] { New1Clicktb(false); });
  New1->setObjectName("New1");
  ExecuteqvrX1 = file->addAction("Call QVR Extractor", this, [this] { ExecuteqvrX1Click(); });
  ExecuteqvrX1->setObjectName("ExecuteqvrX1");
  file->addSeparator();
  Exit1 = file->addAction("&Exit", this, [this] { Exit1Click(); });
  Exit1->setObjectName("Exit1");
  BuildOutputCommands(file);
  BuildFileCommands(file);

  QMenu* view = menuBar()->addMenu("&View");
  ToolBar1 = view->addAction("Tool Bar");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setCheckable(true);
  ToolBar1->setChecked(true);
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
  LayerBar1->setEnabled(false);
  connect(LayerBar1, &QAction::toggled, this, [this](bool on) {
    clLayer->setVisible(on);
    PanelLayer->setVisible(on);
  });

  UndoRedo1 = view->addAction("Undo-Redo", this, [this] { Log->ToggleWindow(); });
  UndoRedo1->setObjectName("UndoRedo1");

  // Editing shortcuts act on the canvas only: in a text field Ctrl+C copies text.
  auto canvasKey = [this](QAction* a, const QKeySequence& key) {
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Panel10->addAction(a);
  };
  Object1 = menuBar()->addMenu("&Object");
  Object1->setObjectName("Object1");
  BuildMakeCommands();
  Object1->addSeparator();
  Undelete1 = Object1->addAction("&Undo", this, [this] { UndoClick(); });
  Undelete1->setObjectName("Undelete1");
  canvasKey(Undelete1, QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = Object1->addAction("&Redo", this, [this] { RedoClick(); });
  Redo1->setObjectName("Redo1");
  canvasKey(Redo1, QKeySequence(Qt::CTRL | Qt::Key_A));
  Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Right after Enter on a value the keyboard is in the Properties list; undo and redo
  // answer there too. An open value editor keeps these keys for its own text.
  Panel2->addAction(Undelete1);
  Panel2->addAction(Redo1);
  Object1->addSeparator();
  Copy1 = Object1->addAction("&Copy", this, [this] { Copy1Click(); });
  Copy1->setObjectName("Copy1");
  canvasKey(Copy1, QKeySequence(Qt::CTRL | Qt::Key_C));
  Cut1 = Object1->addAction("&Cut");
  Cut1->setObjectName("Cut1");
  Cut1->setVisible(false);
  Cut1->setEnabled(false);
  Paste1 = Object1->addAction("&Paste", this, [this] { Paste1Click(); });
  Paste1->setObjectName("Paste1");
  canvasKey(Paste1, QKeySequence(Qt::CTRL | Qt::Key_V));
  Delete1 = Object1->addAction("&Delete", this, [this] { DeleteGroup1xClick(); });
  Delete1->setObjectName("Delete1");
  canvasKey(Delete1, QKeySequence(Qt::CTRL | Qt::Key_Delete));
  connect(Object1, &QMenu::aboutToShow, this, [this] { ObjectMenuPopup(); });
  // The enable rules are for the open menu; the shortcuts stay live and the commands check
  // for themselves whether there is anything to do.
  connect(Object1, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : {Delete1, Copy1, Paste1, Undelete1, Redo1}) a->setEnabled(true);
  });

  QMenu* setting = menuBar()->addMenu("&Setting");
  snapcheck1 = setting->addAction("&Snap to grid");
  snapcheck1->setObjectName("snapcheck1");
  snapcheck1->setCheckable(true);
  snapcheck1->setChecked(true);
  connect(snapcheck1, &QAction::toggled, this, [this](bool on) { State.SnapToGrid = on; });

  // The canvas pop-up.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Delete2 = PopupMenu1->addAction("&Delete", this, [this] { DeleteGroup1xClick(); });
  Copy2 = PopupMenu1->addAction("&Copy", this, [this] { Copy1Click(); });
  Paste2 = PopupMenu1->addAction("&Paste", this, [this] { Paste1Click(); });
  PopupMenu1->addSeparator();
  SendtoBack1 = PopupMenu1->addAction("Send to Back", this, [this] { SendtoBack1Click(); });
  BringtoFront1 = PopupMenu1->addAction("Bring to Front", this, [this] { BringtoFront1Click(); });
  Font1 = PopupMenu1->addAction("Font", this, [this] { ChooseObjectFont(); });
  SnapText1 = PopupMenu1->addAction("Snap Text", this, [this] { SnapText1Click(); });
  PopupMenu1->addSeparator();
  Undelete2 = PopupMenu1->addAction("&Undo", this, [this] { UndoClick(); });
  Redo2 = PopupMenu1->addAction("&Redo", this, [this] { RedoClick(); });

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
  Normal1 = help->addAction("Normal1", this, [this] { Normal11Click(); });
  Normal1->setObjectName("Normal1");
  OMR = help->addAction("OMR");
  OMR->setObjectName("OMR");
  OMR->setCheckable(true);
  connect(OMR, &QAction::toggled, this, [this](bool on) {
    State.OmrLettersMode = on;
    myGambar.OmrLettersMode = on;
    ApplyZoom();
  });
}

void DesignerWindow::FormCreate() {
  State.FormCreate(State.DesignerFolder);
  const fs::path& folder = State.DesignerFolder;
  tracing_ = TraceEnabled(folder);
  // Screen millimetres for the rulers; offscreen screens report no size.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    PixelsPerMmX = PixelsPerMm(screen->physicalDotsPerInchX());
    PixelsPerMmY = PixelsPerMm(screen->physicalDotsPerInchY());
  }
  const bool developer = fs::exists(folder / kDeveloperMarker);
  LihatLogAction->setVisible(developer);
  Normal1->setVisible(developer);
  setWindowTitle(Q(State.Design.ApplicationTitle));
  setWindowState(windowState() | Qt::WindowMaximized);
  idle_ = new QTimer(this);
  connect(idle_, &QTimer::timeout, this, [this] { IdleUpdate(); });
}

void DesignerWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  FormActivate();
}

void DesignerWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void DesignerWindow::FormActivate() {
  if (State.FirstActivationDone) return;
  State.FormActivate();
  ComboBox1->clear();
  State.Design.Modified = false;
  idle_->start(200);
  ResetCaption();
  PanelCombobox1->setText(QString());
  const bool features = fs::exists(State.DesignerFolder / kFeatureMarker);
  Fitur->setVisible(features);
  OMR->setVisible(features);
  if (features) State.OmrLettersMode = OMR->isChecked();
  for (const std::string& recent : State.RecentDesigns) ComboBox1->addItem(Q(recent));
  ComboBox1->setCurrentIndex(-1);
  SyncRenderer();
  EnableDesignCommands(false);
  SettingsFirstActivation(*this);
}

void DesignerWindow::IdleUpdate() { sbar[4]->setText(State.Design.Modified ? "Modified" : ""); }

void DesignerWindow::ResetCaption() { setWindowTitle(Q(State.Design.ApplicationTitle)); }

void DesignerWindow::SyncRenderer() {
  const DesignDocument& d = State.Design;
  RenderSettings& r = myGambar.Opsi;
  r.ColorPrint = d.Opsi.PrintColour;
  r.ColorZebra = d.Opsi.ColorZebra;
  r.CheckZebra = d.Opsi.CheckZebra;
  r.isblacktitle = d.Opsi.isblacktitle;
  r.MarkerBox1 = d.Opsi.MarkerBox1;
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
  const WorldRect& w = State.View.WorldWindow;
  v.WorldWindow = {w.left, w.top, w.right, w.bottom};
  const WorldRect pf = State.PageFrameOnCanvas();
  v.PageFrame = {pf.left, pf.top, pf.right, pf.bottom};
}

void DesignerWindow::DrawPageGrid() {
  const DesignDocument& d = State.Design;
  const ViewTransform& v = State.View;
  const double z = v.ZoomFactor;
  // Only the part of the page inside the world window is drawn, whatever the zoom.
  const auto part = v.VisiblePart({0, 0, d.DesignPage.Width, d.DesignPage.Height});
  if (!part) {
    imdasar = QImage();
    Panel10->update();
    return;
  }
  const ViewPoint a = v.WorldToScreen(part->left, part->top);
  const ViewPoint b = v.WorldToScreen(part->right, part->bottom);
  const int w = b.x - a.x + 1, h = b.y - a.y + 1;
  imdasar = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  imdasarAt_ = QPoint(a.x, a.y);
  if (imdasar.isNull()) return;
  imdasar.fill(Qt::white);
  if (z >= 0.1) {
    QPainter p(&imdasar);
    p.setPen(QPen(ColorFromNumber(d.Opsi.ColorBox1), 1));
    const double step = d.GridSize * z;
    const ViewPoint page = v.WorldToScreen(0, 0);  // the page's corner on the canvas
    if (step > 0) {
      const double pageW = d.DesignPage.Width * z, pageH = d.DesignPage.Height * z;
      for (double x = std::max(0.0, std::floor((a.x - page.x) / step) * step); x < pageW; x += step) {
        const int at = page.x + RoundHalfEven(x) - a.x;
        if (at >= w) break;
        p.drawLine(at, 0, at, h - 1);
      }
      for (double y = std::max(0.0, std::floor((a.y - page.y) / step) * step); y < pageH; y += step) {
        const int at = page.y + RoundHalfEven(y) - a.y;
        if (at >= h) break;
        p.drawLine(0, at, w - 1, at);
      }
    }
    // The page frame, one grid cell inside the page edge: the sheet's reference frame.
    const WorldRect pf = State.PageFrameOnCanvas();
    p.setPen(QPen(Qt::black, std::max(1, RoundHalfEven(3 * z))));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(pf.left - a.x, pf.top - a.y), QPoint(pf.right - a.x, pf.bottom - a.y)));
  }
  Panel10->update();
}

void DesignerWindow::ApplyZoom() {
  DesignDocument& d = State.Design;
  State.ApplyZoomState();
  {
    const QSignalBlocker block(ComboBox2);
    ComboBox2->setEditText(Q(State.ZoomText));
  }
  SyncRenderer();
  DrawPageGrid();
  for (int i = 0; i < static_cast<int>(d.ObjectList.size()); ++i) {
    PlacedObject& o = *d.ObjectList[i];
    o.Visible = false;
    if (!State.ObjectShown(i)) continue;
    o.Font.Size = RoundHalfEven(o.BaseFontSize * d.ZoomFactor);
    SnapObjectToGrid(o, d.GridSize, State.SnapToGrid);
    DrawObject(myGambar, i);
  }
  UpdateScrollBars();
  DrawRulers();
  Canvas.UpdateGroupFrame();
  Panel10->update();
}

void DesignerWindow::RefreshLayerList() {
  const QSignalBlocker block(clLayer);
  for (int i = 0; i < LayerCount; ++i)
    clLayer->item(i)->setCheckState(State.Design.clLayer[i] ? Qt::Checked : Qt::Unchecked);
}

void DesignerWindow::EnableDesignCommands(bool on) {
  State.DesignOpen = on;
  MainStack->setCurrentWidget(on ? static_cast<QWidget*>(PageControl1x) : Panel6);
  for (QAction* a : {Preview1, Print1, PDFFile1, MakeFormAnswer1, tbPreview, tbPrint1})
    a->setEnabled(on);
  EnableFileCommands(on);
  ApplyZoom();
  Preview->ClearPage();
  UpdateCommands();
}

void DesignerWindow::ComboBox1CloseUp() {
  const QString chosen = ComboBox1->currentText();
  if (chosen.isEmpty()) return;
  // The list keeps paths as they are spelled; the panel goes back when nothing opened.
  if (!OpenDesign(chosen.toStdString()))
    PanelCombobox1->setText(State.DesignOpen ? Q(DesignFileName(State)) + "  " : QString());
}

bool DesignerWindow::OpenDesign(const std::string& path) {
  FilePrompts p = Prompts();
  if (!OpenDesignFile(State, p, path)) return false;
  DesignOpened();
  return true;
}

void DesignerWindow::DesignOpened() {
  LayerBar1->setEnabled(true);
  RefreshLayerList();
  {
    // The list shows what the history holds, newest first.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (const std::string& recent : State.RecentDesigns) ComboBox1->addItem(Q(recent));
    ComboBox1->setCurrentText(Q(State.Design.CurrentDesignPath));
  }
  PanelCombobox1->setText(Q(State.Design.CurrentDesignPath) + "  ");
  ResetCaption();
  PageControl1x->setCurrentWidget(TabSheet1);
  EnableDesignCommands(true);
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  RefreshProperties();
  if (Generate) Generate->hide();
  Log->Refresh();
  UpdateCommands();
}

void DesignerWindow::ExecuteqvrX1Click() {
  const fs::path target = ExtractorProgram(programFolder_, State.Design.ApplicationTitle);
  // Started directly with no arguments; a failed start shows nothing.
  QProcess::startDetached(Q(target.string()), {});
}

void DesignerWindow::Trace(const std::string& text) {
  if (!tracing_) return;
  Seen->ListBox1->addItem(Q(text));
  Seen->show();
}

bool DesignerWindow::SaveBeforeClosing() {
  FilePrompts p = Prompts();
  return SaveDesign(State, p);
}

bool DesignerWindow::FormClose() {
  // A save that did not happen keeps the window open rather than losing the changes.
  FilePrompts p = Prompts();
  return LeaveProgram(State, p);
}

void DesignerWindow::closeEvent(QCloseEvent* e) {
  if (closing_ || FormClose()) {
    closing_ = true;
    e->accept();
  } else {
    e->ignore();
  }
}

void DesignerWindow::Exit1Click() { close(); }

// ---------------------------------------------------------------------------------------
// Make commands

void DesignerWindow::BuildMakeCommands() {
  struct Make {
    const char* caption;
    const char* name;
    int type, subtype;
  };
  auto add = [this](QMenu* menu, const Make& m) {
    QAction* a = menu->addAction(m.caption);
    a->setObjectName(m.name);
    const int type = m.type, subtype = m.subtype;
    connect(a, &QAction::triggered, this, [this, type, subtype] { SetPendingTypeSub(type, subtype); });
    MakeActions.push_back(a);
    return a;
  };
  QMenu* make = Object1->addMenu("&Make");
  make->setObjectName("Make1");
  QMenu* choices = make->addMenu("&Choices");
  choices->setObjectName("Choices1");
  add(choices, {"Answer", "ANSWER1", otAnswer, 0});
  add(choices, {"ID", "IDBox2", otId, 0});
  add(choices, {"Name ", "IDNameBox2", otName, 0});
  add(choices, {"Date", "Date1", otDate, 0});
  add(choices, {"Page", "Page1", otPageNumber, 0})->setVisible(false);
  add(choices, {"Checklist", "CheckList1", otChecklist, 0});
  add(make, {"&Blank Box", "BlankBox1", otBox, 0});
  add(make, {"&Picture", "Picture1", otPicture, 0});
  add(make, {"&Text", "ext1", otText, 0});

  // The drop-down menus of the make buttons; a click on a button arms its own type.
  auto dropDown = [this, &add](QToolButton* button, const char* name, std::vector<Make> items,
                               int type) {
    auto* menu = new QMenu(button);
    menu->setObjectName(name);
    for (const Make& m : items) add(menu, m);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, this, [this, type] { SetPendingType(type); });
    return menu;
  };
  dropDown(tbChoice, "PopupMenuChoice",
           {{"Answer", "ANSWER2", otAnswer, 0},
            {"ID", "idbox1", otId, 0},
            {"Name", "idnamebox1", otName, 0},
            {"Date", "IDateBox1", otDate, 0},
            {"Page", "Page2", otPageNumber, 0},
            {"CheckList", "IDselector1", otChecklist, 0}},
           otAnswer);
  dropDown(tbBox, "PopupMenuObyek",
           {{"Box", "Box1", otBox, 0},
            {"Rectangle", "Rectangle1", otPicture, 1},
            {"Circle ", "Circle1", otPicture, 2},
            {"Ellipse", "Ellipse1", otPicture, 3},
            {"Round Rectangle", "RoundRectangle1", otPicture, 4},
            {"Line", "Line1", otPicture, 5}},
           otBox);
  dropDown(tbPicture, "PopupMenuGambar",
           {{"Picture", "Picture2", otPicture, 0}, {"Image Crop", "ImageCrop1", otPicture, 9}},
           otPicture);
  QMenu* text = dropDown(tbText, "PopupMenuText", {{"Text", "Text1", otText, 0}}, otText);
  add(text, {"Barcode", "Barcode3", otBarcode, 0});
  connect(tbTitle, &QToolButton::clicked, this, [this] { SetPendingType(otTitle); });
  connect(tbTanggal, &QToolButton::clicked, this, [this] { SetPendingType(otDate); });
}

void DesignerWindow::SetPendingType(int type) { SetPendingTypeSub(type, 0); }

void DesignerWindow::SetPendingTypeSub(int type, int subtype) {
  State.SetPendingType(type, subtype);
  Canvas.ShowHandles(false);
  PageControl1x->setCurrentWidget(TabSheet1);
  Panel10->setCursor(Qt::CrossCursor);
  tbChoice->setChecked(true);
}

// ---------------------------------------------------------------------------------------
// Canvas wiring

void DesignerWindow::WireCanvas() {
  State.RepaintObject = [this](int i) {
    // The renderer draws in the view the canvas has now (a resize changes it without a zoom).
    SyncRenderer();
    if (State.ObjectShown(i)) DrawObject(myGambar, i);
    Panel10->update();
  };
  State.DesignReplaced = [this] { RefreshLayerList(); };
  State.SelectionChangedHooks.push_back([this] { Panel10->update(); });
  State.Log.OnChanged = [this] {
    if (Log) Log->Refresh();
  };
  State.Log.OnEmptiedByOpen = [this] {
    if (PanellogAction && !(Log && Log->isVisible() && PanellogAction->isVisible()))
      ShowUndoPanel(true);
  };
  Canvas.Changed = [this] { Panel10->update(); };
  connect(speedlog1, &QPushButton::clicked, this, [this] { Log->ToggleWindow(); });
  connect(LihatLog, &QPushButton::clicked, this, [this] {
    Tmp->Memo->setPlainText(Q(State.Log.SelectedSnapshotText()));
    Tmp->show();
  });
  Canvas.ShowSizeTip = [this](int w, int h) {
    Tarea->setText(" " + QString::number(w) + " x " + QString::number(h) + " ");
    Tarea->adjustSize();
    if (!Tarea->isVisible()) {
      Tarea->move(QCursor::pos() + QPoint(-10, -30));
      Tarea->show();
    }
  };
  Canvas.HideSizeTip = [this] { Tarea->hide(); };
  Canvas.ShowStatus = [this](const std::string& text) { sbar[3]->setText(Q(text)); };
  Canvas.Trace = [this](const std::string& text) { Trace(text); };
  Canvas.DoubleClickObject = [this](int i) {
    const PlacedObject* o = State.ObjectAt(i);
    if (o && o->ObjectType == otPicture && o->Subtype == 0) ChooseObjectPicture(i);
  };
  Canvas.AfterCreate = [this](int) {
    // The make buttons come up again after a creation.
    for (QToolButton* b : {tbChoice, tbBox, tbPicture, tbText, tbTitle, tbTanggal})
      b->setChecked(false);
    Panel10->setCursor(Qt::ArrowCursor);
    UpdateCommands();
  };
}

void DesignerWindow::ShowUndoPanel(bool on) {
  if (PanellogAction) PanellogAction->setVisible(on);
}

void DesignerWindow::RepaintObject(int i) {
  if (State.RepaintObject) State.RepaintObject(i);
}

void DesignerWindow::ShowObjectProperties(int i) {
  if (State.Properties.ShowObjectProperties) State.Properties.ShowObjectProperties(i);
}

void DesignerWindow::FillObjectCombo() {
  // A visible object without a name cannot be listed or saved: it is deleted instead.
  for (int i = 0; i < State.ObjectCount(); ++i) {
    PlacedObject* o = State.ObjectAt(i);
    if (o->Name.empty() && o->Visible) State.DeleteObject(i);
  }
  if (State.Properties.FillObjectCombo) State.Properties.FillObjectCombo(State.ObjectComboNames());
}

void DesignerWindow::RefreshProperties() {
  FillObjectCombo();
  if (State.HasSelection()) ShowObjectProperties(State.FirstSelected());
}

void DesignerWindow::SelectObjectByName(const std::string& name) {
  if (!State.SelectObjectByName(name)) return;
  ShowObjectProperties(State.FirstSelected());
  Canvas.PlaceAndShowHandles();
}

void DesignerWindow::UpdateCommands() {
  const bool open = State.DesignOpen;
  for (QToolButton* b : {tbChoice, tbBox, tbPicture, tbText, tbTitle, tbTanggal}) b->setEnabled(open);
  for (QAction* a : MakeActions) a->setEnabled(open);
  Object1->setEnabled(open);
  Panel10->update();
}

void DesignerWindow::ObjectMenuPopup() {
  Delete1->setEnabled(State.HasSelection());
  Copy1->setEnabled(State.HasSelection());
  Paste1->setEnabled(!State.ClipboardObject.empty());
  Undelete1->setEnabled(State.Log.CanUndo());
  Redo1->setEnabled(State.Log.CanRedo());
}

void DesignerWindow::CanvasPopup(const QPoint& globalPos) {
  if (!State.DesignOpen) return;
  const bool selected = State.HasSelection();
  for (QAction* a : {Delete2, Copy2, SendtoBack1, BringtoFront1, Font1}) a->setVisible(selected);
  SnapText1->setVisible(selected && Canvas.SnapTextVisible);
  Paste2->setVisible(!State.ClipboardList.empty());
  Undelete2->setEnabled(State.Log.CanUndo());
  Redo2->setEnabled(State.Log.CanRedo());
  PopupMenu1->popup(globalPos);
}

// ---------------------------------------------------------------------------------------
// Editing commands

void DesignerWindow::New1Clicktb(bool fromToolButton) {
  // Cancel keeps the design; Yes goes on only when the save succeeded.
  FilePrompts prompts = Prompts();
  if (!SettleUnsavedChanges(State, prompts, "Save it?")) return;
  Canvas.ShowHandles(false);
  State.NewDesign(fromToolButton);
  PanelCombobox1->setText("Anonim");
  ResetCaption();
  LayerBar1->setEnabled(true);
  RefreshLayerList();
  PageControl1x->setCurrentWidget(TabSheet1);
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  if (State.Properties.FillObjectCombo) State.Properties.FillObjectCombo({});
  EnableDesignCommands(true);
  Normal11Click();
  Log->Refresh();
}

void DesignerWindow::DeleteGroup1xClick() {
  if (!State.HasSelection()) return;
  State.DeleteSelection();
  Canvas.RefreshSelection();
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  FillObjectCombo();
  UpdateCommands();
}

void DesignerWindow::Copy1Click() {
  State.Copy();
  if (State.Properties.SetVisible) State.Properties.SetVisible(State.SingleSelection());
}

void DesignerWindow::Paste1Click() {
  const std::vector<int> made = State.Paste();
  if (made.empty()) return;
  FillObjectCombo();
  if (State.SingleSelection()) {
    ShowObjectProperties(State.FirstSelected());
    Canvas.PlaceAndShowHandles();
  } else {
    Canvas.ShowGroupFrame();
    Canvas.ShowHandles(false);
  }
  if (State.Properties.SetVisible) State.Properties.SetVisible(State.SingleSelection());
  UpdateCommands();
}

void DesignerWindow::SendtoBack1Click() {
  State.SendToBack();
  Canvas.RefreshSelection();
  Panel10->update();
}

void DesignerWindow::BringtoFront1Click() {
  State.BringToFront();
  Canvas.RefreshSelection();
  Panel10->update();
}

void DesignerWindow::ChooseObjectFont() {
  PlacedObject* first = State.ObjectAt(State.FirstSelected());
  if (!first) return;
  QFont start(Q(first->Font.Name), first->BaseFontSize);
  start.setBold(first->Font.Bold);
  start.setItalic(first->Font.Italic);
  start.setUnderline(first->Font.Underline);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, this);
  if (!ok) return;
  for (int i : State.SelectedIndices()) {
    PlacedObject* o = State.ObjectAt(i);
    if (!o) continue;
    o->Font.Name = chosen.family().toStdString();
    o->Font.Bold = chosen.bold();
    o->Font.Italic = chosen.italic();
    o->Font.Underline = chosen.underline();
    o->BaseFontSize = chosen.pointSize() > 0 ? chosen.pointSize() : o->BaseFontSize;
    o->Font.Size = State.View.Zoomed(o->BaseFontSize);
    RepaintObject(i);
  }
  // Fonts are saved with the design.
  State.Design.Modified = true;
  ShowObjectProperties(State.FirstSelected());
}

void DesignerWindow::SnapText1Click() { State.SnapText(); }

void DesignerWindow::UndoClick() {
  if (State.Undo()) ApplyZoom();
  UpdateCommands();
}

void DesignerWindow::RedoClick() {
  if (State.Redo()) ApplyZoom();
  UpdateCommands();
}

// ---------------------------------------------------------------------------------------
// Pictures and dropped files

void DesignerWindow::ChooseObjectPicture(int i) {
  if (!State.ObjectAt(i)) return;
  const std::string file =
      ChooseOpenFile ? ChooseOpenFile("Open Image",
                                      "All Image Type (*.jpg *.bmp *.png *.gif);;JPEG (*.jpg);;Bitmaps (*.bmp)")
                     : std::string();
  if (file.empty()) return;
  std::string error;
  if (!SetObjectPicture(i, file, &error)) {
    ShowMessage(error);
    return;
  }
  State.ClearSelection();
  State.SelectObject(i);
  Canvas.PlaceAndShowHandles();
  State.TakeSnapshot("+image");
}

bool DesignerWindow::SetObjectPicture(int i, const std::string& path, std::string* error) {
  PlacedObject* o = State.ObjectAt(i);
  if (!o) return false;
  PictureStore& store = State.Design.Pictures;
  const fs::path file(path);
  const std::string stem = file.stem().string();
  std::string key = stem + ".bmp";
  // A stored picture of the same file is shared; another picture that happens to have the
  // same file name gets a key of its own, so the object shows the picture chosen.
  if (store.PictureByName(key)) {
    if (store.PicturePath(key) == path) {
      o->ObjectText = key;
      ShowObjectProperties(i);
      RepaintObject(i);
      return true;
    }
    for (int n = 2; store.PictureByName(key); ++n) key = stem + std::to_string(n) + ".bmp";
  }
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    if (error) *error = path + " does not exist";
    return false;
  }
  QImage picture;
  try {
    picture = BitmapToQImage(LoadPictureFile(file));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  if (picture.isNull()) {
    if (error) *error = "Cannot read " + path;
    return false;
  }
  store.AddPicture(key, picture, path);
  o->ObjectText = key;
  State.Design.Modified = true;
  ShowObjectProperties(i);
  RepaintObject(i);
  return true;
}

void DesignerWindow::DropFiles(const QStringList& paths) {
  if (paths.size() >= 2) {
    ShowMessage("you can drop only one qvr file at a time!");
    return;
  }
  if (paths.isEmpty()) return;
  // The test is made on a lower-cased copy; the file opens under its own name.
  const std::string original = paths.front().toStdString();
  if (LowerCase(original).find(".qvr") == std::string::npos) {
    ShowMessage("unsupported qvr file");
    return;
  }
  OpenDesign(original);
}

void DesignerWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void DesignerWindow::dropEvent(QDropEvent* e) {
  QStringList paths;
  for (const QUrl& url : e->mimeData()->urls()) paths << url.toLocalFile();
  DropFiles(paths);
  e->acceptProposedAction();
}

void DesignerWindow::mousePressEvent(QMouseEvent* e) {
  Canvas.FormClick();
  QMainWindow::mousePressEvent(e);
}

// ---------------------------------------------------------------------------------------
// Zoom, scrolling, rulers, navigator

void DesignerWindow::ZoomChosen(const QString& text, bool compare) {
  if (text.isEmpty()) return;
  const std::string before = State.ZoomText;
  State.ZoomText = text.toStdString();
  PageControl1x->setCurrentWidget(TabSheet1);
  if (compare && before == State.ZoomText) return;
  if (!ZoomPercentFromText(State.ZoomText, State.CanvasHeight, State.Design.DesignPage.Height)) {
    State.ZoomText = before;  // a text without a number keeps the zoom
    const QSignalBlocker block(ComboBox2);
    ComboBox2->setEditText(Q(before));
    return;
  }
  ApplyZoom();
  Canvas.RefreshSelection();
  UpdateGroupFrame();
  Panel10->setFocus();
}

void DesignerWindow::WheelZoom(bool up) {
  if (PageControl1x->currentWidget() != TabSheet1) return;
  zoomStepFactor_ = up ? 1.5 : 2.0 / 3.0;
  if (zoomPending_) return;  // one step at a time
  zoomPending_ = true;
  timer2_->start();
}

void DesignerWindow::Timer2Timer() {
  timer2_->stop();
  if (!zoomPending_) return;
  zoomPending_ = false;
  const std::optional<int> next = WheelZoomStep(State.ZoomText, zoomStepFactor_ > 1,
                                                State.CanvasHeight, State.Design.DesignPage.Height);
  if (!next) return;
  State.ZoomText = std::to_string(*next) + " %";
  ApplyZoom();
  Canvas.RefreshSelection();
  timer2_->start();
}

void DesignerWindow::wheelEvent(QWheelEvent* e) {
  const int dy = e->angleDelta().y();
  if (dy == 0) return;
  if (e->modifiers() & Qt::ControlModifier) {
    WheelZoom(dy > 0);
    e->accept();
    return;
  }
  if (PageControl1x->currentWidget() != TabSheet1 || !PanelV->Bar.Shown) return;
  const int before = PanelV->Bar.ThumbPos;
  ScrollVertTo(before + (dy < 0 ? 20 : -20));
  if (PanelV->Bar.ThumbPos != before) {
    ApplyZoom();
    UpdateGroupFrame();
  }
  e->accept();
}

void DesignerWindow::UpdateScrollBars() {
  const WorldRect& w = State.View.WorldWindow;
  PanelV->Bar = ScrollBarFor(w.top, w.bottom, State.Design.DesignPage.Height, PanelV->height());
  PanelH->Bar = ScrollBarFor(w.left, w.right, State.Design.DesignPage.Width, PanelH->width());
  PanelV->update();
  PanelH->update();
}

void DesignerWindow::ScrollVertTo(int pos) {
  if (!PanelV->Bar.Shown) return;
  const int top = ScrollBarMoveTo(PanelV->Bar, pos);
  State.View.MoveWorldWindowTo(State.View.WorldWindow.left, top);
  PanelV->update();
}

void DesignerWindow::ScrollHorzTo(int pos) {
  if (!PanelH->Bar.Shown) return;
  const int left = ScrollBarMoveTo(PanelH->Bar, pos);
  State.View.MoveWorldWindowTo(left, State.View.WorldWindow.top);
  PanelH->update();
}

void DesignerWindow::RulerDragged(int dx, int dy) {
  const int ux = State.View.Unzoomed(dx), uy = State.View.Unzoomed(dy);
  if (ux == 0 && uy == 0) {
    DrawRulers();
    return;
  }
  const WorldRect& w = State.View.WorldWindow;
  State.View.MoveWorldWindowTo(w.left - ux, w.top - uy);
  State.ClearSelection();
  Canvas.RefreshSelection();
  ApplyZoom();
}

void DesignerWindow::DrawRulers() {
  pHOR->update();
  pVER->update();
}

void DesignerWindow::SpeedButton1xClick() {
  RulerUnit = NextRulerUnit(RulerUnit);
  SpeedButton1x->setText(Q(RulerUnit));
  DrawRulers();
}

void DesignerWindow::ResetZoom() {
  State.ResetZoom();
  ApplyZoom();
}

void DesignerWindow::Normal11Click() {
  State.Normal11Click();
  ApplyZoom();
}

void DesignerWindow::UpdateGroupFrame() { Canvas.UpdateGroupFrame(); }

void DesignerWindow::NavigatorChosen(int x, int y, int width, int height) {
  const WorldRect w = NavigatorWindow(x, y, width, height);
  State.View.WorldWindow = w;
  State.ZoomText = std::to_string(NavigatorZoomPercent(State.View.WorldWidth, width)) + " %";
  ApplyZoom();
  UpdateGroupFrame();
}

}  // namespace qvr
