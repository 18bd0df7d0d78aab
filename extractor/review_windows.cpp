/*
 * Builds the review windows: a tabbed list of flagged sheets with a Verify page and a Kcode page,
 * a frame-error list and a duplicate-ID list. Clicking an entry sends its key to the owner through
 * the Jump callback. ReviewWindow works on ReviewLists held by reference. LoadLists, SaveLists and
 * MarkVisited change those lists, then UpdateTabs refills every list widget and recomputes the
 * captions and the visibility. VerifyListView keeps a visible value list and a hidden key list in
 * step by row, and can move from its own tab onto the Kcode page and back.
 */
#include "extractor/review_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "extractor/sheet_list.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Clearing first makes each call replace the contents; entries keep their order.
void Fill(QListWidget* list, const std::vector<std::string>& entries) {
  list->clear();
  for (const auto& e : entries) list->addItem(Q(e));
}

// The small "x" button of a review window.
QToolButton* CloseButton(QWidget* parent) {
  auto* x = new QToolButton(parent);
  x->setObjectName("x");
  x->setText("x");
  x->setAutoRaise(true);
  return x;
}

// A caption row with the window's name and its "x" button, which hides the window.
void AddCaption(QWidget* w, QVBoxLayout* layout, const char* caption,
                const std::function<void()>& closed) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(caption, w), 1);
  QToolButton* x = CloseButton(w);
  row->addWidget(x);
  layout->addLayout(row);
  // Using w as the context drops the connection when w is destroyed; the window is hidden before
  // the owner is told.
  QObject::connect(x, &QToolButton::clicked, w, [w, closed] {
    w->hide();
    if (closed) closed();
  });
}
}  // namespace

ReviewWindow::ReviewWindow(ReviewLists& lists, QWidget* parent)
    : QWidget(parent), lists_(lists) {
  setObjectName("TDaftarjelek");
  setWindowTitle("Bad");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Tabs = new QTabWidget(this);
  Tabs->setObjectName("pages");
  // One scrolling row of tabs stands in for several rows.
  Tabs->tabBar()->setUsesScrollButtons(true);
  Tabs->tabBar()->setExpanding(false);
  // A fixed width, with expanding turned off, keeps tabs from stretching to fill the bar.
  Tabs->setStyleSheet("QTabBar::tab { width: 120px; }");
  layout->addWidget(Tabs);
  QToolButton* x = CloseButton(Tabs);
  // This window has no caption row, so its close button sits in the tab bar's corner instead.
  Tabs->setCornerWidget(x, Qt::TopRightCorner);
  connect(x, &QToolButton::clicked, this, [this] {
    hide();
    if (Closed) Closed();
  });
  auto add = [&](const char* name, const char* caption) {
    auto* list = new QListWidget(Tabs);
    list->setObjectName(name);
    Tabs->addTab(list, caption);
    return list;
  };
  // UpdateTabs sets captions by tab index, so the order of these addTab calls must match the order
  // of ReviewTabCaptions.
  BadIdList = add("BadID", "Bad ID (0)");
  WarningList = add("gawat", "Warning (0)");
  CheckList = add("Ceker", "Check (0)");
  MultipleList = add("MA", "Multiple (0)");
  EmptyList = add("EAx", "Empty (0)");
  OutOfRangeList = add("Ranger", "Out of Range (0)");
  VerifyView = new VerifyListView(Tabs);
  VerifyValues = VerifyView->ValueList;
  Tabs->addTab(VerifyView, "Verify");
  VerifyView->Jump = [this](const std::string& key) {
    if (Jump) Jump(key);
  };
  KcodePage = new QWidget(Tabs);
  KcodePage->setObjectName("TabSheet8");
  Tabs->addTab(KcodePage, "Kcode");
  // These four lists send the item text as the key unchanged; the Multiple and Empty lists pass it
  // through EntryKey and also record what was clicked.
  for (QListWidget* list : {BadIdList, WarningList, CheckList, OutOfRangeList}) {
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      if (Jump) Jump(item->text().toStdString());
    });
  }
  connect(MultipleList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const std::string key = EntryKey(item->text().toStdString());
    // "ma" and "ea" tell MarkVisited which list, and which key, to mark.
    LastReviewList = "ma";
    LastMultipleKey = key;
    if (Jump) Jump(key);
  });
  connect(EmptyList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const std::string key = EntryKey(item->text().toStdString());
    LastReviewList = "ea";
    LastEmptyKey = key;
    if (Jump) Jump(key);
  });
  connect(Tabs, &QTabWidget::currentChanged, this, [this] {
    if (PageChanged) PageChanged();
  });
  hide();
}

void ReviewWindow::SetKCodeCaption(const std::string& caption) {
  Tabs->setTabText(Tabs->indexOf(KcodePage), Q(caption));
}

void ReviewWindow::LoadLists(const std::string& templatePath) {
  LoadReviewLists(templatePath, lists_);
  UpdateTabs();
  // A freshly loaded template starts with nothing marked as visited.
  VisitedMultiple.clear();
  VisitedEmpty.clear();
}

bool ReviewWindow::SaveLists(const std::string& templatePath) {
  const bool ok = SaveReviewLists(templatePath, lists_);
  // The tabs are refreshed even when the save fails; the caller gets the result.
  UpdateTabs();
  return ok;
}

void ReviewWindow::MarkVisited() {
  // If no Multiple or Empty entry has been clicked yet, only the refresh runs.
  if (LastReviewList == "ma") {
    qvr::MarkVisited(lists_.MultipleAnswers, VisitedMultiple, LastMultipleKey);
  } else if (LastReviewList == "ea") {
    qvr::MarkVisited(lists_.EmptyAnswers, VisitedEmpty, LastEmptyKey);
  }
  UpdateTabs();
}

void ReviewWindow::UpdateTabs() {
  Fill(BadIdList, lists_.BadIds);
  Fill(WarningList, lists_.Warnings);
  Fill(CheckList, lists_.Checks);
  Fill(MultipleList, lists_.MultipleAnswers);
  Fill(EmptyList, lists_.EmptyAnswers);
  Fill(OutOfRangeList, lists_.OutOfRange);
  const auto captions = ReviewTabCaptions(lists_);
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) Tabs->setTabText(i, Q(captions[i]));
  // Every refresh shows or hides the window from the lists themselves, so this can hide a window
  // the user opened.
  setVisible(ReviewWindowVisible(lists_));
}

bool ReviewWindow::IsVerifyActive() const { return Tabs->currentWidget() == VerifyView; }

void ReviewWindow::ClearVerify() {
  // If ShowKcode moved the view onto the Kcode page, this first puts it back on its own tab, then
  // clears it.
  DockVerify();
  VerifyView->SetEntries({}, {});
  Tabs->setTabText(Tabs->indexOf(VerifyView), "Verify");
  Tabs->setCurrentWidget(OutOfRangeList);
}

VerifyListView::VerifyListView(QWidget* parent) : QWidget(parent) {
  setObjectName("Teditraw");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ValueList = new QListWidget(this);
  ValueList->setObjectName("lv");
  KeyList = new QListWidget(this);
  KeyList->setObjectName("lb");
  // The hidden list holds one key per value row, at the same index.
  KeyList->hide();
  layout->addWidget(ValueList);
  connect(ValueList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { JumpToValue(ValueList->row(item)); });
}

void ReviewWindow::ShowVerify(const std::string& column, const std::vector<std::string>& values,
                              const std::vector<std::string>& keys) {
  DockVerify();
  VerifyView->SetEntries(values, keys);
  Tabs->setTabText(Tabs->indexOf(VerifyView),
                   Q("Verify " + column + " (" + std::to_string(values.size()) + ")"));
  Tabs->setCurrentWidget(VerifyView);
  show();
}

void ReviewWindow::DockVerify() {
  // A negative index means the view sits inside KcodePage; insertTab puts it back as a tab just
  // before Kcode.
  if (Tabs->indexOf(VerifyView) >= 0) return;
  Tabs->insertTab(Tabs->indexOf(KcodePage), VerifyView, "Verify");
}

void ReviewWindow::ShowKcode(const std::vector<std::string>& keys) {
  // The keys serve as both values and keys, so clicking a row jumps to the key shown.
  VerifyView->SetEntries(keys, keys);
  const int at = Tabs->indexOf(VerifyView);
  // The view is moved only while it is a tab; if it is already on the Kcode page, it stays there.
  if (at >= 0) {
    Tabs->removeTab(at);
    // The layout made on the first move is reused afterwards.
    auto* layout = KcodePage->layout() ? KcodePage->layout() : new QVBoxLayout(KcodePage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(VerifyView);
    VerifyView->show();
  }
  SetKCodeCaption("KCode  (" + std::to_string(keys.size()) + ")");
  Tabs->setCurrentWidget(KcodePage);
  show();
}

void VerifyListView::SetEntries(const std::vector<std::string>& values,
                                const std::vector<std::string>& keys) {
  Fill(ValueList, values);
  Fill(KeyList, keys);
}

void VerifyListView::JumpToValue(int row) {
  // Clicks on rows beyond the key list are ignored, for example when there are more values than
  // keys.
  if (row < 0 || row >= KeyList->count()) return;
  KeyList->setCurrentRow(row);
  // The key is kept so that TakeValue can later match an image against it.
  VerifyKey = KeyList->item(row)->text().toStdString();
  try {
    if (Jump) Jump(VerifyKey);
  } catch (const std::exception&) {
    // A failed search leaves the list as it is.
  }
}

bool VerifyListView::TakeValue(const std::string& imagePath, const std::string& value) {
  // Only an image whose path contains the last key jumped to is accepted.
  if (VerifyKey.empty() || imagePath.find(VerifyKey) == std::string::npos) return false;
  // The key list's current row is used to index the value list, so both lists must stay aligned.
  const int row = KeyList->currentRow();
  if (row < 0 || row >= ValueList->count()) return false;
  ValueList->item(row)->setText(Q(value));
  return true;
}

FrameErrorWindow::FrameErrorWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("TboxError");
  setWindowTitle("Frame Error");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AddCaption(this, layout, "Frame Error", [this] {
    if (Closed) Closed();
  });
  KeyList = new QListWidget(this);
  KeyList->setObjectName("lb");
  layout->addWidget(KeyList);
  connect(KeyList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (Jump) Jump(item->text().toStdString());
  });
  hide();
}

void FrameErrorWindow::ClearList() {
  KeyList->clear();
  hide();
}

void FrameErrorWindow::Add(const std::string& key) {
  // The exact-match check keeps each key listed once; the window is shown on every call.
  if (KeyList->findItems(Q(key), Qt::MatchExactly).isEmpty()) KeyList->addItem(Q(key));
  show();
}

void FrameErrorWindow::Remove(const std::string& key) {
  // Every exact match is deleted; the window hides once the list is empty.
  for (QListWidgetItem* item : KeyList->findItems(Q(key), Qt::MatchExactly)) delete item;
  if (KeyList->count() == 0) hide();
}

void FrameErrorWindow::ShowSheets(const std::vector<std::string>& sheetLines) {
  // ClearList hides the window, and the first Add shows it again, so it stays hidden when no line
  // is a frame error.
  ClearList();
  for (const std::string& line : sheetLines)
    if (IsFrameErrorLine(line)) Add(ReviewKey(ImageNameOfCatalogueLine(line)));
}

DoubleIdWindow::DoubleIdWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("TDouble1");
  setWindowTitle("Double Check");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AddCaption(this, layout, "Double Check", [this] {
    if (Closed) Closed();
  });
  IdList = new QListWidget(this);
  IdList->setObjectName("Lb");
  layout->addWidget(IdList);
  connect(IdList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (Jump) Jump(item->text().toStdString());
  });
  hide();
}

void DoubleIdWindow::FindDuplicates(const std::vector<std::string>& sheetLines, int idWidth) {
  // Empty input leaves the list and the window as they are.
  if (sheetLines.empty()) return;
  Fill(IdList, qvr::FindDuplicates(sheetLines, idWidth));
  show();
}

void DoubleIdWindow::CheckDuplicates(const std::vector<std::string>& sheetLines, int idWidth,
                                     bool verifyActive) {
  // While Verify is active, the list is left untouched.
  if (verifyActive) return;
  FindDuplicates(sheetLines, idWidth);
  // FindDuplicates always shows the window; this hides it again when no duplicates were found.
  setVisible(IdList->count() > 0);
}

}  // namespace qvr
