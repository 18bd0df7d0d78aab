/*
 * Builds the settings widgets: a colour combo box, the Options window, a popup key picker, the
 * Custom Size dialog and the Extras editor. The Options and Extras windows are views over state
 * objects. Each user edit goes to a state setter, and the window then refills itself from that
 * state with ShowSettings or ShowRows. While a refill runs, the showing_ or filling_ flag or a
 * signal blocker keeps the controls from writing back. Effects outside a window go through
 * callback members such as ShowMessage, ColourChosen, AskColour and OpenExtrasEditor; the owner
 * sets them, and most calls first check that they are set.
 */
#include "designer/editors/settingswindows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "designer/editors/language.h"
#include "engine/core/tokens.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"

namespace qvr {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Alpha is left opaque.
QColor QColorOf(int colour) {
  const ColourParts p = ColourPartsOf(colour);
  return QColor(p.Red, p.Green, p.Blue);
}

// The colour number is stored as the item data, so selection and lookup work on numbers rather
// than names.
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

// The range is fixed here. A later setValue outside it is clamped by QSpinBox.
QSpinBox* Spin(const char* name, int low, int high, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(low, high);
  return s;
}

// A radio group in a box, the buttons numbered from 0.
QButtonGroup* Radios(const char* name, const char* caption, const std::vector<std::string>& items,
                     int columns, QWidget* parent, QLayout* into) {
  // The group is a child of the box, so the buttons and their id mapping go when the box is
  // deleted.
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* grid = new QGridLayout(box);
  auto* group = new QButtonGroup(box);
  group->setObjectName(QString(name) + "Group");
  // Rounded-up division fills the columns top to bottom. With 5 items in 2 columns, perColumn is
  // 3: items 0-2 fill column 0 and items 3-4 fill column 1. Each button's id is its item index,
  // which idClicked reports. With no items the loop never runs, so the modulo by 0 never happens.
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
  // Items are the named colours, then "Default" with the given colour, then "Custom ..." with data
  // -1. That negative data is what Chosen treats as a request to ask.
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
  // The default question starts from the current colour. A cancelled or invalid answer returns
  // false and leaves colour untouched.
  AskColour = [this](int& colour) {
    const std::optional<QColor> chosen = qvr::AskColour(this, QColorOf(colour));
    if (!chosen || !chosen->isValid()) return false;
    colour = ColourNumber(chosen->red(), chosen->green(), chosen->blue());
    return true;
  };
  // activated fires only on user choice, not on setCurrentIndex, so SetColour never reaches
  // Chosen.
  connect(this, &QComboBox::activated, this, [this](int index) { Chosen(index); });
}

void ColourBox::SetColour(int colour) {
  const QSignalBlocker block(this);
  // Remembered so a cancelled "Custom ..." can restore the previous selection.
  colour_ = colour;
  int at = -1;
  // The first matching item wins. A default equal to a named colour therefore selects the named
  // entry, as 0xC0DCC0 selects "Money Green" in the grid box.
  for (int i = 0; i < count(); ++i)
    if (itemData(i).toInt() == colour) {
      at = i;
      break;
    }
  // An unknown colour gets its own item, named by QColor::name, just before "Custom ...". With 20
  // named colours the count is 22, the new item goes to index 21, and the count becomes 23 = at +
  // 2. Later calls with that colour find the item instead of adding another.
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
  // Negative data is the "Custom ..." entry. The question starts from the last colour shown. On
  // cancel the box already shows "Custom ...", so the old colour is selected again.
  if (colour < 0) {
    colour = colour_;
    if (!AskColour || !AskColour(colour)) {
      SetColour(colour_);
      return;
    }
  }
  SetColour(colour);
  // Fires for every successful choice, even when the same colour is picked again.
  if (ColourChosen) ColourChosen(colour);
}

// ---------------------------------------------------------------------------------------
// Options window

SheetOptionsWindow::SheetOptionsWindow(DesignerState& state, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), State(state) {
  OpenAsOwnedWindow(this);
  setObjectName("Opsi");
  setWindowTitle("Options");
  QFont arial("Arial");
  arial.setPointSize(9);
  setFont(arial);
  auto* layout = new QVBoxLayout(this);
  Tabs = new QTabWidget(this);
  Tabs->setObjectName("PageControl1");
  // Every page's tab in sight: the window opens wide enough for the whole row of tabs
  // rather than hiding some behind scroll arrows.
  Tabs->setUsesScrollButtons(false);
  layout->addWidget(Tabs);
  // Tabs are added in call order, so the tab indexes follow the order of the sections below.
  auto page = [this](const char* name, const char* caption) {
    auto* w = new QWidget(Tabs);
    w->setObjectName(name);
    Tabs->addTab(w, caption);
    return w;
  };

  // Key ID
  QWidget* keyId = page("TabKeyID", "Key ID");
  auto* keyLayout = new QGridLayout(keyId);
  keyLayout->addWidget(Label("Label1", "I D for answer key", keyId), 0, 0);
  AnswerKeyIdEdit = new QLineEdit(keyId);
  AnswerKeyIdEdit->setObjectName("Edit1");
  AnswerKeyIdEdit->setFont(QFont("Courier New"));
  keyLayout->addWidget(AnswerKeyIdEdit, 0, 1);
  auto* typeBox = new QGroupBox(" Type ", keyId);
  typeBox->setObjectName("GroupBoxType");
  auto* typeLayout = new QVBoxLayout(typeBox);
  PageTypeChoice = new QComboBox(typeBox);
  PageTypeChoice->setObjectName("JenisLembar_PageType");
  typeLayout->addWidget(PageTypeChoice);
  keyLayout->addWidget(typeBox, 1, 0, 1, 2);

  // Grid
  QWidget* grid = page("TabGrid", "Grid");
  auto* gridLayout = new QGridLayout(grid);
  gridLayout->addWidget(Label("LabelGridSize", "Grid Size", grid), 0, 0);
  GridSizeChoice = new QComboBox(grid);
  GridSizeChoice->setObjectName("cbSNAP");
  GridSizeChoice->setEditable(true);
  // Typed values are not added to the list. GridSizeEntered hands the text to the state and writes
  // back what the state returns.
  GridSizeChoice->setInsertPolicy(QComboBox::NoInsert);
  GridSizeChoice->addItems({"20", "16", "13", "10"});
  gridLayout->addWidget(GridSizeChoice, 0, 1);
  ApplyLayoutButton = new QToolButton(grid);
  ApplyLayoutButton->setObjectName("sbubah");
  ApplyLayoutButton->setText("Change Display");
  ApplyLayoutButton->setToolTip("Change Display");
  gridLayout->addWidget(ApplyLayoutButton, 0, 2);
  gridLayout->addWidget(Label("LabelGridColor", "Grid Color", grid), 1, 0);
  GridColourBox = new ColourBox("ColorBox1", 0xC0DCC0, grid);
  gridLayout->addWidget(GridColourBox, 1, 1, 1, 2);
  gridLayout->addWidget(Label("LabelNumberSize", "Number Size", grid), 2, 0);
  // A stored size outside 4-12 or 14-32 is clamped by setValue during ShowSettings. Because
  // showing_ is set at that time, the clamped value is not written back.
  ItemNumberSizeSpin = Spin("SpinSize_number", 4, 12, grid);
  gridLayout->addWidget(ItemNumberSizeSpin, 2, 1);
  gridLayout->addWidget(Label("LabelPageNo", "Page No.", grid), 3, 0);
  PageNumberSizeSpin = Spin("PageNumberSpinEdit1", 14, 32, grid);
  gridLayout->addWidget(PageNumberSizeSpin, 3, 1);
  gridLayout->addWidget(Label("LabelPadding", "Padding", grid), 4, 0);
  BubblePaddingChoice = new QComboBox(grid);
  BubblePaddingChoice->setObjectName("cBRadius");
  BubblePaddingChoice->setEditable(true);
  BubblePaddingChoice->setInsertPolicy(QComboBox::NoInsert);
  BubblePaddingChoice->addItems({"0", "1", "2", "3"});
  gridLayout->addWidget(BubblePaddingChoice, 4, 1);

  // Show
  QWidget* show = page("TabShow", "Show");
  auto* showLayout = new QVBoxLayout(show);
  TransparentTextBox = Check("Transparansi", "Transparent Text", show);
  FooterTextBox = Check("CheckFooter", "Footer Text", show);
  StrongBorderBox = Check("StrongBorder", "Strong Border For Printing", show);
  RectangleMarksBox = Check("MarkerBox1", "Rectangle instead of bubble", show);
  PrinterLeftPaddingBox = Check("ishp_printer", "Left Padding on Printing", show);
  for (QCheckBox* c : {TransparentTextBox, FooterTextBox, StrongBorderBox, RectangleMarksBox, PrinterLeftPaddingBox})
    showLayout->addWidget(c);

  // Paper (hidden)
  QWidget* paper = page("TabPaper", "Paper");
  auto* paperLayout = new QVBoxLayout(paper);
  // One column with ids 0 and 1, which are the values SetOrientation receives.
  OrientationGroup = Radios("RGO", "", {"Potrait", "Landscape"}, 1, paper, paperLayout);

  // Bi-Colors
  QWidget* colours = page("TabBiColors", "Bi-Colors");
  auto* colourLayout = new QGridLayout(colours);
  colourLayout->addWidget(Label("LabelColorPrint", "Color Print", colours), 0, 0);
  PrintColourBox = new ColourBox("ColorBox3", ColorRed, colours);
  colourLayout->addWidget(PrintColourBox, 0, 1);
  colourLayout->addWidget(Label("LabelZebraColor", "Zebra Color", colours), 1, 0);
  ZebraColourBox = new ColourBox("ColorZebra", 15978979, colours);
  colourLayout->addWidget(ZebraColourBox, 1, 1);
  ZebraBox = Check("CheckZebra", "CheckZebra", colours);
  colourLayout->addWidget(ZebraBox, 2, 0, 1, 2);
  BlackTitlesBox = Check("isblacktitle", "Black Title and Text", colours);
  colourLayout->addWidget(BlackTitlesBox, 3, 0, 1, 2);
  auto* color1 = Label("LabelColor1", "Color1", colours);
  colourLayout->addWidget(color1, 4, 0);
  OmrColourBox = new ColourBox("ColorBox2", ColorBlack, colours);
  colourLayout->addWidget(OmrColourBox, 4, 1);
  // Both stay hidden but are still filled by ShowSettings and wired to SetOmrColour.
  color1->hide();
  OmrColourBox->hide();

  // Region
  QWidget* region = page("TabRegion", "Region");
  auto* regionLayout = new QVBoxLayout(region);
  RegionChoice = new QComboBox(region);
  RegionChoice->setObjectName("UkuranKertas");
  // The combo index is passed as the region number, so the list order must match the state's
  // region numbering.
  for (const std::string& item : RegionItems()) RegionChoice->addItem(Q(item));
  regionLayout->addWidget(RegionChoice);
  FormSizeGroup = Radios("RadioSize", "Form Size", FormSizeItems(), 2, region, regionLayout);
  CustomSizeButton = new QPushButton("Custom", region);
  CustomSizeButton->setObjectName("BitBtn1");
  regionLayout->addWidget(CustomSizeButton);
  auto* margins = new QGridLayout;
  margins->addWidget(Label("LabelTopMargin", "Top Margin", region), 0, 0);
  // The margins are not bounded, so every int the state holds can be shown.
  TopMarginSpin = Spin("SpinTopMargin", INT_MIN, INT_MAX, region);
  margins->addWidget(TopMarginSpin, 0, 1);
  margins->addWidget(Label("LabelLeftMargin", "Left Margin", region), 1, 0);
  LeftMarginSpin = Spin("SpinLeftMargin", INT_MIN, INT_MAX, region);
  margins->addWidget(LeftMarginSpin, 1, 1);
  regionLayout->addLayout(margins);

  // Form (hidden)
  QWidget* form = page("TabForm", "Form");
  auto* formLayout = new QVBoxLayout(form);
  SourceTypeGroup = Radios("Brosk", " Source Type", {"QVR ", "OMR"}, 2, form, formLayout);

  // Extras
  QWidget* extras = page("TabExtras", "Extras");
  auto* extrasLayout = new QVBoxLayout(extras);
  ExtrasButton = new QPushButton("Edit Global Extras Parametres", extras);
  ExtrasButton->setObjectName("SpeedButton1");
  extrasLayout->addWidget(ExtrasButton);
  extrasLayout->addStretch(1);

  // Enter in a field must not press a button: the window has no OK.
  for (QPushButton* b : {CustomSizeButton, ExtrasButton}) b->setAutoDefault(false);
  // The Paper and Form tabs are hidden, yet their radio groups are still filled and still report
  // clicks.
  Tabs->setTabVisible(Tabs->indexOf(paper), false);
  Tabs->setTabVisible(Tabs->indexOf(form), false);
  // A small starting size. For a top-level window the layout's minimum size wins when it is
  // larger, which includes the full unscrolled tab row.
  resize(326, 123);

  // Each control hands its new value to the settings; while the controls are being filled
  // from the settings nothing runs.
  auto live = [this] { return !showing_; };
  // textEdited fires only for user typing, not for setText in ShowSettings, so no live() check is
  // needed.
  connect(AnswerKeyIdEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { State.SetAnswerKeyId(t.toStdString()); });
  // currentIndexChanged also fires on programmatic changes, hence live(). ShowSettings
  // additionally blocks this box while it rebuilds it.
  connect(PageTypeChoice, &QComboBox::currentIndexChanged, this, [this, live](int i) {
    if (!live()) return;
    State.SetPageType(i);
    // After the page type changes, the state decides whether the key ID can be typed.
    AnswerKeyIdEdit->setEnabled(State.Sheet().AnswerKeyIdEnabled);
  });
  // Both picking a listed size and finishing a typed one go through GridSizeEntered.
  connect(GridSizeChoice, &QComboBox::activated, this, [this](int) { GridSizeEntered(); });
  connect(GridSizeChoice->lineEdit(), &QLineEdit::editingFinished, this, [this] { GridSizeEntered(); });
  connect(ApplyLayoutButton, &QToolButton::clicked, this, [this] { State.ApplyPageLayout(); });
  GridColourBox->ColourChosen = [this](int c) { State.SetGridColour(c); };
  connect(ItemNumberSizeSpin, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetItemNumberSize(v);
  });
  connect(PageNumberSizeSpin, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetPageNumberSize(v);
  });
  // Because both activated and editingFinished call this, the trimmed text is compared first so
  // the state is set only on a real change. For example, typing " 2 " when the padding is "2" sets
  // nothing.
  auto padding = [this, live] {
    if (!live()) return;
    const std::string t = Trim(BubblePaddingChoice->currentText().toStdString());
    if (t != State.Sheet().BubblePadding) State.SetBubblePadding(t);
  };
  connect(BubblePaddingChoice, &QComboBox::activated, this, [padding](int) { padding(); });
  connect(BubblePaddingChoice->lineEdit(), &QLineEdit::editingFinished, this, padding);
  // Wires one check box to one state setter through a pointer to member; toggles made during
  // ShowSettings are dropped.
  auto check = [this, live](QCheckBox* box, void (SheetOptionsState::*handler)(bool)) {
    connect(box, &QCheckBox::toggled, this, [this, live, handler](bool on) {
      if (live()) (State.*handler)(on);
    });
  };
  check(TransparentTextBox, &SheetOptionsState::SetTransparentText);
  check(FooterTextBox, &SheetOptionsState::SetFooterText);
  check(StrongBorderBox, &SheetOptionsState::SetStrongBorder);
  check(RectangleMarksBox, &SheetOptionsState::SetRectangleMarks);
  check(PrinterLeftPaddingBox, &SheetOptionsState::SetPrinterLeftPadding);
  check(BlackTitlesBox, &SheetOptionsState::SetBlackTitles);
  connect(ZebraBox, &QCheckBox::toggled, this, [this, live](bool on) {
    if (!live()) return;
    State.SetZebra(on);
    // Enabling the Zebra colour follows the check box only for user toggles. ShowSettings sets it
    // from ZebraColourEnabled instead.
    ZebraColourBox->setEnabled(on);
  });
  // idClicked fires only for user clicks, not setChecked, so no live() check is needed for the
  // radio groups.
  connect(OrientationGroup, &QButtonGroup::idClicked, this, [this](int i) { State.SetOrientation(i); });
  PrintColourBox->ColourChosen = [this](int c) { State.SetPrintColour(c); };
  ZebraColourBox->ColourChosen = [this](int c) { State.SetZebraColour(c); };
  OmrColourBox->ColourChosen = [this](int c) { State.SetOmrColour(c); };
  connect(RegionChoice, &QComboBox::activated, this, [this](int i) {
    // ShowSettings afterwards reloads every control from the state, so any other value the setter
    // changed is shown too.
    State.SetRegion(i);
    ShowSettings();
  });
  connect(FormSizeGroup, &QButtonGroup::idClicked, this, [this](int i) {
    State.SetFormSize(i);
    ShowSettings();
  });
  connect(CustomSizeButton, &QPushButton::clicked, this, [this] {
    // The result is not used; the state is reloaded either way.
    State.AskCustomSize();
    ShowSettings();
    RegionChoice->setEnabled(State.RegionEnabled);
  });
  connect(TopMarginSpin, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetTopMargin(v);
  });
  connect(LeftMarginSpin, &QSpinBox::valueChanged, this, [this, live](int v) {
    if (live()) State.SetLeftMargin(v);
  });
  connect(SourceTypeGroup, &QButtonGroup::idClicked, this, [this](int i) { State.SetSourceType(i); });
  connect(ExtrasButton, &QPushButton::clicked, this, [this] {
    if (OpenExtrasEditor) OpenExtrasEditor();
  });
  // Fills the controls from the state before the window is first shown.
  ShowSettings();
}

void SheetOptionsWindow::GridSizeEntered() {
  // Skipped during a refill, whose setEditText must not be taken as typing.
  if (showing_) return;
  const std::string typed = GridSizeChoice->currentText().toStdString();
  const std::optional<std::string> shown = State.SetGridSizeText(typed);
  // The state returns the text to show for what was typed. When it returns nothing,
  // GridSizeLeftEmpty supplies the text instead.
  const std::string text = shown ? *shown : State.GridSizeLeftEmpty();
  // Blocked so rewriting the box cannot start another GridSizeEntered.
  const QSignalBlocker block(GridSizeChoice);
  GridSizeChoice->setEditText(Q(text));
}

void SheetOptionsWindow::ShowSettings() {
  // The flag stays set until the end, so every signal raised by filling the controls is ignored by
  // the live() checks.
  showing_ = true;
  const SheetSettings& s = State.Sheet();
  {
    // The list is rebuilt each time from PageTypeList. The blocker stops clear() and addItem from
    // reaching SetPageType with a passing index.
    const QSignalBlocker b(PageTypeChoice);
    PageTypeChoice->clear();
    for (const std::string& item : State.PageTypeList) PageTypeChoice->addItem(Q(item));
    PageTypeChoice->setCurrentIndex(s.PageType);
  }
  AnswerKeyIdEdit->setText(Q(s.AnswerKeyId));
  AnswerKeyIdEdit->setEnabled(s.AnswerKeyIdEnabled);
  {
    const QSignalBlocker b(GridSizeChoice);
    GridSizeChoice->setEditText(Q(s.GridSizeText));
  }
  GridColourBox->SetColour(s.GridColour);
  ItemNumberSizeSpin->setValue(s.ItemNumberSize);
  PageNumberSizeSpin->setValue(s.PageNumberSize);
  {
    const QSignalBlocker b(BubblePaddingChoice);
    BubblePaddingChoice->setEditText(Q(s.BubblePadding));
  }
  TransparentTextBox->setChecked(s.TransparentText);
  FooterTextBox->setChecked(s.FooterText);
  StrongBorderBox->setChecked(s.StrongBorder);
  RectangleMarksBox->setChecked(s.RectangleMarks);
  PrinterLeftPaddingBox->setChecked(s.PrinterLeftPadding);
  // button() is null for an id with no button, so an out-of-range value leaves the previous radio
  // checked.
  if (QAbstractButton* b = OrientationGroup->button(s.Orientation)) b->setChecked(true);
  PrintColourBox->SetColour(s.PrintColourChoice);
  ZebraColourBox->SetColour(s.ZebraColour);
  // Set before ZebraBox, whose toggled handler is inert here, so the state alone decides whether
  // the Zebra colour is enabled.
  ZebraColourBox->setEnabled(s.ZebraColourEnabled);
  ZebraBox->setChecked(s.Zebra);
  BlackTitlesBox->setChecked(s.BlackTitles);
  OmrColourBox->SetColour(s.OmrColourChoice);
  // RegionChoice is not blocked because only activated is connected, and that signal fires only
  // for user choice.
  RegionChoice->setCurrentIndex(s.Region);
  RegionChoice->setEnabled(State.RegionEnabled);
  if (QAbstractButton* b = FormSizeGroup->button(s.FormSize)) b->setChecked(true);
  TopMarginSpin->setValue(s.TopMargin);
  LeftMarginSpin->setValue(s.LeftMargin);
  if (QAbstractButton* b = SourceTypeGroup->button(s.SourceType)) b->setChecked(true);
  showing_ = false;
}

// The state is told first, then the controls are refilled, then the window is raised.
void SheetOptionsWindow::ShowOptions() {
  State.ShowOptions();
  ShowSettings();
  ShowInFront(this);
}

void SheetOptionsWindow::showEvent(QShowEvent* e) {
  // The state tracks visibility, and every show refills the controls, so a reopened window never
  // shows stale values.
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
  // A Qt::Popup dialog closes when the user clicks outside it, and Picked is then left as PickName
  // cleared it.
  setObjectName("Pilihan");
  setStyleSheet("QDialog { background: silver; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  NameList = new QListWidget(this);
  NameList->setObjectName("LV");
  for (const std::string& name : ExtrasEditorState::PickerNames()) NameList->addItem(Q(name));
  layout->addWidget(NameList, 1);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("Cancel");
  layout->addWidget(CancelButton);
  resize(112, 434);
  // The default question uses translated captions. Cancelling it returns false and leaves name
  // untouched.
  AskOtherName = [this](std::string& name) {
    const std::optional<QString> typed = AskText(this, LangText("New Item"), LangText("Value"));
    if (!typed) return false;
    name = typed->toStdString();
    return true;
  };
  connect(NameList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { PickEntry(NameList->row(item)); });
  // Picked is cleared so PickName returns an empty name, which callers read as "nothing chosen".
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    Picked.clear();
    reject();
  });
}

void ExtrasKeyPicker::PickEntry(int i) {
  // Out-of-range rows are ignored.
  if (i < 0 || i >= NameList->count()) return;
  const std::string name = NameList->item(i)->text().toStdString();
  // Any listed name is taken as it is. Only "<OTHER>" asks for a typed name.
  if (name != "<OTHER>") {
    Picked = name;
    accept();
    return;
  }
  std::string typed;
  // Cancelling the question leaves the list open.
  if (!AskOtherName || !AskOtherName(typed)) return;
  // A non-empty reason refuses the name. The list stays open and the reason is shown.
  if (RefuseName) {
    if (const std::string why = RefuseName(typed); !why.empty()) {
      if (ShowMessage) ShowMessage(why);
      return;
    }
  }
  // The name is trimmed only after RefuseName has seen it. A name that trims to nothing makes
  // PickName return an empty result.
  Picked = Trim(typed);
  accept();
}

std::string ExtrasKeyPicker::PickName() {
  // Starts empty so an outside click or Escape returns no name.
  Picked.clear();
  // Wide enough for its longest name beside the scroll bar, in the font it shows them in.
  const QMargins margins = layout()->contentsMargins();
  // For example, 90 for the longest name, 2 for a frame of 1, 16 for the scroll bar and 8 for the
  // margins give 116, which replaces the minimum of 112.
  const int wide = NameList->sizeHintForColumn(0) + 2 * NameList->frameWidth() +
                   NameList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, NameList) +
                   margins.left() + margins.right();
  resize(std::max(112, wide), height());
  // Blocks until the popup closes. Picked is set by PickEntry or cleared by Cancel.
  RunModal(*this);
  return Picked;
}

// ---------------------------------------------------------------------------------------
// Custom Size

CustomSizeDialog::CustomSizeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("CustomWilayah");
  setWindowTitle("Custom Size");
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label("LabelWidth", "Width", this), 0, 0);
  WidthEdit = new QLineEdit(this);
  WidthEdit->setObjectName("Edit1");
  grid->addWidget(WidthEdit, 0, 1);
  grid->addWidget(Label("LabelHeight", "Height", this), 1, 0);
  HeightEdit = new QLineEdit(this);
  HeightEdit->setObjectName("Edit2");
  grid->addWidget(HeightEdit, 1, 1);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OK");
  // The default button makes Enter in either field run AcceptSize.
  OKButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("Cancel");
  grid->addWidget(OKButton, 2, 0);
  grid->addWidget(CancelButton, 2, 1);
  resize(234, 105);
  connect(OKButton, &QPushButton::clicked, this, [this] { AcceptSize(); });
  // A rejected dialog leaves Accepted false, which AskSize has set before running.
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CustomSizeDialog::AskSize(int width, int height) {
  // Reset so an earlier acceptance is not read as this one. Callers read Accepted, Width and
  // Height after the modal loop ends.
  Accepted = false;
  WidthEdit->setText(QString::number(width));
  HeightEdit->setText(QString::number(height));
  RunModal(*this);
}

void CustomSizeDialog::AcceptSize() {
  int w = 0, h = 0;
  // Both fields are trimmed and must be whole numbers above 0. For example, "210 " and "297" give
  // 210 x 297, while "0" or "21.5" is refused and the dialog stays open.
  const bool ok = TryParseInt(Trim(WidthEdit->text().toStdString()), w) &&
                  TryParseInt(Trim(HeightEdit->text().toStdString()), h) && w > 0 && h > 0;
  if (!ok) {
    // The page keeps its size until both numbers can be used.
    if (ShowMessage) ShowMessage("Width and Height must be whole numbers above 0");
    return;
  }
  Width = w;
  Height = h;
  Accepted = true;
  accept();
}

// ---------------------------------------------------------------------------------------
// Extras editor

ExtrasEditorWindow::ExtrasEditorWindow(DesignerState& state, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), State(state) {
  OpenAsOwnedWindow(this);
  setObjectName("global_edit");
  setWindowTitle("Extras Edit");
  setSizeGripEnabled(true);
  QFont tahoma("Tahoma");
  tahoma.setPointSize(9);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  HeaderLabel = new QLabel("         Items                       Values", this);
  HeaderLabel->setObjectName("Header");
  layout->addWidget(HeaderLabel);
  RowsGrid = new QTableWidget(this);
  RowsGrid->setObjectName("sg");
  RowsGrid->setFont(tahoma);
  RowsGrid->setColumnCount(3);
  RowsGrid->horizontalHeader()->hide();
  RowsGrid->verticalHeader()->hide();
  // Row height comes from the state, which also works out the window heights passed to resize.
  RowsGrid->verticalHeader()->setDefaultSectionSize(ExtrasEditorState::RowHeight);
  RowsGrid->setColumnWidth(0, 120);
  RowsGrid->setColumnWidth(1, 120);
  RowsGrid->setColumnHidden(2, true);  // the mark column is never seen
  // AnyKeyPressed lets typing over a value cell start editing. The key cells cannot be edited
  // because ShowRows removes that flag.
  RowsGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                      QAbstractItemView::AnyKeyPressed);
  layout->addWidget(RowsGrid, 1);
  auto* buttons = new QHBoxLayout;
  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("SpeedButton1");
  DeleteButton = new QPushButton("--", this);
  DeleteButton->setObjectName("Delete");
  AddButton = new QPushButton("+", this);
  AddButton->setObjectName("Add");
  for (QPushButton* b : {CloseButton, DeleteButton, AddButton}) {
    b->setAutoDefault(false);  // Enter ends a typed value, it does not close the editor
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // Both editors are children of the viewport, so the viewport coordinates from visualRect place
  // them directly over a cell.
  NumberSpin = new QSpinBox(RowsGrid->viewport());
  NumberSpin->setObjectName("SpinEdit1");
  NumberSpin->setRange(INT_MIN, INT_MAX);
  NumberSpin->setFont(tahoma);
  NumberSpin->hide();
  ValueChoice = new QComboBox(RowsGrid->viewport());
  ValueChoice->setObjectName("cb1");
  ValueChoice->setFont(tahoma);
  ValueChoice->hide();
  KeyPicker = new ExtrasKeyPicker(this);
  // A typed key is refused against the extras as they are at that moment.
  KeyPicker->RefuseName = [this](const std::string& name) {
    return ExtrasEditorState::RefuseOtherKey(name, State.Extras());
  };
  KeyPicker->ShowMessage = [this](const std::string& text) {
    if (ShowMessage) ShowMessage(text);
  };

  connect(RowsGrid, &QTableWidget::cellPressed, this, [this](int row, int column) { GridPressed(row, column); });
  connect(RowsGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Skipped during ShowRows, and only the value column is stored.
    if (filling_ || item->column() != 1) return;
    std::string why;
    if (!State.SetValue(item->row(), item->text().toStdString(), &why) && !why.empty() && ShowMessage)
      ShowMessage(why);
    // Deferred until the handler returns, because ShowRows replaces the table items, including the
    // one whose signal is being delivered.
    QMetaObject::invokeMethod(this, [this] { ShowRows(); }, Qt::QueuedConnection);
  });
  // Each step of the spin box is stored at once through SpinValueChanged.
  connect(NumberSpin, &QSpinBox::valueChanged, this, [this](int v) { SpinValueChanged(v); });
  connect(NumberSpin, &QSpinBox::editingFinished, this, [this] {
    // Ignored once the spin box is hidden, so only an edit in progress stores its final value
    // before the editor closes.
    if (!NumberSpin->isVisible()) return;
    SpinValueChanged(NumberSpin->value());
    HideEditors();
  });
  connect(ValueChoice, &QComboBox::activated, this, [this](int i) {
    // The chosen text is stored for the line remembered when the editor opened.
    State.SetValue(editLine_, ValueChoice->itemText(i).toStdString());
    ShowRows();
  });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseEditor(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteLine(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { ChooseNewKey(); });
  // The height comes from the state; the width is fixed at 260.
  resize(260, State.LoadedHeight());
}

void ExtrasEditorWindow::ShowRows() {
  // Set while items are replaced, so the itemChanged handler does not take them as user edits.
  filling_ = true;
  const std::vector<ExtrasGridLine> lines = State.Lines();
  RowsGrid->setRowCount(static_cast<int>(lines.size()));
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const ExtrasGridLine& l = lines[static_cast<size_t>(i)];
    auto* key = new QTableWidgetItem(Q(l.Key));
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    RowsGrid->setItem(i, 0, key);
    auto* value = new QTableWidgetItem(Q(l.Value));
    // Lines with a negative Row cannot be edited in the value column.
    if (l.Row < 0) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    RowsGrid->setItem(i, 1, value);
    // The mark goes into the hidden third column.
    RowsGrid->setItem(i, 2, new QTableWidgetItem(Q(l.Mark)));
  }
  filling_ = false;
}

void ExtrasEditorWindow::OpenFromOptions() {
  // Up, shown or minimised, it comes back as the user left it, with the rows it opened with
  // still the ones closing it compares against for its undo step.
  if (!isVisible()) {
    // State, rows and height are reset only when the editor was not visible. A visible editor is
    // just raised.
    State.OpenFromOptions();
    ShowRows();
    resize(width(), State.OpenedHeight());
  }
  ShowInFront(this);
}

void ExtrasEditorWindow::HideEditors() {
  NumberSpin->hide();
  ValueChoice->hide();
}

// Any open spin box or choice box closes first. A press on a key cell adds a key rather than
// renaming one, and the hidden mark column is ignored.
void ExtrasEditorWindow::GridPressed(int line, int column) {
  HideEditors();
  if (column == 0)
    ChooseNewKey();
  else if (column == 1)
    EditValueCell(line);
}

void ExtrasEditorWindow::ChooseNewKey() {
  // The picker stands beside the keys, moved up when it would pass the screen's bottom.
  int top = geometry().top() + RowsGrid->geometry().top() + 1;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const int bottom = screen->availableGeometry().bottom();
    if (top + KeyPicker->height() > bottom) top = bottom - KeyPicker->height();
  }
  KeyPicker->move(geometry().left() + 120, top);
  const std::string name = KeyPicker->PickName();
  // An empty name means cancelled or nothing usable. When AddKey refuses, the rows and height stay
  // as they were.
  if (name.empty()) return;
  if (State.AddKey(name)) {
    ShowRows();
    resize(width(), State.EditedHeight());
  }
}

void ExtrasEditorWindow::PlaceOver(QWidget* editor, int line) {
  // visualRect gives viewport coordinates, which match the editors' parent.
  const QRect cell = RowsGrid->visualRect(RowsGrid->model()->index(line, 1));
  editor->setGeometry(cell);
  editor->show();
  editor->raise();
  editor->setFocus();
}

void ExtrasEditorWindow::EditValueCell(int line) {
  // The state chooses the kind of editor and may report a different line. edit.Line, not line, is
  // used from here on, after ShowRows has shown the state's rows.
  const ExtrasValueEdit edit = State.EditValueCell(line);
  ShowRows();
  editLine_ = edit.Line;
  switch (edit.kind) {
    case ExtrasValueEdit::Choice: {
      // Blocked so filling the choices does not raise index changes. Only a user's activated
      // choice stores a value.
      const QSignalBlocker block(ValueChoice);
      ValueChoice->clear();
      for (const std::string& c : edit.Choices) ValueChoice->addItem(Q(c));
      ValueChoice->setCurrentText(Q(edit.Value));
      PlaceOver(ValueChoice, edit.Line);
      break;
    }
    case ExtrasValueEdit::Spin: {
      const QSignalBlocker block(NumberSpin);
      NumberSpin->setValue(edit.Number);
      PlaceOver(NumberSpin, edit.Line);
      break;
    }
    case ExtrasValueEdit::Text:
      // Text values use the table's own editor, so the result comes back through the itemChanged
      // handler.
      RowsGrid->setCurrentCell(edit.Line, 1);
      RowsGrid->editItem(RowsGrid->item(edit.Line, 1));
      break;
    default:
      break;
  }
}

void ExtrasEditorWindow::SpinValueChanged(int value) {
  // A negative line means no cell is being edited, so nothing is stored.
  if (editLine_ < 0) return;
  State.SetValue(editLine_, std::to_string(value));
  ShowRows();
}

void ExtrasEditorWindow::DeleteLine() {
  HideEditors();
  const int line = RowsGrid->currentRow();
  State.DeleteLine(line < 0 ? 0 : line);
  ShowRows();
  resize(width(), State.EditedHeight());
}

void ExtrasEditorWindow::CloseEditor() {
  HideEditors();
  // Hidden before the state closes the editing, so the rows are not shown again while the state is
  // changing them.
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
