// The main window's tools for correcting a sheet on its image: the reference-marker
// shapes (dragged, then a right-click re-reads the sheet at their corners), the stamp with
// "Save Changes", "Cancel" and "Reuse", "Reverse", the row labels and bubble letters
// written after a re-read, and the manual-entry overlays the sheet list drives.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>

#include "engine/core/debug.h"
#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/image/picture_file.h"
#include "engine/read/markjudge.h"
#include "engine/tags/page_turns.h"
#include "engine/ui/bitmap_qimage.h"
#include "extractor/engine_link.h"
#include "extractor/entry_windows.h"
#include "extractor/main_window.h"
#include "extractor/sheet_list.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A reference-marker shape on the page view: a square, or the circle that never moves.
class MarkerShape : public QWidget {
 public:
  MarkerShape(const char* name, QColor colour, bool circle, QWidget* parent)
      : QWidget(parent), colour_(colour), circle_(circle) {
    setObjectName(name);
    resize(13, 13);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(!circle);
  }
  // A right-button press on a draggable shape.
  std::function<void()> RightPressed;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setBrush(colour_);
    if (circle_) {
      p.setPen(Qt::NoPen);
      p.drawEllipse(rect());
    } else {
      p.setPen(Qt::black);
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (circle_) return;
    if (e->button() == Qt::RightButton) {
      if (RightPressed) RightPressed();
      return;
    }
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    start_ = e->position().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (circle_) return;
    const QPoint at = e->position().toPoint();
    if (!dragging_) {
      horizontal_ = DragIsHorizontal(at.x(), width());
      setCursor(horizontal_ ? Qt::SizeHorCursor : Qt::SizeVerCursor);
      return;
    }
    const Point moved =
        DragMove({x(), y()}, horizontal_, {start_.x(), start_.y()}, {at.x(), at.y()});
    move(moved.x, moved.y);
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

 private:
  QColor colour_;
  bool circle_ = false;
  bool dragging_ = false;
  bool horizontal_ = false;
  QPoint start_;
};

}  // namespace

// The widgets of the correction tools, owned by the main window.
class CorrectionTools : public QObject {
 public:
  CorrectionTools(MainWindow& w) : QObject(&w), w_(w) {}
  MainWindow& w_;
  QAction* EditingEnable1 = nullptr;
  QAction* Reuse1 = nullptr;
  QAction* Reverse1 = nullptr;
  MarkerShape* uredx = nullptr;
  MarkerShape* ugreen = nullptr;
  MarkerShape* uYellow = nullptr;
  MarkerShape* ubluex = nullptr;
  QWidget* Savechange = nullptr;
  EntryOverlayHost Host;
  ManualEntryWindow* koreksi = nullptr;
  TextEntryOverlay* Malaya = nullptr;
  IdEntryOverlay* Makasar = nullptr;
  BarcodeEntryOverlay* Makobar = nullptr;
  NumberEntryOverlay* Makonum = nullptr;

  std::array<MarkerShape*, 4> Shapes() const { return {uredx, ugreen, ubluex, uYellow}; }

 protected:
  // The page view's presses and moves.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      const int button = m->button() == Qt::LeftButton    ? 1
                         : m->button() == Qt::RightButton ? 2
                                                          : 3;
      w_.PagePressed(m->position().toPoint().x(), m->position().toPoint().y(), button);
    } else if (event->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(event);
      w_.PagePointerMoved(m->position().toPoint().x(), m->position().toPoint().y());
    }
    return QObject::eventFilter(watched, event);
  }
};

namespace {

// Clears a busy flag when the scope ends, also when the work in between throws.
struct BusyFlag {
  bool& flag;
  explicit BusyFlag(bool& f) : flag(f) { flag = true; }
  ~BusyFlag() { flag = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
};

}  // namespace

void MainWindow::BuildCorrectionTools(QMenu* option) {
  auto* c = new CorrectionTools(*this);
  Correction = c;
  c->EditingEnable1 = option->addAction("Triple Marker && Stamp");
  c->EditingEnable1->setObjectName("EditingEnable1");
  c->EditingEnable1->setCheckable(true);
  connect(c->EditingEnable1, &QAction::triggered, this, &MainWindow::ToggleCorrectionTools);
  QMenu* tools = menuBar()->addMenu("Reuse");
  c->Reuse1 = tools->menuAction();
  QAction* reuse = tools->addAction("Reuse");
  reuse->setObjectName("Reuse1");
  connect(reuse, &QAction::triggered, this, &MainWindow::ReuseStamps);
  // For developers only, under the marker file "reuse" in the program folder.
  c->Reuse1->setVisible(MarkerFileExists("reuse"));
  c->Reverse1 = PopupKatalog->addAction("Reverse");
  c->Reverse1->setObjectName("Reverse1");
  connect(c->Reverse1, &QAction::triggered, this, &MainWindow::TurnSheetUpsideDown);

  // The page view shows the page at its own size from its top-left corner, so a point of
  // the view is a point of the page.
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setMouseTracking(true);
  Image1->installEventFilter(c);
  c->uredx = new MarkerShape("uredx", Qt::red, false, Image1);
  c->ugreen = new MarkerShape("ugreen", QColor(0, 255, 0), false, Image1);
  c->uYellow = new MarkerShape("uYellow", Qt::yellow, false, Image1);
  c->ubluex = new MarkerShape("ubluex", Qt::cyan, true, Image1);
  for (MarkerShape* s : {c->uredx, c->ugreen, c->uYellow}) {
    s->hide();
    s->RightPressed = [this] { ReadAgainWithMarkers(); };
  }

  c->Savechange = new QWidget(this);
  c->Savechange->setObjectName("Savechange");
  auto* row = new QHBoxLayout(c->Savechange);
  row->setContentsMargins(0, 0, 0, 0);
  auto* save = new QPushButton("Save Changes", c->Savechange);
  save->setObjectName("SaveChange1");
  auto* cancel = new QPushButton("Cancel", c->Savechange);
  cancel->setObjectName("CancelChange1");
  row->addWidget(save);
  row->addWidget(cancel);
  statusBar()->addPermanentWidget(c->Savechange);
  c->Savechange->hide();
  connect(save, &QPushButton::clicked, this, &MainWindow::SaveStamps);
  connect(cancel, &QPushButton::clicked, this, &MainWindow::DiscardStamps);

  BuildEntryOverlays();
}

void MainWindow::BuildEntryOverlays() {
  CorrectionTools& c = *Correction;
  EntryOverlayHost& h = c.Host;
  h.Page = Image1;
  h.Model = [this] { return &engine_.Model; };
  // The overlays stand where the shown sheet was read, not where the last page read lay.
  h.Transform = [this] {
    const SheetRead* read = ReadSheetOf(CurrentImagePath);
    return read ? read->Transform : engine_.Reading().LastPageTransform();
  };
  h.KatalogLine = [this] {
    const auto& lines = state_.Katalog.katalog1;
    return CurrentSheetIndex >= 0 && CurrentSheetIndex < static_cast<int>(lines.size())
               ? lines[CurrentSheetIndex]
               : std::string();
  };
  h.RawRow = [this] {
    const ResultGridData raw = results_.Grid(ResultGrid::sgRAWDATA);
    const size_t row = static_cast<size_t>(CurrentSheetIndex + 1);
    return CurrentSheetIndex >= 0 && row < raw.cells.size() ? raw.cells[row]
                                                            : std::vector<std::string>{};
  };
  h.IdWidth = [this] { return engine_.Model.IdWidth; };
  h.FinishSheet = [this](EntryKind kind) { FinishEntrySheet(kind); };
  h.Message = [this](const std::string& m) { ShowMessage(Q(m)); };

  c.koreksi = new ManualEntryWindow(this);
  c.Malaya = new TextEntryOverlay(h, *c.koreksi, this);
  c.Makasar = new IdEntryOverlay(h, *c.koreksi, this);
  c.Makobar = new BarcodeEntryOverlay(h, *c.koreksi, this);
  c.Makonum = new NumberEntryOverlay(h, *c.koreksi, this);
  c.Malaya->Checked = [this] { return TextEditing1->isChecked(); };
  c.Makasar->Checked = [this] { return EditableID->isChecked(); };
  c.Makobar->Checked = [this] { return EditableBarcode->isChecked(); };
  c.Makonum->Checked = [this] { return EditableNum->isChecked(); };
  TEntryOverlay* windows[4] = {c.Malaya, c.Makasar, c.Makobar, c.Makonum};
  c.koreksi->AnyEntryWindowVisible = [windows = std::array<TEntryOverlay*, 4>{
                                          windows[0], windows[1], windows[2], windows[3]}] {
    for (TEntryOverlay* w : windows)
      if (!w->isHidden()) return true;
    return false;
  };
  for (int i = 0; i < 4; ++i) {
    TEntryOverlay* o = windows[i];
    EntryOverlay& hook = Overlays[i];
    hook.PointAt = [o](const fs::path& file) { o->PointAt(file); };
    hook.HasLabels = [o] { return o->HasLabels(); };
    hook.BuildOverlays = [o] { o->BuildOverlays(); };
    hook.LoadEntries = [o] { o->LoadEntries(); };
    hook.ClearOverlays = [o] { o->ClearOverlays(); };
  }
}

TEntryOverlay* MainWindow::EntryWindow(EntryKind kind) const {
  if (!Correction) return nullptr;
  switch (kind) {
    case EntryKind::Text: return Correction->Malaya;
    case EntryKind::Id: return Correction->Makasar;
    case EntryKind::Barcode: return Correction->Makobar;
    case EntryKind::Number: return Correction->Makonum;
  }
  return nullptr;
}

void MainWindow::FinishEntrySheet(EntryKind kind) {
  const int row = CurrentSheetIndex;
  const auto& lines = state_.Katalog.katalog1;
  if (row < 0 || row >= static_cast<int>(lines.size())) return;
  const std::string image = SheetFileName(RowImageName(lines[row]));
  const std::string tpl = state_.CurrentTemplatePath;
  try {
    if (!UpdateKatalogEntry(tpl, tpl, image, engine_.CatalogueSettings(), state_.Katalog,
                            CompileHooks()))
      ShowMessage(Q("No result file for " + image));
  } catch (const std::exception& e) {
    ShowMessage(Q(e.what()));
  }
  if (kind == EntryKind::Barcode && !ComboBox1x->currentText().isEmpty()) {
    LoadSheetList(S(ComboBox1x->currentText()), false);
    results_.OpenProcessedData(S(ComboBox1x->currentText()), true, false);
  }
  ShowSheetList();
  const int next = RowAfterFinishing(row, katalog1->count());
  {
    QSignalBlocker block(katalog1);
    katalog1->setCurrentRow(next);
  }
  ShowSelectedSheet(true);
}

// ---- Marker shapes ----

void MainWindow::ToggleCorrectionTools() {
  if (!Correction) return;
  const bool on = Correction->EditingEnable1->isChecked();
  // Without the right the menu's check goes back and nothing changes.
  if (!Tpass.HasRight("Edit")) {
    QSignalBlocker block(Correction->EditingEnable1);
    Correction->EditingEnable1->setChecked(!on);
    return;
  }
  Image1->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  for (MarkerShape* s : {Correction->uredx, Correction->ugreen, Correction->uYellow})
    s->setVisible(on);
  engine_.Sensor.Menu.EditingEnable1 = on;
  engine_.Sensor.EditingEnable1 = on;
  const fs::path where = state_.CurrentTemplatePath.empty()
                             ? fs::path()
                             : fs::path(state_.CurrentTemplatePath);
  engine_.Sensor.SaveOptions("TForm1.EditingEnable1Click", where, state_.ChildJobFile, nullptr);
}

void MainWindow::ShowEditingTools(bool on) {
  if (!Correction) return;
  Correction->EditingEnable1->setChecked(on);
  Image1->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  for (MarkerShape* s : {Correction->uredx, Correction->ugreen, Correction->uYellow})
    s->setVisible(on);
}

bool MainWindow::EditingToolsOn() const {
  return Correction && Correction->EditingEnable1->isChecked();
}

QSize MainWindow::PageViewSize() const {
  const QPixmap pm = Image1->pixmap();
  return pm.isNull() ? QSize(0, 0) : pm.size();
}

void MainWindow::PlaceDefaultMarkers() {
  if (!Correction) return;
  const QSize page = PageViewSize();
  const Point at[4] = {{70, 60}, {page.width(), 60}, {page.width(), page.height()},
                        {70, page.height()}};
  const auto shapes = Correction->Shapes();
  CornerMarkers placed;
  for (int i = 0; i < 4; ++i) {
    shapes[i]->move(at[i].x, at[i].y);
    shapes[i]->raise();
    shapes[i]->show();
    placed[i] = {shapes[i]->x(), shapes[i]->y()};
  }
  CurrentCorners = CornersFromMarkers(placed);
}

void MainWindow::GetCorrectionMarkers(Point& tl, Point& tr, Point& br, Point& bl) const {
  tl = CorrectionMarkers[kRedTopLeft];
  tr = CorrectionMarkers[kGreenTopRight];
  br = CorrectionMarkers[kBlueBottomRight];
  bl = CorrectionMarkers[kYellowBottomLeft];
}

void MainWindow::PlaceCorrectionMarkers() {
  if (!Correction) return;
  const Bitmap& last = engine_.Reading().LastPage();
  const QSize view = PageViewSize();
  const int size = last.Empty() ? MarkerShapeSize(view.width(), view.height())
                                : MarkerShapeSize(last.Width(), last.Height());
  const CornerMarkers at = MarkersFromCorners(CurrentCorners);
  const auto shapes = Correction->Shapes();
  const bool on = EditingToolsOn();
  for (int i = 0; i < 4; ++i) {
    shapes[i]->setGeometry(at[i].x, at[i].y, std::max(1, size), std::max(1, size));
    shapes[i]->setVisible(on);
    shapes[i]->raise();
  }
}

void MainWindow::StoreLastCorners() { engine_.Reading().LastGoodCorners = CurrentCorners; }

void MainWindow::LoadLastGoodCorners() {
  const auto& last = engine_.Reading().LastGoodCorners;
  if (last) CurrentCorners = *last;
  PlaceCorrectionMarkers();
}

void MainWindow::MarkerShapesRead(const SheetCorners& corners) {
  CurrentCorners = corners;
  PlaceCorrectionMarkers();
}

void MainWindow::ReadAgainWithMarkers() {
  if (!Correction || ReviewJumpBusy) return;
  const auto shapes = Correction->Shapes();
  {
    BusyFlag busy(ReviewJumpBusy);
    SheetExtractor& e = engine_.Reading();
    for (int i = 0; i < 4; ++i) CorrectionMarkers[i] = {shapes[i]->x(), shapes[i]->y()};
    e.MarkersMoved = true;
    e.MarkerCorners = CornersFromMarkers(CorrectionMarkers);
    state_.ReExtractOrigin = "ureddblclick";
    ReExtractSelectedSheet();
    state_.ReExtractOrigin = "?";
    // A re-read that never reached the page leaves nothing for the next sheet.
    e.MarkersMoved = false;
  }
  for (int i = 0; i < 4; ++i) shapes[i]->move(CorrectionMarkers[i].x, CorrectionMarkers[i].y);
}

// ---- Page view and stamps ----

void MainWindow::PagePressed(int x, int y, int button) {
  if (!EditingToolsOn()) return;
  const QSize page = PageViewSize();
  if (page.isEmpty()) return;
  const bool open = !Correction->Savechange->isHidden();
  switch (Stamps.Stamp(x, y, button, page.width(), page.height(), open)) {
    case StampSeries::Press::Ignored:
      return;
    case StampSeries::Press::TooMany:
      ShowMessage(Q(kSaveChangeFirst));
      return;
    case StampSeries::Press::Painted:
      PaintOnPageView({Stamps.Squares().back()});
      Correction->Savechange->show();
      return;
  }
}

void MainWindow::PagePointerMoved(int x, int y) {
  SetStatus(1, QString("(%1,%2)").arg(x).arg(y));
}

void MainWindow::PaintOnPageView(const std::vector<StampSquare>& squares) {
  QPixmap pm = Image1->pixmap();
  if (pm.isNull()) return;
  {
    QPainter p(&pm);
    for (const StampSquare& s : squares)
      p.fillRect(QRect(s.Left, s.Top, s.Right - s.Left, s.Bottom - s.Top),
                 s.White ? Qt::white : Qt::black);
  }
  Image1->setPixmap(pm);
}

void MainWindow::SaveStamps() {
  if (!Correction) return;
  Correction->Savechange->hide();
  const int row = katalog1->currentRow() >= 0 ? katalog1->currentRow() : CurrentSheetIndex;
  const auto& lines = state_.Katalog.katalog1;
  if (row < 0 || row >= static_cast<int>(lines.size()) || state_.CurrentTemplatePath.empty())
    return;
  const std::string image = SheetFileName(SheetImageName(lines[row]));
  const std::vector<StampSquare> squares = Stamps.Squares();
  Stamps.Saved();
  std::string message;
  // Into the page of the batch folder, whichever picture of it is on show.
  if (!SaveStampsToPage(CurrentBatchFolder(state_.CurrentTemplatePath), image, squares,
                        message)) {
    ShowMessage(Q(message));
    return;
  }
  state_.ReExtractOrigin = "?";
  ReExtractSelectedSheet();
  ReExtractSelectedSheet();
}

void MainWindow::DiscardStamps() {
  if (Correction) Correction->Savechange->hide();
  ShowSelectedSheet(true);
}

void MainWindow::ReuseStamps() {
  if (!Correction) return;
  Stamps.Reuse();
  Correction->Savechange->show();
  PaintOnPageView(Stamps.Squares());
}

void MainWindow::SheetShownForCorrection() {
  // Another sheet on show ends the stamp series.
  if (Correction) Correction->Savechange->hide();
}

void MainWindow::TurnSheetUpsideDown() {
  const int row = katalog1->currentRow();
  const auto& lines = state_.Katalog.katalog1;
  if (row < 0 || row >= static_cast<int>(lines.size()) || state_.CurrentTemplatePath.empty())
    return;
  const std::string image = SheetFileName(SheetImageName(lines[row]));
  const auto page = FindPathNoCase(CurrentBatchFolder(state_.CurrentTemplatePath) / image);
  if (!page) {
    ShowMessage(Q((CurrentBatchFolder(state_.CurrentTemplatePath) / image).string() +
                  "  Not Found"));
    return;
  }
  try {
    Bitmap picture;
    ReloadRotate180(picture, *page);
  } catch (const std::exception& e) {
    ShowMessage(Q(e.what()));
    return;
  }
  // The turned page lies otherwise: its corners are found again at its next read. It is
  // shown without reading it at once: with "AutoReverse" on, that read would find the page
  // upside down and turn it straight back, and the command would seem to do nothing.
  ForgetSheetRegistration(*page);
  ShowSelectedSheet(false);
}

// ---- After a re-read ----

void MainWindow::SheetReRead() {
  if (commandLine_.IsWorker) return;
  // The page as the reading left it (turned, tagged), then the labels over it.
  if (!CurrentImagePath.empty() && fs::exists(CurrentImagePath)) {
    try {
      Bitmap page = LoadPictureFile(CurrentImagePath);
      // The marks just read go over the sheet's own page (a checked copy or an entry
      // picture on show is left as it is).
      const bool ownPage = !ShowChecked1->isChecked() && !TextEditing1->isChecked() &&
                           !EditableID->isChecked() && !EditableBarcode->isChecked();
      const SheetRead* read = ReadSheetOf(CurrentImagePath);
      if (ownPage && read && !read->Marks.empty())
        page = ShownPage(page, read->Marks, engine_.PageLabelPixels());
      Image1->setPixmap(QPixmap::fromImage(BitmapToQImage(page)));
    } catch (const std::exception&) {
      // A page that cannot be read keeps the picture on show.
    }
  }
  ShowRowLabels();
}

void MainWindow::ShowRowLabels() {
  SheetExtractor& e = engine_.Reading();
  const PageTransform t = e.LastPageTransform();
  auto toPage = [&t](int x, int y) { return TemplateToImage(t, x, y); };
  RowLabelsShown = RowLabels(engine_.Model, toPage, [&e](int a) { return e.FieldOrigin(a); });
  WriteOnPageView(RowLabelsShown, QFont("Times New Roman"), 9, Qt::red);
  ShowBubbleLetters();
}

void MainWindow::ShowBubbleLetters() {
  BubbleLettersShown.clear();
  if (!AreaChecker1 || !AreaChecker1->isChecked()) return;
  const PageTransform t = engine_.Reading().LastPageTransform();
  BubbleLettersShown =
      BubbleLetters(engine_.Model, [&t](int x, int y) { return TemplateToImage(t, x, y); });
  QFont font("Calibri");
  font.setPointSize(7);
  WriteOnPageView(BubbleLettersShown, font, 0, Qt::black);
}

void MainWindow::WriteOnPageView(const std::vector<PageText>& texts, QFont font, int pixels,
                             const QColor& colour) {
  if (texts.empty()) return;
  QPixmap pm = Image1->pixmap();
  if (pm.isNull()) return;
  if (pixels > 0) font.setPixelSize(pixels);
  {
    QPainter p(&pm);
    p.setFont(font);
    p.setPen(colour);
    for (const PageText& t : texts)
      p.drawText(QRect(t.X, t.Y, 200, 100), Qt::AlignLeft | Qt::AlignTop, Q(t.Text));
  }
  Image1->setPixmap(pm);
}

}  // namespace qvr
