/*
 * Builds a tabbed options dialog over an ExtractorOptions it holds by reference and keeps the two
 * in step in both directions. Build creates each control through small helpers that connect its
 * signal to a write into the state and register a refresher that copies the state back into the
 * control. Every write goes through `changed`, which then runs ShowState; ShowState runs all
 * refreshers with refreshing_ set, so the signals they trigger are ignored. ShowPage opens the
 * window: it refreshes, picks the tab, snapshots the state for Cancel, sizes the window, then
 * shows it modal or in front. Work outside the options goes through the hooks_ callbacks.
 */
#include "engine/ui/options_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/options/extractor_options.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "engine/ui/slider_scale.h"

namespace qvr {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Build must run before ShowState, because the refreshers ShowState runs are registered in Build.
// The window is flagged to stay on top here whatever StayOnTop holds.
OptionsWindow::OptionsWindow(ExtractorOptions& state, OptionsWindowHooks hooks, QWidget* parent)
    : QDialog(parent), options_(state), hooks_(std::move(hooks)) {
  setObjectName("Sensor");
  setWindowTitle("Options");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  OpenAsOwnedWindow(this);
  Build();
  ShowState();
}

// `new QVBoxLayout(page)` installs itself as the page's layout, so callers may reach it through
// page->layout() and cast it back. Tab indices follow creation order, and ShowPage(9),
// setTabVisible(6) and RestorePageDefaults(CurrentPage()) depend on that order.
QWidget* OptionsWindow::NewPage(const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(caption);
  new QVBoxLayout(page);
  pages_->addTab(page, caption);
  return page;
}

void OptionsWindow::Build() {
  auto* top = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  // Every page's tab in sight: the window opens wide enough for the whole row of tabs
  // rather than hiding some behind scroll arrows.
  pages_->setUsesScrollButtons(false);
  top->addWidget(pages_);

  ExtractorOptions& s = options_;
  // Refreshers run in the order they are added. A later one may change a control an earlier one
  // set, as the enabled state of the AutoSense button does.
  auto refresh = [this](std::function<void()> f) { refreshers_.push_back(std::move(f)); };
  // A control change goes into the state first, then the whole window shows the state again
  // (labels, enabled controls and symbols follow from it).
  auto changed = [this](std::function<void()> apply) {
    // When a refresher sets a control, the control's signal fires. Without this guard, that signal
    // would write the value back and start ShowState again inside ShowState.
    if (refreshing_) return;
    apply();
    ShowState();
  };
  // The pointer to member lets one helper bind any bool field. `after` runs inside the same apply,
  // after the field is set and before ShowState, so hooks and saves see the new value.
  auto check = [&](QLayout* lay, const char* name, const char* caption, bool ExtractorOptions::*field,
                   std::function<void()> after = {}) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    lay->addWidget(box);
    // `changed` and `after` are captured by copy because the connection outlives Build's locals.
    // The inner `[&]` is safe only because `changed` calls apply at once.
    connect(box, &QCheckBox::toggled, this, [this, changed, field, after](bool on) {
      changed([&] {
        options_.*field = on;
        if (after) after();
      });
    });
    refresh([this, box, field] { box->setChecked(options_.*field); });
    return box;
  };
  // Each move is applied at once through ApplyOptions("slider"), not held back until OK or Apply.
  auto slider = [&](QLayout* lay, const char* name, int lo, int hi, int ExtractorOptions::*field) {
    auto* bar = new QSlider(Qt::Horizontal);
    bar->setObjectName(name);
    bar->setRange(lo, hi);
    bar->setTickPosition(QSlider::TicksBelow);
    lay->addWidget(bar);
    connect(bar, &QSlider::valueChanged, this, [this, changed, field](int v) {
      changed([&] {
        options_.*field = v;
        options_.ApplyOptions("slider");
      });
    });
    refresh([this, bar, field] { bar->setValue(options_.*field); });
    return bar;
  };
  // `text` is called again on every ShowState, so the label follows fields the state derives, such
  // as MinimumBlackText after a slider move.
  auto label = [&](QLayout* lay, const char* name, std::function<std::string()> text) {
    auto* l = new QLabel;
    l->setObjectName(name);
    lay->addWidget(l);
    refresh([l, text] { l->setText(Q(text())); });
    return l;
  };
  auto spin = [&](QFormLayout* lay, const char* name, const char* caption, int lo, int hi,
                  int ExtractorOptions::*field) {
    auto* sp = new QSpinBox;
    sp->setObjectName(name);
    sp->setRange(lo, hi);
    lay->addRow(caption, sp);
    connect(sp, &QSpinBox::valueChanged, this,
            [this, changed, field](int v) { changed([&] { options_.*field = v; }); });
    refresh([this, sp, field] { sp->setValue(options_.*field); });
    return sp;
  };
  // `items` is read once to create the buttons, and each button's id is its index. Each refresh
  // reads it again to relabel, so the list must keep at least as many entries as it had at build
  // time.
  auto radios = [&](QLayout* lay, const char* name, const char* title,
                    std::function<std::vector<std::string>()> items, int ExtractorOptions::*field) {
    auto* group = new QGroupBox(title);
    group->setObjectName(name);
    auto* gl = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    const auto now = items();
    for (size_t i = 0; i < now.size(); ++i) {
      auto* rb = new QRadioButton(Q(now[i]));
      rb->setObjectName(QString("%1_%2").arg(name).arg(i));
      gl->addWidget(rb);
      buttons->addButton(rb, static_cast<int>(i));
    }
    lay->addWidget(group);
    // idClicked fires only on a user click, never on setChecked, so refreshes do not reach this
    // handler.
    connect(buttons, &QButtonGroup::idClicked, this,
            [this, changed, field](int id) { changed([&] { options_.*field = id; }); });
    refresh([this, buttons, items, field] {
      const auto texts = items();
      // In an exclusive group, unchecking the checked button is refused. Lifting exclusivity lets
      // the refresh uncheck every button when the field holds an id no button has.
      buttons->setExclusive(false);
      for (QAbstractButton* b : buttons->buttons()) {
        const int id = buttons->id(b);
        b->setText(Q(texts[static_cast<size_t>(id)]));
        b->setChecked(id == options_.*field);
      }
      buttons->setExclusive(true);
    });
    return group;
  };
  auto button = [&](QLayout* lay, const char* name, const char* caption,
                    std::function<void()> click) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    lay->addWidget(b);
    // A button built with an empty click function does nothing when pressed.
    connect(b, &QPushButton::clicked, this, [click] { if (click) click(); });
    return b;
  };
  // The hook is captured by reference and tested when the button is clicked, so a hook set after
  // Build still runs. The argument must be a member of hooks_, which lives as long as the window.
  auto call = [](const std::function<void()>& hook) { return [&hook] { if (hook) hook(); }; };

  // ---- 0 Sensitivity
  {
    QLayout* page = NewPage("Sensitivity")->layout();
    auto* g1 = new QGroupBox(" Minimum Black (%)");
    g1->setObjectName("GroupBox1");
    auto* l1 = new QVBoxLayout(g1);
    // The scale's figures read as 4% plus 2% per step: step 18 gives 40% and step 36 gives 76%.
    QSlider* bar1 = slider(l1, "TrackBar1", 0, 36, &ExtractorOptions::MinimumBlackStep);
    // The scale's figures under the knob's places at the ends and in the middle.
    l1->addWidget(new SliderScale(bar1, {{0, "4%"}, {18, "40%"}, {36, "76%"}}, g1));
    label(l1, "Label2", [this] { return options_.MinimumBlackText; });
    // Releasing the mouse over this group box re-extracts the selected sheet (see eventFilter).
    g1->installEventFilter(this);
    minimumBlackGroup_ = g1;
    page->addWidget(g1);
    auto* g2 = new QGroupBox(" Black Area Diameter ");
    g2->setObjectName("GroupBox2");
    auto* l2 = new QVBoxLayout(g2);
    QSlider* bar2 = slider(l2, "TrackBar2", 0, 4, &ExtractorOptions::BlackAreaStep);
    // Arrow keys move by 2 over 0 to 4 (0, 2, 4). A drag can still land on the odd steps.
    bar2->setSingleStep(2);
    label(l2, "Label4", [this] { return options_.BlackAreaText; });
    page->addWidget(g2);
    QPushButton* autoSense = button(page, "SpeedAutoSenseX", "AutoSense", [this] {
      if (hooks_.AutoSense && hooks_.AutoSense()) Save("autosense");
    });
    refresh([this, autoSense] { autoSense->setEnabled(options_.AutoSense); });
    check(page, "AutoSense1x", "AutoSense", &ExtractorOptions::AutoSense, [this] { Save("autosense"); });
    check(page, "UseTotalWeight", "Photocopy Paper", &ExtractorOptions::PhotocopyPaper,
          [&s] { s.FollowPhotocopyPaper(); });
  }

  // ---- 1 Multiple Marker
  {
    QLayout* page = NewPage("Multiple Marker")->layout();
    // The items are copied into a fresh vector on every call, at build time and on each refresh.
    radios(page, "rg1", " in Answer ",
           [this] { return std::vector<std::string>(options_.AnswerSymbolItems.begin(), options_.AnswerSymbolItems.end()); },
           &ExtractorOptions::AnswerSymbolChoice);
    auto* e1 = new QLineEdit;
    e1->setObjectName("Edit1");
    // One character at most: the symbol that marks a multiple answer.
    e1->setMaxLength(1);
    page->addWidget(e1);
    connect(e1, &QLineEdit::textEdited, this,
            [this, changed](const QString& t) { changed([&] { options_.SetAnswerSymbolText(t.toStdString()); }); });
    refresh([this, e1] {
      // Setting the text only when it differs keeps the cursor where the user left it while
      // typing, since every keystroke runs ShowState.
      if (e1->text() != Q(options_.AnswerSymbolText)) e1->setText(Q(options_.AnswerSymbolText));
      e1->setEnabled(options_.AnswerSymbolEditable());
    });
    radios(page, "rg2", " in ID ",
           [this] { return std::vector<std::string>(options_.IdSymbolItems.begin(), options_.IdSymbolItems.end()); },
           &ExtractorOptions::IdSymbolChoice);
    auto* e2 = new QLineEdit;
    e2->setObjectName("Edit2");
    e2->setMaxLength(1);
    page->addWidget(e2);
    connect(e2, &QLineEdit::textEdited, this,
            [this, changed](const QString& t) { changed([&] { options_.SetIdSymbolText(t.toStdString()); }); });
    refresh([this, e2] {
      if (e2->text() != Q(options_.IdSymbolText)) e2->setText(Q(options_.IdSymbolText));
      e2->setEnabled(options_.IdSymbolEditable());
    });
  }

  // ---- 2 Print Preferences
  {
    QLayout* page = NewPage("Print Preferences")->layout();
    // Buttons 0 and 1, so PrintStyle holds 0 for Brief and 1 for Detail.
    radios(page, "radioprint", "", [] { return std::vector<std::string>{"Brief", "Detail"}; },
           &ExtractorOptions::PrintStyle);
    check(page, "PreviewAfterExtract", "Print Preview After Extraction",
          &ExtractorOptions::PreviewAfterExtract);
    check(page, "ShowScannedImage", "Show Scanned  Image ", &ExtractorOptions::ShowScannedImage);
  }

  // ---- 3 Advanced
  {
    QLayout* page = NewPage("Advanced")->layout();
    // A failed rescore is swallowed so that Save still runs.
    check(page, "Multipliedx", "Show \"multiplied value\"", &ExtractorOptions::ShowMultiplied, [this] {
      if (hooks_.ScoreWeightSum) {
        try {
          hooks_.ScoreWeightSum();
        } catch (...) {
          // Rescoring is a courtesy here; the option itself is saved regardless.
        }
      }
      Save("multiplied");
    });
    check(page, "Asesoris_Rulof", "Skip OMR Line Mark", &ExtractorOptions::SkipOmrLineMark);
    check(page, "PelmoImage", "Include image name in Rawdata", &ExtractorOptions::ImageNameInRawData,
          [this] { Save("pelmo"); });
    QCheckBox* stamp = check(page, "TimeStamponly", "Timestamp only", &ExtractorOptions::TimeStampOnly);
    refresh([this, stamp] { stamp->setEnabled(options_.TimeStampOnlyEditable()); });
    check(page, "BlankZero", "Set '0' for 'blank' in Questionnaire", &ExtractorOptions::BlankZero,
          [this] { Save("blankzero"); });
    check(page, "ALWAYS_USE_BORDER", "Always use border mark", &ExtractorOptions::AlwaysUseBorder);
    check(page, "StayOnTop", "Options Always on Top", &ExtractorOptions::StayOnTop);
    check(page, "Scan_and_Extractx", "Do Extract While Scanning", &ExtractorOptions::ExtractWhileScanning);
    check(page, "WarningLevel", "Warning level  (%)", &ExtractorOptions::WarningLevelOn);
    QSlider* warn = slider(page, "TrackBarWarningLevel", 30, 70, &ExtractorOptions::WarningLevelPercent);
    warn->setTickInterval(10);
    refresh([this, warn] { warn->setEnabled(options_.WarningLevelOn); });
    // The option is saved before rescoring, so it stays saved even if rescoring fails.
    check(page, "showroundedx", "Show rounded score", &ExtractorOptions::ShowRoundedScore, [this] {
      Save("rounded");
      if (hooks_.RescoreRounded) hooks_.RescoreRounded();
    });
    check(page, "ACT1", "ACT", &ExtractorOptions::ActFlag);
    check(page, "ShowBadStatus1", "Show Bad Status", &ExtractorOptions::ShowBadStatus,
          call(hooks_.ToggleBadStatus));
    check(page, "empty_dash", "Fill Empty with '-'", &ExtractorOptions::FillEmptyWithDash);
    check(page, "FrameTracer1", "Frame Tracer", &ExtractorOptions::FrameTracer);
    check(page, "BoxTracer1", "Box Tracer", &ExtractorOptions::BoxTracer);
    check(page, "DiscreteSense1", "Discrete Sense", &ExtractorOptions::CountDarkPixels);
    check(page, "MaxScore10", "Max Score=10", &ExtractorOptions::MaxScore10);
    check(page, "arfdataview", "Add Result From Dataview Automatically to Rawdata",
          &ExtractorOptions::AddResultsToRawData);
    check(page, "rawdatafirst", "Show Rawdata Before Dataview", &ExtractorOptions::RawDataFirst);
    button(page, "DefaultTripleMarkers", "show  default triple markers",
           call(hooks_.DefaultTripleMarkers));
  }

  // ---- 4 Extraction Preferences
  {
    QLayout* page = NewPage("Extraction Preferences")->layout();
    check(page, "SecondaryID1", "Secondary ID", &ExtractorOptions::SecondaryId);
    check(page, "CheckDuplicationEnable1", "Check Duplication", &ExtractorOptions::CheckDuplication);
    check(page, "MessageNoKey1", "Message No Key", &ExtractorOptions::MessageNoKey);
    check(page, "ClickAutoReeXtract1", "Click Auto ReExtract", &ExtractorOptions::ReExtractOnClick);
    check(page, "AllowTripleMarkerOutside", "Allow Triple Marker Outside",
          &ExtractorOptions::AllowTripleMarkerOutside);
    // These boxes stay out of sight but still have refreshers and handlers, so their fields are
    // shown and written like the others.
    for (auto [name, caption, field] :
         {std::tuple{"AreaChecker1", "Area Checker", &ExtractorOptions::AreaChecker},
          std::tuple{"EditingEnable1", "Triple Marker && Stamp", &ExtractorOptions::CorrectionToolsOn},
          std::tuple{"AutoReverse1", "AutoReverse", &ExtractorOptions::AutoReverse},
          std::tuple{"VMR_BasedReference1", "VMR Based Reference", &ExtractorOptions::MarkerBasedReference}})
      check(page, name, caption, field)->setVisible(false);
    auto* g = new QGroupBox(" Extract Size  ");
    auto* gl = new QVBoxLayout(g);
    // Disabled, so the slider only shows the state's step, with its text in Label16.
    slider(gl, "TrackBar4", 0, 4, &ExtractorOptions::ExtractSizeStep)->setEnabled(false);
    label(gl, "Label16", [this] { return options_.ExtractSizeLabel; });
    page->addWidget(g);
  }

  // ---- 5 Barcode
  {
    QWidget* w = NewPage("Barcode");
    auto* form = new QFormLayout;
    // The cast holds because NewPage installed a QVBoxLayout on the page.
    static_cast<QVBoxLayout*>(w->layout())->addLayout(form);
    spin(form, "CelahBarcode", "Line Resolution", 1, 32, &ExtractorOptions::BarcodeLineGap);
    spin(form, "panjangbar", "Minimum Character", 0, 999, &ExtractorOptions::BarcodeMinimumLength);
    check(w->layout(), "showredLine", "Show Line Mark", &ExtractorOptions::ShowBarcodeLine);
    check(w->layout(), "Code39Only", "Code 39 Only", &ExtractorOptions::Code39Only);
  }

  // ---- 6 Color Source
  {
    QWidget* w = NewPage("Color Source");
    QLayout* page = w->layout();
    check(page, "ShowColorSource1", "Show Color Source", &ExtractorOptions::ShowColourSource,
          [&s] { s.FollowShowColourSource(); });
    check(page, "dariSourceEdit1", "Reextract from Color Source", &ExtractorOptions::ReExtractFromColourSource);
    check(page, "BlackFrame1", "Black Frame", &ExtractorOptions::BlackFrame);
    auto* form = new QFormLayout;
    static_cast<QVBoxLayout*>(page)->addLayout(form);
    QSpinBox* sc = spin(form, "SpinColor1", "Spin Color", 0, 255, &ExtractorOptions::DropOutLevel);
    refresh([this, sc, form] {
      sc->setEnabled(options_.ReExtractFromColourSource);
      if (QWidget* l = form->labelForField(sc)) l->setEnabled(options_.ReExtractFromColourSource);
    });
    radios(page, "DropColor", "Drop Out Color",
           [] { return std::vector<std::string>{"Autodetect", "Red", "Green", "Blue"}; },
           &ExtractorOptions::DropOutColour);
  }

  // ---- 7 Name Setting
  {
    QLayout* page = NewPage("Name Setting")->layout();
    auto* r1 = new QRadioButton("Standard");
    r1->setObjectName("RadioButton1");
    auto* r2 = new QRadioButton("by Directory Hierarchy");
    r2->setObjectName("RadioButton2");
    page->addWidget(r1);
    page->addWidget(r2);
    // Only r1 is connected. Radio buttons sharing a parent are auto-exclusive, so choosing r2
    // unchecks r1, and this handler stores false.
    connect(r1, &QRadioButton::toggled, this,
            [this, changed](bool on) { changed([&] { options_.StandardNames = on; }); });
    refresh([this, r1, r2] {
      r1->setChecked(options_.StandardNames);
      r2->setChecked(!options_.StandardNames);
    });
    // Disabled, so it only shows NameLevelStep.
    slider(page, "TrackBar3", 0, 7, &ExtractorOptions::NameLevelStep)->setEnabled(false);
  }

  // ---- 8 Database
  databasePage_ = NewPage("Database");

  // ---- 9 Processor
  {
    QWidget* w = NewPage("Processor");
    QLayout* page = w->layout();
    auto* form = new QFormLayout;
    static_cast<QVBoxLayout*>(page)->addLayout(form);
    auto* delay = new QComboBox;
    delay->setObjectName("Delay");
    delay->setEditable(true);
    // The list is filled once at build time; later changes to StartDelayItems are not shown.
    for (const auto& d : s.StartDelayItems) delay->addItem(Q(d));
    form->addRow("Start Delay", delay);
    // An editable combo emits this on every keystroke, so each edit is written to the start-delay
    // file at once.
    connect(delay, &QComboBox::currentTextChanged, this, [this, changed](const QString& t) {
      changed([&] {
        options_.StartDelay = t.toStdString();
        options_.WriteStartDelayFile();
      });
    });
    refresh([this, delay] {
      if (delay->currentText() != Q(options_.StartDelay)) delay->setCurrentText(Q(options_.StartDelay));
    });
    auto* custom = new QComboBox;
    custom->setObjectName("customExport");
    custom->setEditable(true);
    auto* browseRow = new QHBoxLayout;
    browseRow->addWidget(custom);
    form->addRow("Custom Export", browseRow);
    connect(custom, &QComboBox::currentTextChanged, this, [this, changed](const QString& t) {
      changed([&] { options_.CustomExportProgram = t.toStdString(); });
    });
    // The list is rebuilt only when it differs, because clear() would also drop the text being
    // edited.
    refresh([this, custom] {
      QStringList items;
      for (const auto& i : options_.CustomExportPrograms) items << Q(i);
      QStringList have;
      for (int i = 0; i < custom->count(); ++i) have << custom->itemText(i);
      if (have != items) {
        custom->clear();
        custom->addItems(items);
      }
      if (custom->currentText() != Q(options_.CustomExportProgram))
        custom->setCurrentText(Q(options_.CustomExportProgram));
    });
    // ProgramFileSink, when set, supplies the file in place of the open dialog. An empty name
    // means nothing was chosen. ShowState is called by hand because this path does not go through
    // `changed`.
    button(browseRow, "Browse", "Browse", [this] {
      const QString file = ProgramFileSink ? ProgramFileSink()
                                           : AskOpenFile(this, "Custom Export", QString(), "Programs (*)");
      if (file.isEmpty()) return;
      if (!QFileInfo(file).isExecutable()) {
        ShowMessageBox(this, "Options", "\"" + file + "\" is not a program.", QMessageBox::Warning);
        return;
      }
      options_.AddCustomExport(file.toStdString());
      Save("browse");
      ShowState();
    });
    button(page, "PostProcessing", "Post Processing Script", call(hooks_.EditPostProcessScript));
    // Runs the page-view hook, then closes the options window.
    button(page, "PageView1", "Page View", [this] {
      if (hooks_.ShowPageView) hooks_.ShowPageView();
      close();
    });
    check(page, "Locked", "Image Locked", &ExtractorOptions::ImageLocked);
    check(page, "OldMenuStyle1", "Old Menu Style", &ExtractorOptions::OldMenuStyle, [this] {
      if (hooks_.ApplyMenuStyle) hooks_.ApplyMenuStyle();
    });
    check(page, "export_after_save_rawdata", "Export Custom After Save Rawdata",
          &ExtractorOptions::ExportAfterSavingRawData);
    // When turning this off makes the Show option read-only, the hook hides the corner snap that
    // may be showing.
    check(page, "CornerAjusment", "Corner Adjustment", &ExtractorOptions::CornerAdjustment, [this] {
      if (!options_.ShowCornerSnapEditable() && hooks_.HideCornerSnap) hooks_.HideCornerSnap();
    });
    QCheckBox* show = check(page, "AjustShow", "Show", &ExtractorOptions::ShowCornerSnap);
    refresh([this, show] { show->setEnabled(options_.ShowCornerSnapEditable()); });
    auto* g = new QGroupBox("  Set Processor  ");
    auto* gl = new QFormLayout(g);
    auto* set = new QCheckBox("Set");
    set->setObjectName("SetJumlahProcessor");
    gl->addRow(set);
    connect(set, &QCheckBox::toggled, this,
            [this, changed](bool on) { changed([&] { options_.SetWorkerCount = on; }); });
    refresh([this, set] { set->setChecked(options_.SetWorkerCount); });
    QSpinBox* count = spin(gl, "JumlahProcessor", "", 1, 16, &ExtractorOptions::WorkerCountSetting);
    refresh([this, count] { count->setEnabled(options_.SetWorkerCount); });
    page->addWidget(g);
  }

  // ---- 10 Index
  {
    QWidget* w = NewPage("Index");
    auto* form = new QFormLayout;
    static_cast<QVBoxLayout*>(w->layout())->addLayout(form);
    // The thresholds are stored as the text typed; nothing here checks that it is a number.
    for (auto [name, caption, field] :
         {std::tuple{"LabeledEdit1", "Easy   ", &ExtractorOptions::EasyThreshold},
          std::tuple{"LabeledEdit2", "Difficult   ", &ExtractorOptions::DifficultThreshold}}) {
      auto* e = new QLineEdit;
      e->setObjectName(name);
      form->addRow(caption, e);
      // A copy of the binding: lambdas may not capture structured bindings everywhere.
      const auto member = field;
      connect(e, &QLineEdit::textEdited, this, [this, changed, member](const QString& t) {
        changed([&] { options_.*member = t.toStdString(); });
      });
      refresh([this, e, member] {
        if (e->text() != Q(options_.*member)) e->setText(Q(options_.*member));
      });
    }
  }

  // The Color Source page is there only when colour copies exist.
  refresh([this] { pages_->setTabVisible(6, options_.ColorSourceTabVisible); });

  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  // Restores the defaults of the page in sight only (see RestorePageDefaults).
  button(buttons, "BitBtn3", "Default", [this] { RestorePageDefaults(); });
  buttons->addStretch();
  button(buttons, "OK", "OK", [this] { AcceptOptions(); });
  button(buttons, "Batal", "Cancel", [this] { CancelOptions(); });
  button(buttons, "Apply", "Apply", [this] { ApplyAndSave(); });
}

// Every refresher runs under the flag, so none of the signals they cause writes back into the
// state.
void OptionsWindow::ShowState() {
  refreshing_ = true;
  for (auto& f : refreshers_) f();
  refreshing_ = false;
}

int OptionsWindow::CurrentPage() const { return pages_->currentIndex(); }

// The queued click runs once the event loop turns, which ShowPage may enter through RunModal, so
// the file dialog opens over the options window. Page 9 is Processor.
void OptionsWindow::ChooseCustomExport() {
  if (auto* browse = findChild<QPushButton*>("Browse"))
    QTimer::singleShot(0, browse, &QPushButton::click);
  ShowPage(9);
}

// Refreshing before picking the tab shows the current state on every page. RememberForCancel
// snapshots the state at each opening, and CancelOptions returns to that snapshot.
void OptionsWindow::ShowPage(int n) {
  ShowState();
  pages_->setCurrentIndex(n);
  options_.RememberForCancel();
  // Placed, at its first opening, beside the window it serves (OpenAsOwnedWindow). Up on the
  // screen or minimised, it comes back as the user left it, grown only where the page asks.
  if (isVisible())
    resize(size().expandedTo(sizeHint()));
  else
    adjustSize();
  // With StayOnTop the window is shown without blocking. Otherwise RunModal shows it as a modal
  // dialog.
  if (options_.StayOnTop) {
    setModal(false);
    ShowInFront(this);
  } else {
    RunModal(*this);
  }
}

// When no MarkerBox hook is set, 0 is passed.
void OptionsWindow::RestorePageDefaults() {
  options_.RestoreDefaults(CurrentPage(), hooks_.MarkerBox ? hooks_.MarkerBox() : 0);
  ShowState();
}

// Without a template-path hook, the path is empty. The failure message names the file
// OptionsFileFor gives for that path.
void OptionsWindow::Save(const char* tag) {
  const std::filesystem::path where =
      hooks_.CurrentTemplatePath ? hooks_.CurrentTemplatePath() : std::filesystem::path();
  if (!options_.SaveOptions(tag, where))
    ShowMessageBox(this, "Options",
                   "The options could not be saved in " +
                       QString::fromStdString(ExtractorOptions::OptionsFileFor(where).string()) + ".",
                   QMessageBox::Warning);
}

// ShowState runs last because applying may change fields that labels and enabled controls show.
void OptionsWindow::ApplyAndSave() {
  options_.ApplyOptions("apply");
  Save("apply");
  ShowState();
}

void OptionsWindow::AcceptOptions() {
  ApplyAndSave();
  close();
}

// Restores the snapshot ShowPage took, refreshes, and closes, so changes made since opening are
// undone.
void OptionsWindow::CancelOptions() {
  options_.RestoreRemembered();
  ShowState();
  close();
}

void OptionsWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window only when the window itself has the focus, not one of its controls.
  if (event->key() == Qt::Key_Escape) {
    // The key is accepted even when a control has the focus, so Esc never reaches QDialog's
    // handling, which would reject the dialog.
    if (focusWidget() == nullptr || focusWidget() == this) close();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void OptionsWindow::enterEvent(QEnterEvent* event) {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  QDialog::enterEvent(event);
}

bool OptionsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == minimumBlackGroup_ && event->type() == QEvent::MouseButtonRelease) {
    if (hooks_.ReExtractSelectedSheet) hooks_.ReExtractSelectedSheet();
    // Returning false lets the group box still receive the release event.
    return false;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qvr
