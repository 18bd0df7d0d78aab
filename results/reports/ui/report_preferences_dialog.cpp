#include "results/reports/ui/report_preferences_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <sstream>

#include "results/data/ui/gridview.h"
#include "results/reports/report_style.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString JoinLines(const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << Q(s);
  return l.join('\n');
}

std::vector<std::string> SplitLines(const QString& text) {
  std::vector<std::string> out;
  if (text.isEmpty()) return out;
  for (const QString& l : text.split('\n')) out.push_back(l.toStdString());
  return out;
}

Qt::Alignment MemoQtAlignment(int a) {
  return a == kMemoRight ? Qt::AlignRight : a == kMemoCentre ? Qt::AlignHCenter : Qt::AlignLeft;
}

void ShowMemo(QPlainTextEdit* memo, const ReportFont& f, int alignment) {
  memo->setFont(ReportQFont(f));
  QPalette pal = memo->palette();
  pal.setColor(QPalette::Text, ReportColor(f.color));
  memo->setPalette(pal);
  QTextOption opt = memo->document()->defaultTextOption();
  opt.setAlignment(MemoQtAlignment(alignment));
  memo->document()->setDefaultTextOption(opt);
}

}  // namespace

ReportPreferencesDialog::ReportPreferencesDialog(ReportEngine& tmg, QWidget* parent) : QDialog(parent), tmg_(tmg) {
  setObjectName("Tmgx");
  setWindowTitle("Preferences");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(true);
  resize(760, 620);

  auto* col = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  SpeedButton2 = new QPushButton("Save", this);
  SpeedButton2->setToolTip("Save Template");
  SpeedButton3 = new QPushButton("Save As", this);
  SpeedButton3->setToolTip("Save As Template");
  SpeedButton4 = new QPushButton("Load", this);
  SpeedButton4->setToolTip("Load Template");
  SpeedPotret = new QToolButton(this);
  SpeedPotret->setText("Portrait");
  SpeedPotret->setCheckable(true);
  spLand = new QToolButton(this);
  spLand->setText("Landscape");
  spLand->setCheckable(true);
  auto* orientation = new QButtonGroup(this);
  orientation->addButton(SpeedPotret);
  orientation->addButton(spLand);
  Border = new QCheckBox("Border", this);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setRange(kMinLinesPerPage, kMaxLinesPerPage);
  LEFTMARGIN = new QSpinBox(this);
  LEFTMARGIN->setRange(kMinLeftMargin, kMaxMargin);
  TOPMARGIN = new QSpinBox(this);
  TOPMARGIN->setRange(kMinTopMargin, kMaxMargin);
  for (QWidget* w : {static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(SpeedButton3),
                     static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(SpeedPotret),
                     static_cast<QWidget*>(spLand), static_cast<QWidget*>(Border)})
    tools->addWidget(w);
  tools->addWidget(new QLabel("Line per Page", this));
  tools->addWidget(SpinEdit1);
  tools->addWidget(new QLabel("Left", this));
  tools->addWidget(LEFTMARGIN);
  tools->addWidget(new QLabel("Top", this));
  tools->addWidget(TOPMARGIN);
  tools->addStretch(1);
  col->addLayout(tools);

  MemoJud = new QPlainTextEdit(this);
  MemoJud->setObjectName("MemoJud");
  MemoJud->setMaximumHeight(110);
  MemoJud->setToolTip("Right click: font; double click: alignment");
  gj = new QTableWidget(2, 1, this);
  gj->setObjectName("gj");
  gj->horizontalHeader()->hide();
  gj->verticalHeader()->hide();
  gj->setToolTip("Right click: header font; drag the column edges for widths");
  // The spacer above the header texts keeps the few pixels it is given.
  gj->verticalHeader()->setMinimumSectionSize(1);
  LetColumnEdgesBeDragged(gj, 2);
  g = new QTableWidget(5, 1, this);
  g->setObjectName("g");
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setToolTip("First column: shading colour; other columns: body font");
  cg = new QTableWidget(1, 1, this);
  cg->setObjectName("cg");
  cg->horizontalHeader()->hide();
  cg->setFixedSize(60, 64);
  cg->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  cg->setToolTip("Drag the row edge: body row height");
  MemoEkor = new QPlainTextEdit(this);
  MemoEkor->setObjectName("MemoEkor");
  MemoEkor->setMaximumHeight(90);
  MemoEkor->setToolTip("Right click: font; double click: alignment");
  col->addWidget(MemoJud);
  col->addWidget(gj);
  auto* bodyRow = new QHBoxLayout;
  bodyRow->addWidget(g, 1);
  bodyRow->addWidget(cg);
  col->addLayout(bodyRow, 1);
  col->addWidget(MemoEkor);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OK = new QPushButton("OK", this);
  Cancel = new QPushButton("Cancel", this);
  buttons->addWidget(OK);
  buttons->addWidget(Cancel);
  col->addLayout(buttons);

  for (QWidget* w : {static_cast<QWidget*>(MemoJud), static_cast<QWidget*>(MemoEkor)}) {
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    w->installEventFilter(this);
    static_cast<QPlainTextEdit*>(w)->viewport()->installEventFilter(this);
  }
  gj->setContextMenuPolicy(Qt::PreventContextMenu);
  gj->viewport()->installEventFilter(this);

  connect(MemoJud, &QPlainTextEdit::textChanged, this, [this] { TakeControls(); });
  connect(MemoEkor, &QPlainTextEdit::textChanged, this, [this] { TakeControls(); });
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { TakeControls(); });
  connect(LEFTMARGIN, &QSpinBox::valueChanged, this, [this] { TakeControls(); });
  connect(TOPMARGIN, &QSpinBox::valueChanged, this, [this] { TakeControls(); });
  connect(Border, &QCheckBox::toggled, this, [this] { TakeControls(); });
  connect(spLand, &QToolButton::toggled, this, [this] { TakeControls(); });
  connect(gj, &QTableWidget::cellChanged, this, [this](int row, int c) {
    if (!filling_ && row == 1) tmg_.gj.SetCell(c, 1, gj->item(1, c) ? gj->item(1, c)->text().toStdString() : "");
  });
  connect(gj->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { HeaderWidthsChanged(); });
  connect(g, &QTableWidget::cellClicked, this, [this](int, int c) { ChooseBodyStyle(c); });
  connect(g->horizontalScrollBar(), &QScrollBar::valueChanged, gj->horizontalScrollBar(), &QScrollBar::setValue);
  connect(cg->verticalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int h) {
    if (!filling_) RowHeightChanged(h);
  });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SaveTemplate(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { SaveTemplateAs(); });
  connect(SpeedButton4, &QPushButton::clicked, this, [this] { LoadTemplate(); });
  connect(OK, &QPushButton::clicked, this, [this] { ApplyAndLayOut(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });

  PickFont = [this](const QFont& current, QFont& chosen) {
    bool ok = false;
    chosen = QFontDialog::getFont(&ok, current, this);
    return ok;
  };
  PickColor = [this](const QColor& current, QColor& chosen) {
    chosen = QColorDialog::getColor(current, this);
    return chosen.isValid();
  };
  AskTemplateFile = [this](bool save, const std::string& folder) {
    const QString filter = "QVR Rep Template (*.dtp)";
    QString f;
    if (save) {
      QFileDialog d(this, QString(), Q(folder), filter);
      d.setAcceptMode(QFileDialog::AcceptSave);
      d.setDefaultSuffix("dtp");
      if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) f = d.selectedFiles().first();
    } else {
      f = QFileDialog::getOpenFileName(this, QString(), Q(folder), filter);
    }
    return f.toStdString();
  };
  LoadFromReport();
}

ReportPreferencesDialog::~ReportPreferencesDialog() {
  filling_ = true;
  for (QObject* sender : {static_cast<QObject*>(gj), static_cast<QObject*>(gj->horizontalHeader()),
                          static_cast<QObject*>(cg->verticalHeader()), static_cast<QObject*>(MemoJud),
                          static_cast<QObject*>(MemoEkor)})
    sender->disconnect(this);
}

void ReportPreferencesDialog::SetPreferencesCaption(const std::string& path) {
  setWindowTitle("Print Preferences : " + Q(path));
}

void ReportPreferencesDialog::LoadFromReport() {
  filling_ = true;
  const ReportSettings& s = tmg_.Prefs;
  MemoJud->setPlainText(JoinLines(s.MemoJud));
  MemoEkor->setPlainText(JoinLines(s.MemoEkor));
  SpinEdit1->setValue(ClampLinesPerPage(s.SpinEdit1));
  LEFTMARGIN->setValue(s.LEFTMARGIN);
  TOPMARGIN->setValue(s.TOPMARGIN);
  Border->setChecked(s.Border);
  spLand->setChecked(s.spLand);
  SpeedPotret->setChecked(!s.spLand);
  const int n = tmg_.gj.ColCount();
  gj->setColumnCount(n);
  g->setColumnCount(n);
  g->setRowCount(std::clamp(tmg_.g.RowCount(), 1, 5));
  for (int c = 0; c < n; ++c) {
    gj->setItem(0, c, new QTableWidgetItem);
    gj->setItem(1, c, new QTableWidgetItem(Q(tmg_.gj.Cell(c, 1))));
    gj->setColumnWidth(c, std::max(0, tmg_.gj.ColWidth(c)));
    g->setColumnWidth(c, std::max(0, tmg_.gj.ColWidth(c)));
    for (int r = 0; r < g->rowCount(); ++r) g->setItem(r, c, new QTableWidgetItem(Q(tmg_.g.Cell(c, r))));
  }
  gj->setRowHeight(0, 4);
  cg->setRowHeight(0, s.RowHeight);
  filling_ = false;
  ShowFonts();
  SetPreferencesCaption(tmg_.ReportTemplatePath);
}

void ReportPreferencesDialog::ShowFonts() {
  const ReportSettings& s = tmg_.Prefs;
  ShowMemo(MemoJud, s.TitleFont, s.TitleAlignment);
  ShowMemo(MemoEkor, s.ClosingFont, s.ClosingAlignment);
  gj->setFont(ReportQFont(s.HeaderFont));
  gj->setRowHeight(1, 2 * s.HeaderFont.size);
  gj->setFixedHeight(2 * s.HeaderFont.size + 4 + 4 + 2 * gj->frameWidth());
  g->setFont(ReportQFont(s.BodyFont));
  g->verticalHeader()->setDefaultSectionSize(std::max(1, s.RowHeight));
  for (int r = 0; r < g->rowCount(); ++r) g->setRowHeight(r, std::max(1, s.RowHeight));
  QPalette pal = g->palette();
  pal.setColor(QPalette::Base, ReportColor(s.BodyColor));
  pal.setColor(QPalette::Text, ReportColor(s.BodyFont.color));
  g->setPalette(pal);
}

void ReportPreferencesDialog::TakeControls() {
  if (filling_) return;
  ReportSettings& s = tmg_.Prefs;
  s.MemoJud = SplitLines(MemoJud->toPlainText());
  s.MemoEkor = SplitLines(MemoEkor->toPlainText());
  s.SpinEdit1 = SpinEdit1->value();
  s.LEFTMARGIN = LEFTMARGIN->value();
  s.TOPMARGIN = TOPMARGIN->value();
  s.Border = Border->isChecked();
  s.spLand = spLand->isChecked();
}

void ReportPreferencesDialog::SaveTemplate() {
  TakeControls();
  tmg_.SaveReportTemplate(tmg_.ReportTemplatePath);
  SetPreferencesCaption(tmg_.ReportTemplatePath);
}

void ReportPreferencesDialog::SaveTemplateAs() {
  TakeControls();
  const std::string folder = std::filesystem::path(tmg_.ReportTemplatePath).parent_path().string();
  const std::string f = AskTemplateFile ? AskTemplateFile(true, folder) : std::string();
  if (f.empty()) return;
  tmg_.SaveReportTemplate(f);
  SetPreferencesCaption(tmg_.ReportTemplatePath);
}

void ReportPreferencesDialog::LoadTemplate() {
  const std::string folder = std::filesystem::path(tmg_.ReportTemplatePath).parent_path().string();
  const std::string f = AskTemplateFile ? AskTemplateFile(false, folder) : std::string();
  if (f.empty()) return;
  tmg_.LoadReportTemplate(f);
  LoadFromReport();
}

void ReportPreferencesDialog::ApplyAndLayOut() {
  TakeControls();
  tmg_.ApplyLayout();
  if (AfterApply) AfterApply();
  accept();
}

void ReportPreferencesDialog::ChooseMemoFont(bool closing) {
  ReportFont& f = closing ? tmg_.Prefs.ClosingFont : tmg_.Prefs.TitleFont;
  QFont chosen;
  if (!PickFont || !PickFont(ReportQFont(f), chosen)) return;
  f = ReportFontFrom(chosen, f.color);
  ShowFonts();
}

void ReportPreferencesDialog::CycleMemoAlignment(bool closing) {
  int& a = closing ? tmg_.Prefs.ClosingAlignment : tmg_.Prefs.TitleAlignment;
  a = NextMemoAlignment(a);
  ShowFonts();
}

void ReportPreferencesDialog::ChooseHeaderFont() {
  QFont chosen;
  if (!PickFont || !PickFont(ReportQFont(tmg_.Prefs.HeaderFont), chosen)) return;
  tmg_.Prefs.HeaderFont = ReportFontFrom(chosen, tmg_.Prefs.HeaderFont.color);
  ShowFonts();
  gj->setRowHeight(0, 3);
}

void ReportPreferencesDialog::HeaderWidthsChanged() {
  if (filling_) return;
  for (int c = 0; c < gj->columnCount(); ++c) {
    tmg_.gj.SetColWidth(c, gj->columnWidth(c));
    g->setColumnWidth(c, gj->columnWidth(c));
  }
}

void ReportPreferencesDialog::ChooseBodyStyle(int column) {
  if (column == 0) {
    QColor chosen;
    if (!PickColor || !PickColor(ReportColor(tmg_.Prefs.BodyColor), chosen)) return;
    tmg_.Prefs.BodyColor = ReportColorValue(chosen);
  } else {
    QFont chosen;
    if (!PickFont || !PickFont(ReportQFont(tmg_.Prefs.BodyFont), chosen)) return;
    tmg_.Prefs.BodyFont = ReportFontFrom(chosen, tmg_.Prefs.BodyFont.color);
    tmg_.Prefs.RowHeight = 2 * tmg_.Prefs.BodyFont.size;
  }
  ShowFonts();
}

void ReportPreferencesDialog::RowHeightChanged(int h) {
  const int clamped = ClampSampleRowHeight(h, cg->height(), tmg_.Prefs.BodyFont.size);
  tmg_.Prefs.RowHeight = clamped;
  filling_ = true;
  cg->setRowHeight(0, clamped);
  filling_ = false;
  ShowFonts();
}

bool ReportPreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
  const bool title = watched == MemoJud || watched == MemoJud->viewport();
  const bool closing = watched == MemoEkor || watched == MemoEkor->viewport();
  if (title || closing) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      ChooseMemoFont(closing);
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      CycleMemoAlignment(closing);
      return true;
    }
  }
  if (watched == gj->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    ChooseHeaderFont();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qvr
