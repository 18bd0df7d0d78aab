#include "designer/editors/settingswindows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

#include "designer/editors/language.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QColor QColorOf(int colour) {
  const ColourParts p = ColourPartsOf(colour);
  return QColor(p.Red, p.Green, p.Blue);
}

struct NamedColour {
  const char* name;
  int colour;
};

// The standard colours with their names, as colour numbers.
const NamedColour kColours[] = {
    {"Black", 0x000000},       {"Maroon", 0x000080},     {"Green", 0x008000},
    {"Olive", 0x008080},       {"Navy", 0x800000},       {"Purple", 0x800080},
    {"Teal", 0x808000},        {"Gray", 0x808080},       {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},         {"Lime", 0x00FF00},       {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},        {"Fuchsia", 0xFF00FF},    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},       {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},       {"Medium Gray", 0xA4A0A0}};

QLabel* Label(const char* name, const char* caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

QCheckBox* Check(const char* name, const char* caption, QWidget* parent) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

QSpinBox* Spin(const char* name, int low, int high, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(low, high);
  return s;
}

// A radio group in a box, the buttons numbered from 0.
QButtonGroup* Radios(const char* name, const char* caption, const std::vector<std::string>& items,
                     int columns, QWidget* parent, QLayout* into) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* grid = new QGridLayout(box);
  auto* group = new QButtonGroup(box);
  group->setObjectName(QString(name) + "Group");
  const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    auto* b = new QRadioButton(Q(items[static_cast<size_t>(i)]), box);
    group->addButton(b, i);
    grid->addWidget(b, i % perColumn, i / perColumn);
  }
  into->addWidget(box);
  return group;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Colour box

ColourBox::ColourBox(const char* name, int defaultColour, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  for (const NamedColour& c : kColours) {
    QPixmap swatch(14, 14);
    swatch.fill(QColorOf(c.colour));
    addItem(QIcon(swatch), c.name, c.colour);
  }
  QPixmap swatch(14, 14);
  swatch.fill(QColorOf(defaultColour));
  addItem(QIcon(swatch), "Default", defaultColour);
  addItem("Custom ...", -1);
  AskColour = [this](int& colour) {
    const QColor chosen = QColorDialog::getColor(QColorOf(colour), this);
    if (!chosen.isValid()) return false;
    colour = ColourNumber(chosen.red(), chosen.green(), chosen.blue());
    return true;
  };
  connect(this, &QComboBox::activated, this, [this](int index) { Chosen(index); });
}

void ColourBox::SetColour(int colour) {
  const QSignalBlocker block(this);
  colour_ = colour;
  int at = -1;
  for (int i = 0; i < count(); ++i)
    if (itemData(i).toInt() == colour) {
      at = i;
      break;
    }
  if (at < 0) {
    QPixmap swatch(14, 14);
    swatch.fill(QColorOf(colour));
    const QColor c = QColorOf(colour);
    insertItem(count() - 1, QIcon(swatch), c.name(), colour);
    at = count() - 2;
  }
  setCurrentIndex(at);
}

void ColourBox::Chosen(int index) {
  int colour = itemData(index).toInt();
  if (colour < 0) {
    colour = colour_;
    if (!AskColour || !AskColour(colour)) {
      SetColour(colour_);
      return;
    }
  }
  SetColour(colour);
  if (ColourChosen) ColourChosen(colour);
}

// ---------------------------------------------------------------------------------------
// Options window

SheetOptionsWindow::SheetOptionsWindow(DesignerState& state, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), State(state) {
  setObjectName("Opsi");
  setWindowTitle("Options");
  QFont arial("Arial");
  arial.setPointSize(9);
  setFont(arial);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  layout->addWidget(PageControl1);
  auto page = [this](const char* name, const char* caption) {
    auto* w = new QWidget(PageControl1);
    w->setObjectName(name);
    PageControl1->addTab(w, caption);
    return w;
  };

  // Key ID
  QWidget* keyId = page("TabKeyID", "Key ID");
  auto* keyLayout = new QGridLayout(keyId);
  keyLayout->addWidget(Label("Label1", "I D for answer key", keyId), 0, 0);
  Edit1 = new QLineEdit(keyId);
  Edit1->setObjectName("Edit1");
  Edit1->setFont(QFont("Courier New"));
  keyLayout->addWidget(Edit1, 0, 1);
  auto* typeBox = new QGroupBox(" Type ", keyId);
  typeBox->setObjectName("GroupBoxType");
  auto* typeLayout = new QVBoxLayout(typeBox);
  JenisLembar_PageType = new QComboBox(typeBox);
  JenisLembar_PageType->setObjectName("JenisLembar_PageType");
  typeLayout->addWidget(JenisLembar_PageType);
  keyLayout->addWidget(typeBox, 1, 0, 1, 2);

  // Grid
  QWidget* grid = page("TabGrid", "Grid");
  auto* gridLayout = new QGridLayout(grid);
  gridLayout->addWidget(Label("LabelGridSize", "Grid Size", grid), 0, 0);
  cbSNAP = new QComboBox(grid);
  cbSNAP->setObjectName("cbSNAP");
  cbSNAP->setEditable(true);
  cbSNAP->setInsertPolicy(QComboBox::NoInsert);
  cbSNAP->addItems({"20", "16", "13", "10"});
  gridLayout->addWidget(cbSNAP, 0, 1);
  sbubah = new QToolButton(grid);
  sbubah->setObjectName("sbubah");
  sbubah->setText("Change Display");
  sbubah->setToolTip("Change Display");
  gridLayout->addWidget(sbubah, 0, 2);
  gridLayout->addWidget(Label("LabelGridColor", "Grid Color", grid), 1, 0);
  ColorBox1 = new ColourBox("ColorBox1", 0xC0DCC0, grid);
  gridLayout->addWidget(ColorBox1, 1, 1, 1, 2);
  gridLayout->addWidget(Label("LabelNumberSize", "Number Size", grid), 2, 0);
  SpinSize_number = Spin("SpinSize_number", 4, 12, grid);
  gridLayout->addWidget(SpinSize_number, 2, 1);
  gridLayout->addWidget(Label("LabelPageNo", "Page No.", grid), 3, 0);
  PageNumberSpinEdit1 = Spin("PageNumberSpinEdit1", 14, 32, grid);
  gridLayout->addWidget(PageNumberSpinEdit1, 3, 1);
  gridLayout->addWidget(Label("LabelPadding", "Padding", grid), 4, 0);
  cBRadius = new QComboBox(grid);
  cBRadius->setObjectName("cBRadius");
  cBRadius->setEditable(true);
  cBRadius->setInsertPolicy(QComboBox::NoInsert);
  cBRadius->addItems({"0", "1", "2", "3"});
  gridLayout->addWidget(cBRadius, 4, 1);

  // Show
  QWidget* show = page("TabShow", "Show");
  auto* showLayout = new QVBoxLayout(show);
  Transparansi = Check("Transparansi", "Transparent Text", show);
  CheckFooter = Check("CheckFooter", "Footer Text", show);
  StrongBorder = Check("StrongBorder", "Strong Border For Printing", show);
  MarkerBox1 = Check("MarkerBox1", "Rectangle instead of bubble", show);
  ishp_printer = Check("ishp_printer", "Left Padding on Printing", show);
  for (QCheckBox* c : {Transparansi, CheckFooter, StrongBorder, MarkerBox1, ishp_printer})
    showLayout->addWidget(c);

  // Paper (hidden)
  QWidget* paper = page("TabPaper", "Paper");
  auto* paperLayout = new QVBoxLayout(paper);
  RGO = Radios("RGO", "", {"Potrait", "Landscape"}, 1, paper, paperLayout);

  // Bi-Colors
  QWidget* colours = page("TabBiColors", "Bi-Colors");
  auto* colourLayout = new QGridLayout(colours);
  colourLayout->addWidget(Label("LabelColorPrint", "Color Print", colours), 0, 0);
  ColorBox3 = new ColourBox("ColorBox3", ColorRed, colours);
  colourLayout->addWidget(ColorBox3, 0, 1);
  colourLayout->addWidget(Label("LabelZebraColor", "Zebra Color", colours), 1, 0);
  ColorZebra = new ColourBox("ColorZebra", 15978979, colours);
  colourLayout->addWidget(ColorZebra, 1, 1);
  CheckZebra = Check("CheckZebra", "CheckZebra", colours);
  colourLayout->addWidget(CheckZebra, 2, 0, 1, 2);
  isblacktitle = Check("isblacktitle", "Black Title and Text", colours);
  colourLayout->addWidget(isblacktitle, 3, 0, 1, 2);
  auto* color1 = Label("LabelColor1", "Color1", colours);
  colourLayout->addWidget(color1, 4, 0);
  ColorBox2 = new ColourBox("ColorBox2", ColorBlack, colours);
  colourLayout->addWidget(ColorBox2, 4, 1);
  color1->hide();
  ColorBox2->hide();

  // Region
  QWidget* region = page("TabRegion", "Region");
  auto* regionLayout = new QVBoxLayout(region);
  UkuranKertas = new QComboBox(region);
  UkuranKertas->setObjectName("UkuranKertas");
  for (const std::string& item : RegionItems()) UkuranKertas->addItem(Q(item));
  regionLayout->addWidget(UkuranKertas);
  RadioSize = Radios("RadioSize", "Form Size", FormSizeItems(), 2, region, regionLayout);
  BitBtn1 = new QPushButton("Custom", region);
  BitBtn1->setObjectName("BitBtn1");
  regionLayout->addWidget(BitBtn1);
  auto* margins = new QGridLayout;
  margins->addWidget(Label("LabelTopMargin", "Top Margin", region), 0, 0);
  SpinTopMargin = Spin("SpinTopMargin", INT_MIN, INT_MAX, region);
  margins->addWidget(SpinTopMargin, 0, 1);
  margins->addWidget(Label("LabelLeftMargin", "Left Margin", region), 1, 0);
  SpinLeftMargin = Spin("SpinLeftMargin", INT_MIN, INT_MAX, region);
  margins->addWidget(SpinLeftMargin, 1, 1);
  regionLayout->addLayout(margins);

  // Form (hidden)
  QWidget* form = page("TabForm", "Form");
  auto* formLayout = new QVBoxLayout(form);
  Brosk = Radios("Brosk", " Source Type", {"QVR ", "OMR"}, 2, form, formLayout);

  // Extras
  QWidget* extras = page("TabExtras", "Extras");
  auto* extrasLayout = new QVBoxLayout(extras);
  SpeedButton1 = new QPushButton("Edit Global Extras Parametres", extras);
  SpeedButton1->setObjectName("SpeedButton1");
  extrasLayout->addWidget(SpeedButton1);
  extrasLayout->addStretch(1);

  // Enter in a field must not press a button: the window has no OK.
  for (QPushButton* b : {BitBtn1, SpeedButton1}) b->setAutoDefault(false);
  PageControl1->setTabVisible(PageControl1->indexOf(paper), false);
  PageControl1->setTabVisible(PageControl1->indexOf(form), false);
  resize(326, 123);

  // Each control hands its new value to the settings; while the controls are being filled
  // from the settings nothing runs.
  auto live = [this] { return !showing_; };
  connect(Edit1, &QLineEdit::textEdited, this,
          [this](const QString& t) { State.SetAnswerKeyId(t.toStdString()); });
  connect(JenisLembar_PageType, &QComboBox::currentIndexChanged, this, [this, live](int i) {
    if (!live()) return;
    State.SetPageType(i);
    Edit1->setEnabled(State.Sheet().AnswerKeyIdEnabled);
  });
  connect(cbSNAP, &QComboBox::activated, this, [this](int) { GridSizeEntered(); });
  connect(cbSNAP->lineEdit(), &QLineEdit::editingFinished, this, [this] { GridSizeEntered(); });
  connect(sbubah, &QToolButton::clicked, this, [this] { State.ApplyPageLayout(); });
  ColorBox1->ColourChosen = [this](int c) { State.SetGridColour(c); };
  connect(SpinSize_number, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetItemNumberSize(v);
  });
  connect(PageNumberSpinEdit1, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetPageNumberSize(v);
  });
  auto padding = [this, live] {
    if (!live()) return;
    const std::string t = Trim(cBRadius->currentText().toStdString());
    if (t != State.Sheet().BubblePadding) State.SetBubblePadding(t);
  };
  connect(cBRadius, &QComboBox::activated, this, [padding](int) { padding(); });
  connect(cBRadius->lineEdit(), &QLineEdit::editingFinished, this, padding);
  auto check = [this, live](QCheckBox* box, void (SheetOptionsState::*handler)(bool)) {
    connect(box, &QCheckBox::toggled, this, [this, live, handler](bool on) {
      if (live()) (State.*handler)(on);
    });
  };
  check(Transparansi, &SheetOptionsState::SetTransparentText);
  check(CheckFooter, &SheetOptionsState::SetFooterText);
  check(StrongBorder, &SheetOptionsState::SetStrongBorder);
  check(MarkerBox1, &SheetOptionsState::SetRectangleMarks);
  check(ishp_printer, &SheetOptionsState::SetPrinterLeftPadding);
  check(isblacktitle, &SheetOptionsState::SetBlackTitles);
  connect(CheckZebra, &QCheckBox::toggled, this, [this, live](bool on) {
    if (!live()) return;
    State.SetZebra(on);
    ColorZebra->setEnabled(on);
  });
  connect(RGO, &QButtonGroup::idClicked, this, [this](int i) { State.SetOrientation(i); });
  ColorBox3->ColourChosen = [this](int c) { State.SetPrintColour(c); };
  ColorZebra->ColourChosen = [this](int c) { State.SetZebraColour(c); };
  ColorBox2->ColourChosen = [this](int c) { State.SetOmrColour(c); };
  connect(UkuranKertas, &QComboBox::activated, this, [this](int i) {
    State.SetRegion(i);
    ShowSettings();
  });
  connect(RadioSize, &QButtonGroup::idClicked, this, [this](int i) {
    State.SetFormSize(i);
    ShowSettings();
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    State.AskCustomSize();
    ShowSettings();
    UkuranKertas->setEnabled(State.RegionEnabled);
  });
  connect(SpinTopMargin, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetTopMargin(v);
  });
  connect(SpinLeftMargin, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetLeftMargin(v);
  });
  connect(Brosk, &QButtonGroup::idClicked, this, [this](int i) { State.SetSourceType(i); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] {
    if (OpenExtrasEditor) OpenExtrasEditor();
  });
  ShowSettings();
}

void SheetOptionsWindow::GridSizeEntered() {
  if (showing_) return;
  const std::string typed = cbSNAP->currentText().toStdString();
  const std::optional<std::string> shown = State.SetGridSizeText(typed);
  const std::string text = shown ? *shown : State.GridSizeLeftEmpty();
  const QSignalBlocker block(cbSNAP);
  cbSNAP->setEditText(Q(text));
}

void SheetOptionsWindow::ShowSettings() {
  showing_ = true;
  const SheetSettings& s = State.Sheet();
  {
    const QSignalBlocker b(JenisLembar_PageType);
    JenisLembar_PageType->clear();
    for (const std::string& item : State.PageTypeList) JenisLembar_PageType->addItem(Q(item));
    JenisLembar_PageType->setCurrentIndex(s.PageType);
  }
  Edit1->setText(Q(s.AnswerKeyId));
  Edit1->setEnabled(s.AnswerKeyIdEnabled);
  {
    const QSignalBlocker b(cbSNAP);
    cbSNAP->setEditText(Q(s.GridSizeText));
  }
  ColorBox1->SetColour(s.GridColour);
  SpinSize_number->setValue(s.ItemNumberSize);
  PageNumberSpinEdit1->setValue(s.PageNumberSize);
  {
    const QSignalBlocker b(cBRadius);
    cBRadius->setEditText(Q(s.BubblePadding));
  }
  Transparansi->setChecked(s.TransparentText);
  CheckFooter->setChecked(s.FooterText);
  StrongBorder->setChecked(s.StrongBorder);
  MarkerBox1->setChecked(s.RectangleMarks);
  ishp_printer->setChecked(s.PrinterLeftPadding);
  if (QAbstractButton* b = RGO->button(s.Orientation)) b->setChecked(true);
  ColorBox3->SetColour(s.PrintColourChoice);
  ColorZebra->SetColour(s.ZebraColour);
  ColorZebra->setEnabled(s.ZebraColourEnabled);
  CheckZebra->setChecked(s.Zebra);
  isblacktitle->setChecked(s.BlackTitles);
  ColorBox2->SetColour(s.OmrColourChoice);
  UkuranKertas->setCurrentIndex(s.Region);
  UkuranKertas->setEnabled(State.RegionEnabled);
  if (QAbstractButton* b = RadioSize->button(s.FormSize)) b->setChecked(true);
  SpinTopMargin->setValue(s.TopMargin);
  SpinLeftMargin->setValue(s.LeftMargin);
  if (QAbstractButton* b = Brosk->button(s.SourceType)) b->setChecked(true);
  showing_ = false;
}

void SheetOptionsWindow::ShowOptions() {
  State.ShowOptions();
  ShowSettings();
  show();
  raise();
  activateWindow();
}

void SheetOptionsWindow::showEvent(QShowEvent* e) {
  State.Visible = true;
  ShowSettings();
  QDialog::showEvent(e);
}

void SheetOptionsWindow::hideEvent(QHideEvent* e) {
  State.Visible = false;
  QDialog::hideEvent(e);
}

// ---------------------------------------------------------------------------------------
// Name picker

ExtrasKeyPicker::ExtrasKeyPicker(QWidget* parent) : QDialog(parent, Qt::Popup) {
  setObjectName("Pilihan");
  setStyleSheet("QDialog { background: silver; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  LV = new QListWidget(this);
  LV->setObjectName("LV");
  for (const std::string& name : ExtrasEditorState::PickerNames()) LV->addItem(Q(name));
  layout->addWidget(LV, 1);
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("Cancel");
  layout->addWidget(Cancel);
  resize(112, 434);
  AskOtherName = [this](std::string& name) {
    bool ok = false;
    const QString typed = QInputDialog::getText(this, LangText("New Item"), LangText("Value"),
                                                QLineEdit::Normal, QString(), &ok);
    if (!ok) return false;
    name = typed.toStdString();
    return true;
  };
  connect(LV, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { PickEntry(LV->row(item)); });
  connect(Cancel, &QPushButton::clicked, this, [this] {
    Field.clear();
    reject();
  });
}

void ExtrasKeyPicker::PickEntry(int i) {
  if (i < 0 || i >= LV->count()) return;
  const std::string name = LV->item(i)->text().toStdString();
  if (name != "<OTHER>") {
    Field = name;
    accept();
    return;
  }
  std::string typed;
  // Cancelling the question leaves the list open.
  if (!AskOtherName || !AskOtherName(typed)) return;
  if (RefuseName) {
    if (const std::string why = RefuseName(typed); !why.empty()) {
      if (ShowMessage) ShowMessage(why);
      return;
    }
  }
  Field = Trim(typed);
  accept();
}

std::string ExtrasKeyPicker::PickName() {
  Field.clear();
  exec();
  return Field;
}

// ---------------------------------------------------------------------------------------
// Custom Size

CustomSizeDialog::CustomSizeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("CustomWilayah");
  setWindowTitle("Custom Size");
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label("LabelWidth", "Width", this), 0, 0);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(Label("LabelHeight", "Height", this), 1, 0);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  grid->addWidget(Edit2, 1, 1);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OK");
  OKButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("Cancel");
  grid->addWidget(OKButton, 2, 0);
  grid->addWidget(CancelButton, 2, 1);
  resize(234, 105);
  connect(OKButton, &QPushButton::clicked, this, [this] { AcceptSize(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CustomSizeDialog::AskSize(int width, int height) {
  OK = false;
  Edit1->setText(QString::number(width));
  Edit2->setText(QString::number(height));
  exec();
}

void CustomSizeDialog::AcceptSize() {
  int w = 0, h = 0;
  const bool ok = TryParseInt(Trim(Edit1->text().toStdString()), w) &&
                  TryParseInt(Trim(Edit2->text().toStdString()), h) && w > 0 && h > 0;
  if (!ok) {
    // The page keeps its size until both numbers can be used.
    if (ShowMessage) ShowMessage("Width and Height must be whole numbers above 0");
    return;
  }
  Width = w;
  Height = h;
  OK = true;
  accept();
}

// ---------------------------------------------------------------------------------------
// Extras editor

ExtrasEditorWindow::ExtrasEditorWindow(DesignerState& state, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), State(state) {
  setObjectName("global_edit");
  setWindowTitle("Extras Edit");
  setSizeGripEnabled(true);
  QFont tahoma("Tahoma");
  tahoma.setPointSize(9);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  Header = new QLabel("         Items                       Values", this);
  Header->setObjectName("Header");
  layout->addWidget(Header);
  sg = new QTableWidget(this);
  sg->setObjectName("sg");
  sg->setFont(tahoma);
  sg->setColumnCount(3);
  sg->horizontalHeader()->hide();
  sg->verticalHeader()->hide();
  sg->verticalHeader()->setDefaultSectionSize(ExtrasEditorState::RowHeight);
  sg->setColumnWidth(0, 120);
  sg->setColumnWidth(1, 120);
  sg->setColumnHidden(2, true);  // the mark column is never seen
  sg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                      QAbstractItemView::AnyKeyPressed);
  layout->addWidget(sg, 1);
  auto* buttons = new QHBoxLayout;
  SpeedButton1 = new QPushButton("Close", this);
  SpeedButton1->setObjectName("SpeedButton1");
  Delete = new QPushButton("--", this);
  Delete->setObjectName("Delete");
  Add = new QPushButton("+", this);
  Add->setObjectName("Add");
  for (QPushButton* b : {SpeedButton1, Delete, Add}) {
    b->setAutoDefault(false);  // Enter ends a typed value, it does not close the editor
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  SpinEdit1 = new QSpinBox(sg->viewport());
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setRange(INT_MIN, INT_MAX);
  SpinEdit1->setFont(tahoma);
  SpinEdit1->hide();
  cb1 = new QComboBox(sg->viewport());
  cb1->setObjectName("cb1");
  cb1->setFont(tahoma);
  cb1->hide();
  Pilihan = new ExtrasKeyPicker(this);
  Pilihan->RefuseName = [this](const std::string& name) {
    return ExtrasEditorState::RefuseOtherKey(name, State.Extras());
  };
  Pilihan->ShowMessage = [this](const std::string& text) {
    if (ShowMessage) ShowMessage(text);
  };

  connect(sg, &QTableWidget::cellPressed, this, [this](int row, int column) { GridPressed(row, column); });
  connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != 1) return;
    std::string why;
    if (!State.SetValue(item->row(), item->text().toStdString(), &why) && !why.empty() && ShowMessage)
      ShowMessage(why);
    QMetaObject::invokeMethod(this, [this] { ShowRows(); }, Qt::QueuedConnection);
  });
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) { SpinValueChanged(v); });
  connect(SpinEdit1, &QSpinBox::editingFinished, this, [this] {
    if (!SpinEdit1->isVisible()) return;
    SpinValueChanged(SpinEdit1->value());
    HideEditors();
  });
  connect(cb1, &QComboBox::activated, this, [this](int i) {
    State.SetValue(editLine_, cb1->itemText(i).toStdString());
    ShowRows();
  });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { CloseEditor(); });
  connect(Delete, &QPushButton::clicked, this, [this] { DeleteLine(); });
  connect(Add, &QPushButton::clicked, this, [this] { ChooseNewKey(); });
  resize(260, State.LoadedHeight());
}

void ExtrasEditorWindow::ShowRows() {
  filling_ = true;
  const std::vector<ExtrasGridLine> lines = State.Lines();
  sg->setRowCount(static_cast<int>(lines.size()));
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const ExtrasGridLine& l = lines[static_cast<size_t>(i)];
    auto* key = new QTableWidgetItem(Q(l.Key));
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    sg->setItem(i, 0, key);
    auto* value = new QTableWidgetItem(Q(l.Value));
    if (l.Row < 0) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    sg->setItem(i, 1, value);
    sg->setItem(i, 2, new QTableWidgetItem(Q(l.Mark)));
  }
  filling_ = false;
}

void ExtrasEditorWindow::OpenFromOptions() {
  State.OpenFromOptions();
  ShowRows();
  resize(width(), State.OpenedHeight());
  show();
  raise();
}

void ExtrasEditorWindow::HideEditors() {
  SpinEdit1->hide();
  cb1->hide();
}

void ExtrasEditorWindow::GridPressed(int line, int column) {
  HideEditors();
  if (column == 0)
    ChooseNewKey();
  else if (column == 1)
    EditValueCell(line);
}

void ExtrasEditorWindow::ChooseNewKey() {
  // The picker stands beside the keys, moved up when it would pass the screen's bottom.
  int top = geometry().top() + sg->geometry().top() + 1;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const int bottom = screen->availableGeometry().bottom();
    if (top + Pilihan->height() > bottom) top = bottom - Pilihan->height();
  }
  Pilihan->move(geometry().left() + 120, top);
  const std::string name = Pilihan->PickName();
  if (name.empty()) return;
  if (State.AddKey(name)) {
    ShowRows();
    resize(width(), State.EditedHeight());
  }
}

void ExtrasEditorWindow::PlaceOver(QWidget* editor, int line) {
  const QRect cell = sg->visualRect(sg->model()->index(line, 1));
  editor->setGeometry(cell);
  editor->show();
  editor->raise();
  editor->setFocus();
}

void ExtrasEditorWindow::EditValueCell(int line) {
  const ExtrasValueEdit edit = State.EditValueCell(line);
  ShowRows();
  editLine_ = edit.Line;
  switch (edit.kind) {
    case ExtrasValueEdit::Choice: {
      const QSignalBlocker block(cb1);
      cb1->clear();
      for (const std::string& c : edit.Choices) cb1->addItem(Q(c));
      cb1->setCurrentText(Q(edit.Value));
      PlaceOver(cb1, edit.Line);
      break;
    }
    case ExtrasValueEdit::Spin: {
      const QSignalBlocker block(SpinEdit1);
      SpinEdit1->setValue(edit.Number);
      PlaceOver(SpinEdit1, edit.Line);
      break;
    }
    case ExtrasValueEdit::Text:
      sg->setCurrentCell(edit.Line, 1);
      sg->editItem(sg->item(edit.Line, 1));
      break;
    default:
      break;
  }
}

void ExtrasEditorWindow::SpinValueChanged(int value) {
  if (editLine_ < 0) return;
  State.SetValue(editLine_, std::to_string(value));
  ShowRows();
}

void ExtrasEditorWindow::DeleteLine() {
  HideEditors();
  const int line = sg->currentRow();
  State.DeleteLine(line < 0 ? 0 : line);
  ShowRows();
  resize(width(), State.EditedHeight());
}

void ExtrasEditorWindow::CloseEditor() {
  HideEditors();
  hide();
  State.CloseEditor();
}

void ExtrasEditorWindow::closeEvent(QCloseEvent* e) {
  // The close box ends the editing as "Close" does.
  HideEditors();
  State.CloseEditor();
  QDialog::closeEvent(e);
}

}  // namespace qvr
