/*
 * Edits a report engine's page settings in place: title and closing text, lines per page, margins,
 * border, orientation, fonts, shading colour, header texts, column widths and body row height.
 * LoadFromReport copies the engine's values into the widgets, and ShowFonts and ShowColumnWidths
 * restyle the widgets from them. Widget signals write back through TakeControls and the handlers
 * for each widget. The filling_ flag is set while the dialog writes its own widgets, so those
 * writes are not taken back as edits. Changes go straight into report_.Settings and
 * report_.Header. OK also applies the layout and runs AfterApply; Cancel only closes the dialog.
 * Font, colour and template-file choices go through replaceable callbacks.
 */
#include "results/reports/ui/report_preferences_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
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

#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"
#include "results/data/ui/gridview.h"
#include "results/reports/report_style.h"

namespace qvr {

namespace {

// Reads the bytes as UTF-8, with an explicit length.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// {"A", "B"} gives "A\nB"; an empty vector gives empty text.
QString JoinLines(const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << Q(s);
  return l.join('\n');
}

// Empty text gives no lines rather than one empty line. "A\n" gives {"A", ""}, which JoinLines
// turns back into "A\n".
std::vector<std::string> SplitLines(const QString& text) {
  std::vector<std::string> out;
  if (text.isEmpty()) return out;
  for (const QString& l : text.split('\n')) out.push_back(l.toStdString());
  return out;
}

// Any value other than right or centre counts as left.
Qt::Alignment MemoQtAlignment(int a) {
  return a == kMemoRight ? Qt::AlignRight : a == kMemoCentre ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The alignment is set through the document's default text option, so it applies to every
// paragraph, including ones typed later; the colour goes through the palette's Text role.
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

ReportPreferencesDialog::ReportPreferencesDialog(ReportEngine& tmg, QWidget* parent) : QDialog(parent), report_(tmg) {
  setObjectName("Tmgx");
  setWindowTitle("Preferences");
  // A tool window that stays above the report windows it configures.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(true);

  auto* col = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  SaveButton = new QPushButton("Save", this);
  SaveButton->setToolTip("Save Template");
  SaveAsButton = new QPushButton("Save As", this);
  SaveAsButton->setToolTip("Save As Template");
  LoadButton = new QPushButton("Load", this);
  LoadButton->setToolTip("Load Template");
  PortraitButton = new QToolButton(this);
  PortraitButton->setText("Portrait");
  PortraitButton->setCheckable(true);
  LandscapeButton = new QToolButton(this);
  LandscapeButton->setText("Landscape");
  LandscapeButton->setCheckable(true);
  // A button group is exclusive by default, so Portrait and Landscape exclude each other; only
  // Landscape's toggle is watched below, because its state decides both.
  auto* orientation = new QButtonGroup(this);
  orientation->addButton(PortraitButton);
  orientation->addButton(LandscapeButton);
  BorderBox = new QCheckBox("Border", this);
  LinesPerPageSpin = new QSpinBox(this);
  // The spin boxes limit the values to the report's ranges before TakeControls copies them.
  LinesPerPageSpin->setRange(kMinLinesPerPage, kMaxLinesPerPage);
  LeftMarginSpin = new QSpinBox(this);
  LeftMarginSpin->setRange(kMinLeftMargin, kMaxMargin);
  TopMarginSpin = new QSpinBox(this);
  TopMarginSpin->setRange(kMinTopMargin, kMaxMargin);
  for (QWidget* w : {static_cast<QWidget*>(SaveButton), static_cast<QWidget*>(SaveAsButton),
                     static_cast<QWidget*>(LoadButton), static_cast<QWidget*>(PortraitButton),
                     static_cast<QWidget*>(LandscapeButton), static_cast<QWidget*>(BorderBox)})
    tools->addWidget(w);
  tools->addWidget(new QLabel("Line per Page", this));
  tools->addWidget(LinesPerPageSpin);
  tools->addWidget(new QLabel("Left", this));
  tools->addWidget(LeftMarginSpin);
  tools->addWidget(new QLabel("Top", this));
  tools->addWidget(TopMarginSpin);
  tools->addStretch(1);
  col->addLayout(tools);

  TitleEdit = new QPlainTextEdit(this);
  TitleEdit->setObjectName("MemoJud");
  TitleEdit->setMaximumHeight(110);
  TitleEdit->setToolTip("Right click: font; double click: alignment");
  // Row 0 is a thin spacer and row 1 holds the editable header texts.
  HeaderGrid = new QTableWidget(2, 1, this);
  HeaderGrid->setObjectName("gj");
  HeaderGrid->horizontalHeader()->hide();
  HeaderGrid->verticalHeader()->hide();
  HeaderGrid->setToolTip("Right click: header font; drag the column edges for widths");
  KeepNarrowColumns(HeaderGrid);
  // The spacer above the header texts keeps the few pixels it is given.
  HeaderGrid->verticalHeader()->setMinimumSectionSize(1);
  LetColumnEdgesBeDragged(HeaderGrid, 2);
  // The header row is scrolled with the body below it, never by a bar of its own, which
  // would cover it in its fixed height.
  HeaderGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HeaderGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Shows up to five sample body rows; LoadFromReport sets the count.
  BodyGrid = new QTableWidget(5, 1, this);
  BodyGrid->setObjectName("g");
  BodyGrid->horizontalHeader()->hide();
  BodyGrid->verticalHeader()->hide();
  BodyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BodyGrid->setToolTip("First column: shading colour; other columns: body font");
  KeepNarrowColumns(BodyGrid);
  RowHeightSample = new QTableWidget(1, 1, this);
  RowHeightSample->setObjectName("cg");
  RowHeightSample->horizontalHeader()->hide();
  // As wide as its row-edge header and one cell, so the sample cell shows whole whatever
  // the width the desktop's font gives that header.
  constexpr int kSampleCellWidth = 40;
  RowHeightSample->setColumnWidth(0, kSampleCellWidth);
  RowHeightSample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width is the row header plus one cell plus both frames; the height stays at 64 whatever
  // row height is dragged.
  RowHeightSample->setFixedSize(RowHeightSample->verticalHeader()->sizeHint().width() + kSampleCellWidth +
                                    2 * RowHeightSample->frameWidth(),
                                64);
  RowHeightSample->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  RowHeightSample->setToolTip("Drag the row edge: body row height");
  ClosingEdit = new QPlainTextEdit(this);
  ClosingEdit->setObjectName("MemoEkor");
  ClosingEdit->setMaximumHeight(90);
  ClosingEdit->setToolTip("Right click: font; double click: alignment");
  col->addWidget(TitleEdit);
  // The header row stands over the body only, as wide as it, so both scroll alike to the
  // last column.
  auto* headerRow = new QHBoxLayout;
  headerRow->addWidget(HeaderGrid, 1);
  auto* overSample = new QWidget(this);
  // A spacer as wide as the sample, so the header grid ends where the body grid ends.
  overSample->setFixedSize(RowHeightSample->width(), 0);
  headerRow->addWidget(overSample);
  col->addLayout(headerRow);
  auto* bodyRow = new QHBoxLayout;
  bodyRow->addWidget(BodyGrid, 1);
  bodyRow->addWidget(RowHeightSample);
  col->addLayout(bodyRow, 1);
  col->addWidget(ClosingEdit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkButton = new QPushButton("OK", this);
  CancelButton = new QPushButton("Cancel", this);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  col->addLayout(buttons);
  OpenWhole(this, QSize(760, 620));

  // Mouse events land on the editor's viewport, so both the editor and its viewport are filtered.
  for (QWidget* w : {static_cast<QWidget*>(TitleEdit), static_cast<QWidget*>(ClosingEdit)}) {
    // The standard context menu is turned off, so a right click reaches eventFilter and opens the
    // font choice instead.
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    w->installEventFilter(this);
    static_cast<QPlainTextEdit*>(w)->viewport()->installEventFilter(this);
  }
  HeaderGrid->setContextMenuPolicy(Qt::PreventContextMenu);
  HeaderGrid->viewport()->installEventFilter(this);

  // Every plain control goes through TakeControls, which copies all of them at once.
  connect(TitleEdit, &QPlainTextEdit::textChanged, this, [this] { TakeControls(); });
  connect(ClosingEdit, &QPlainTextEdit::textChanged, this, [this] { TakeControls(); });
  connect(LinesPerPageSpin, &QSpinBox::valueChanged, this, [this] { TakeControls(); });
  connect(LeftMarginSpin, &QSpinBox::valueChanged, this, [this] { TakeControls(); });
  connect(TopMarginSpin, &QSpinBox::valueChanged, this, [this] { TakeControls(); });
  connect(BorderBox, &QCheckBox::toggled, this, [this] { TakeControls(); });
  connect(LandscapeButton, &QToolButton::toggled, this, [this] { TakeControls(); });
  // Only row 1 holds texts, and it maps to row 1 of report_.Header; spacer edits and fills are
  // ignored.
  connect(HeaderGrid, &QTableWidget::cellChanged, this, [this](int row, int c) {
    if (filling_ || row != 1) return;
    report_.Header.SetCell(c, 1, HeaderGrid->item(1, c) ? HeaderGrid->item(1, c)->text().toStdString() : "");
    ShowColumnWidths();  // a longer heading typed in shows whole
  });
  connect(HeaderGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { HeaderWidthsChanged(); });
  connect(BodyGrid, &QTableWidget::cellClicked, this, [this](int, int c) { ChooseBodyStyle(c); });
  // The two bars follow each other; setValue with the value a bar already has emits nothing, so
  // the pair does not loop.
  connect(BodyGrid->horizontalScrollBar(), &QScrollBar::valueChanged, HeaderGrid->horizontalScrollBar(), &QScrollBar::setValue);
  connect(HeaderGrid->horizontalScrollBar(), &QScrollBar::valueChanged, BodyGrid->horizontalScrollBar(), &QScrollBar::setValue);
  // h is the new height of the single sample row.
  connect(RowHeightSample->verticalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int h) {
    if (!filling_) RowHeightChanged(h);
  });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveTemplate(); });
  connect(SaveAsButton, &QPushButton::clicked, this, [this] { SaveTemplateAs(); });
  connect(LoadButton, &QPushButton::clicked, this, [this] { LoadTemplate(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { ApplyAndLayOut(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

  // On cancel, chosen is left at the current font and false is returned.
  PickFont = [this](const QFont& current, QFont& chosen) {
    const std::optional<QFont> font = AskFont(this, current);
    chosen = font.value_or(current);
    return font.has_value();
  };
  // A cancelled colour dialog gives an invalid QColor, which returns false.
  PickColor = [this](const QColor& current, QColor& chosen) {
    chosen = AskColour(this, current).value_or(QColor());
    return chosen.isValid();
  };
  // The save dialog's default suffix adds "dtp" to a name typed without an extension.
  AskTemplateFile = [this](bool save, const std::string& folder) {
    const QString filter = "QVR Rep Template (*.dtp)";
    QString f;
    if (save) {
      QFileDialog d(this, QString(), Q(folder), filter);
      d.setAcceptMode(QFileDialog::AcceptSave);
      d.setDefaultSuffix("dtp");
      if (RunModal(d, this) == QDialog::Accepted && !d.selectedFiles().isEmpty()) f = d.selectedFiles().first();
    } else {
      f = AskOpenFile(this, QString(), Q(folder), filter);
    }
    return f.toStdString();
  };
  LoadFromReport();
}

// Child widgets are destroyed after this body runs and can still emit signals; setting filling_
// and disconnecting them stops those signals from running handlers on a dialog that is being torn
// down.
ReportPreferencesDialog::~ReportPreferencesDialog() {
  filling_ = true;
  for (QObject* sender : {static_cast<QObject*>(HeaderGrid), static_cast<QObject*>(HeaderGrid->horizontalHeader()),
                          static_cast<QObject*>(RowHeightSample->verticalHeader()), static_cast<QObject*>(TitleEdit),
                          static_cast<QObject*>(ClosingEdit)})
    sender->disconnect(this);
}

void ReportPreferencesDialog::SetPreferencesCaption(const std::string& path) {
  setWindowTitle("Print Preferences : " + Q(path));
}

// Without filling_, the first setter would fire TakeControls, which would copy the old texts and
// values of the controls not yet filled over the settings: setting the title would write the stale
// closing text into ClosingLines.
void ReportPreferencesDialog::LoadFromReport() {
  filling_ = true;
  const ReportSettings& s = report_.Settings;
  TitleEdit->setPlainText(JoinLines(s.TitleLines));
  ClosingEdit->setPlainText(JoinLines(s.ClosingLines));
  LinesPerPageSpin->setValue(ClampLinesPerPage(s.LinesPerPage));
  LeftMarginSpin->setValue(s.LeftMargin);
  TopMarginSpin->setValue(s.TopMargin);
  BorderBox->setChecked(s.Border);
  LandscapeButton->setChecked(s.Landscape);
  PortraitButton->setChecked(!s.Landscape);
  const int n = report_.Header.ColCount();
  HeaderGrid->setColumnCount(n);
  BodyGrid->setColumnCount(n);
  // One to five sample rows whatever the body holds; an empty body still shows one row.
  BodyGrid->setRowCount(std::clamp(report_.Body.RowCount(), 1, 5));
  for (int c = 0; c < n; ++c) {
    HeaderGrid->setItem(0, c, new QTableWidgetItem);
    HeaderGrid->setItem(1, c, new QTableWidgetItem(Q(report_.Header.Cell(c, 1))));
    for (int r = 0; r < BodyGrid->rowCount(); ++r) BodyGrid->setItem(r, c, new QTableWidgetItem(Q(report_.Body.Cell(c, r))));
  }
  HeaderGrid->setRowHeight(0, 4);
  RowHeightSample->setRowHeight(0, s.RowHeight);
  // filling_ is cleared before ShowFonts, because ShowColumnWidths keeps the flag on its own.
  filling_ = false;
  ShowFonts();
  SetPreferencesCaption(report_.ReportTemplatePath);
}

void ReportPreferencesDialog::ShowFonts() {
  const ReportSettings& s = report_.Settings;
  ShowMemo(TitleEdit, s.TitleFont, s.TitleAlignment);
  ShowMemo(ClosingEdit, s.ClosingFont, s.ClosingAlignment);
  HeaderGrid->setFont(ReportQFont(s.HeaderFont));
  // The text row is twice the font size. For size 10 that is 20, and the grid's fixed height is 20
  // + 4 + 4 plus both frames.
  HeaderGrid->setRowHeight(1, 2 * s.HeaderFont.size);
  HeaderGrid->setFixedHeight(2 * s.HeaderFont.size + 4 + 4 + 2 * HeaderGrid->frameWidth());
  ShowColumnWidths();
  BodyGrid->setFont(ReportQFont(s.BodyFont));
  // At least 1 px, so a zero or negative row height still leaves the rows visible.
  BodyGrid->verticalHeader()->setDefaultSectionSize(std::max(1, s.RowHeight));
  for (int r = 0; r < BodyGrid->rowCount(); ++r) BodyGrid->setRowHeight(r, std::max(1, s.RowHeight));
  QPalette pal = BodyGrid->palette();
  // Base is the body's shading colour and Text is the body font's colour.
  pal.setColor(QPalette::Base, ReportColor(s.BodyColor));
  pal.setColor(QPalette::Text, ReportColor(s.BodyFont.color));
  BodyGrid->setPalette(pal);
}

void ReportPreferencesDialog::ShowColumnWidths() {
  // The header row and the body take the same widths, so each heading stands over its
  // column: the report's width, however narrow (a separator of 2 pixels), and for a heading
  // as wide as its text in the header font.
  const bool wasFilling = filling_;
  filling_ = true;
  for (int c = 0; c < HeaderGrid->columnCount(); ++c) {
    int width = report_.Header.ColWidth(c);
    const std::string& heading = report_.Header.Cell(c, 1);
    if (width > 0 && !heading.empty()) width = std::max(width, ColumnWidthFor(HeaderGrid, heading));
    for (QTableWidget* grid : {HeaderGrid, BodyGrid}) {
      grid->setColumnHidden(c, width <= 0);
      if (width > 0) grid->setColumnWidth(c, width);
    }
  }
  filling_ = wasFilling;
}

// Fonts, colours, widths and row height are kept by their own handlers; only these controls are
// copied here.
void ReportPreferencesDialog::TakeControls() {
  if (filling_) return;
  ReportSettings& s = report_.Settings;
  s.TitleLines = SplitLines(TitleEdit->toPlainText());
  s.ClosingLines = SplitLines(ClosingEdit->toPlainText());
  s.LinesPerPage = LinesPerPageSpin->value();
  s.LeftMargin = LeftMarginSpin->value();
  s.TopMargin = TopMarginSpin->value();
  s.Border = BorderBox->isChecked();
  s.Landscape = LandscapeButton->isChecked();
}

void ReportPreferencesDialog::SaveTemplate() {
  TakeControls();
  // Saves to the template's current path without asking.
  report_.SaveReportTemplate(report_.ReportTemplatePath);
  SetPreferencesCaption(report_.ReportTemplatePath);
}

void ReportPreferencesDialog::SaveTemplateAs() {
  TakeControls();
  // The dialog opens in the current template's folder; an empty answer or an unset callback saves
  // nothing.
  const std::string folder = std::filesystem::path(report_.ReportTemplatePath).parent_path().string();
  const std::string f = AskTemplateFile ? AskTemplateFile(true, folder) : std::string();
  if (f.empty()) return;
  report_.SaveReportTemplate(f);
  SetPreferencesCaption(report_.ReportTemplatePath);
}

void ReportPreferencesDialog::LoadTemplate() {
  const std::string folder = std::filesystem::path(report_.ReportTemplatePath).parent_path().string();
  const std::string f = AskTemplateFile ? AskTemplateFile(false, folder) : std::string();
  if (f.empty()) return;
  report_.LoadReportTemplate(f);
  // Refills every widget from the loaded template.
  LoadFromReport();
}

// The controls are copied before the layout is applied, so the layout uses the values shown in the
// dialog.
void ReportPreferencesDialog::ApplyAndLayOut() {
  TakeControls();
  report_.ApplyLayout();
  if (AfterApply) AfterApply();
  accept();
}

void ReportPreferencesDialog::ChooseMemoFont(bool closing) {
  // Only the face, size and style come from the picker; the font's colour is kept.
  ReportFont& f = closing ? report_.Settings.ClosingFont : report_.Settings.TitleFont;
  QFont chosen;
  if (!PickFont || !PickFont(ReportQFont(f), chosen)) return;
  f = ReportFontFrom(chosen, f.color);
  ShowFonts();
}

void ReportPreferencesDialog::CycleMemoAlignment(bool closing) {
  int& a = closing ? report_.Settings.ClosingAlignment : report_.Settings.TitleAlignment;
  a = NextMemoAlignment(a);
  ShowFonts();
}

void ReportPreferencesDialog::ChooseHeaderFont() {
  QFont chosen;
  if (!PickFont || !PickFont(ReportQFont(report_.Settings.HeaderFont), chosen)) return;
  report_.Settings.HeaderFont = ReportFontFrom(chosen, report_.Settings.HeaderFont.color);
  ShowFonts();
  // ShowFonts has just set row heights, so the spacer row is set after it.
  HeaderGrid->setRowHeight(0, 3);
}

// Every column's width is copied into the report and onto the body, not just the dragged one.
void ReportPreferencesDialog::HeaderWidthsChanged() {
  if (filling_) return;
  for (int c = 0; c < HeaderGrid->columnCount(); ++c) {
    report_.Header.SetColWidth(c, HeaderGrid->columnWidth(c));
    BodyGrid->setColumnWidth(c, HeaderGrid->columnWidth(c));
  }
}

void ReportPreferencesDialog::ChooseBodyStyle(int column) {
  // Column 0 picks the shading colour and any other column picks the body font; a new font resets
  // the row height to twice its size, so size 9 gives 18.
  if (column == 0) {
    QColor chosen;
    if (!PickColor || !PickColor(ReportColor(report_.Settings.BodyColor), chosen)) return;
    report_.Settings.BodyColor = ReportColorValue(chosen);
  } else {
    QFont chosen;
    if (!PickFont || !PickFont(ReportQFont(report_.Settings.BodyFont), chosen)) return;
    report_.Settings.BodyFont = ReportFontFrom(chosen, report_.Settings.BodyFont.color);
    report_.Settings.RowHeight = 2 * report_.Settings.BodyFont.size;
  }
  ShowFonts();
}

void ReportPreferencesDialog::RowHeightChanged(int h) {
  // setRowHeight fires sectionResized, which without filling_ would call back into this handler
  // with the clamped height.
  const int clamped = ClampSampleRowHeight(h, RowHeightSample->height(), report_.Settings.BodyFont.size);
  report_.Settings.RowHeight = clamped;
  filling_ = true;
  RowHeightSample->setRowHeight(0, clamped);
  filling_ = false;
  ShowFonts();
}

// A right press on either memo picks its font, a double click cycles its alignment, and a right
// press on the header grid picks the header font. Each of these is consumed so the editor or grid
// does not act on it as well; every other event goes on to QDialog.
bool ReportPreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
  const bool title = watched == TitleEdit || watched == TitleEdit->viewport();
  const bool closing = watched == ClosingEdit || watched == ClosingEdit->viewport();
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
  if (watched == HeaderGrid->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    ChooseHeaderFont();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qvr
