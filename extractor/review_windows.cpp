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
  pages = new QTabWidget(this);
  pages->setObjectName("pages");
  // One scrolling row of tabs stands in for several rows.
  pages->tabBar()->setUsesScrollButtons(true);
  pages->tabBar()->setExpanding(false);
  pages->setStyleSheet("QTabBar::tab { width: 120px; }");
  layout->addWidget(pages);
  QToolButton* x = CloseButton(pages);
  pages->setCornerWidget(x, Qt::TopRightCorner);
  connect(x, &QToolButton::clicked, this, [this] {
    hide();
    if (Closed) Closed();
  });
  auto add = [&](const char* name, const char* caption) {
    auto* list = new QListWidget(pages);
    list->setObjectName(name);
    pages->addTab(list, caption);
    return list;
  };
  BadID = add("BadID", "Bad ID (0)");
  gawat = add("gawat", "Warning (0)");
  Ceker = add("Ceker", "Check (0)");
  MA = add("MA", "Multiple (0)");
  EAx = add("EAx", "Empty (0)");
  Ranger = add("Ranger", "Out of Range (0)");
  Verify = new VerifyListView(pages);
  lv = Verify->lv;
  pages->addTab(Verify, "Verify");
  Verify->Jump = [this](const std::string& key) {
    if (Jump) Jump(key);
  };
  KCode = new QWidget(pages);
  KCode->setObjectName("TabSheet8");
  pages->addTab(KCode, "Kcode");
  for (QListWidget* list : {BadID, gawat, Ceker, Ranger}) {
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      if (Jump) Jump(item->text().toStdString());
    });
  }
  connect(MA, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const std::string key = EntryKey(item->text().toStdString());
    LastReviewList = "ma";
    LastMultipleKey = key;
    if (Jump) Jump(key);
  });
  connect(EAx, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const std::string key = EntryKey(item->text().toStdString());
    LastReviewList = "ea";
    LastEmptyKey = key;
    if (Jump) Jump(key);
  });
  connect(pages, &QTabWidget::currentChanged, this, [this] {
    if (PageChanged) PageChanged();
  });
  hide();
}

void ReviewWindow::SetKCodeCaption(const std::string& caption) {
  pages->setTabText(pages->indexOf(KCode), Q(caption));
}

void ReviewWindow::LoadLists(const std::string& templatePath) {
  LoadReviewLists(templatePath, lists_);
  UpdateTabs();
  LMA.clear();
  LEA.clear();
}

bool ReviewWindow::SaveLists(const std::string& templatePath) {
  const bool ok = SaveReviewLists(templatePath, lists_);
  UpdateTabs();
  return ok;
}

void ReviewWindow::MarkVisited() {
  if (LastReviewList == "ma") {
    qvr::MarkVisited(lists_.MA, LMA, LastMultipleKey);
  } else if (LastReviewList == "ea") {
    qvr::MarkVisited(lists_.EAx, LEA, LastEmptyKey);
  }
  UpdateTabs();
}

void ReviewWindow::UpdateTabs() {
  Fill(BadID, lists_.BadID);
  Fill(gawat, lists_.gawat);
  Fill(Ceker, lists_.Ceker);
  Fill(MA, lists_.MA);
  Fill(EAx, lists_.EAx);
  Fill(Ranger, lists_.Ranger);
  const auto captions = ReviewTabCaptions(lists_);
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) pages->setTabText(i, Q(captions[i]));
  setVisible(ReviewWindowVisible(lists_));
}

bool ReviewWindow::IsVerifyActive() const { return pages->currentWidget() == Verify; }

void ReviewWindow::ClearVerify() {
  DockVerify();
  Verify->SetEntries({}, {});
  pages->setTabText(pages->indexOf(Verify), "Verify");
  pages->setCurrentWidget(Ranger);
}

VerifyListView::VerifyListView(QWidget* parent) : QWidget(parent) {
  setObjectName("Teditraw");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lv = new QListWidget(this);
  lv->setObjectName("lv");
  lb = new QListWidget(this);
  lb->setObjectName("lb");
  lb->hide();
  layout->addWidget(lv);
  connect(lv, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { JumpToValue(lv->row(item)); });
}

void ReviewWindow::ShowVerify(const std::string& column, const std::vector<std::string>& values,
                              const std::vector<std::string>& keys) {
  DockVerify();
  Verify->SetEntries(values, keys);
  pages->setTabText(pages->indexOf(Verify),
                    Q("Verify " + column + " (" + std::to_string(values.size()) + ")"));
  pages->setCurrentWidget(Verify);
  show();
}

void ReviewWindow::DockVerify() {
  if (pages->indexOf(Verify) >= 0) return;
  pages->insertTab(pages->indexOf(KCode), Verify, "Verify");
}

void ReviewWindow::ShowKcode(const std::vector<std::string>& keys) {
  Verify->SetEntries(keys, keys);
  const int at = pages->indexOf(Verify);
  if (at >= 0) {
    pages->removeTab(at);
    auto* layout = KCode->layout() ? KCode->layout() : new QVBoxLayout(KCode);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Verify);
    Verify->show();
  }
  SetKCodeCaption("KCode  (" + std::to_string(keys.size()) + ")");
  pages->setCurrentWidget(KCode);
  show();
}

void VerifyListView::SetEntries(const std::vector<std::string>& values,
                          const std::vector<std::string>& keys) {
  Fill(lv, values);
  Fill(lb, keys);
}

void VerifyListView::JumpToValue(int row) {
  if (row < 0 || row >= lb->count()) return;
  lb->setCurrentRow(row);
  VerifyKey = lb->item(row)->text().toStdString();
  try {
    if (Jump) Jump(VerifyKey);
  } catch (const std::exception&) {
    // A failed search leaves the list as it is.
  }
}

bool VerifyListView::TakeValue(const std::string& imagePath, const std::string& value) {
  if (VerifyKey.empty() || imagePath.find(VerifyKey) == std::string::npos) return false;
  const int row = lb->currentRow();
  if (row < 0 || row >= lv->count()) return false;
  lv->item(row)->setText(Q(value));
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
  lb = new QListWidget(this);
  lb->setObjectName("lb");
  layout->addWidget(lb);
  connect(lb, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (Jump) Jump(item->text().toStdString());
  });
  hide();
}

void FrameErrorWindow::ClearList() {
  lb->clear();
  hide();
}

void FrameErrorWindow::Add(const std::string& key) {
  lb->addItem(Q(key));
  show();
}

DoubleIdWindow::DoubleIdWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("TDouble1");
  setWindowTitle("Double Check");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AddCaption(this, layout, "Double Check", [this] {
    if (Closed) Closed();
  });
  Lb = new QListWidget(this);
  Lb->setObjectName("Lb");
  layout->addWidget(Lb);
  connect(Lb, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (Jump) Jump(item->text().toStdString());
  });
  hide();
}

void DoubleIdWindow::FindDuplicates(const std::vector<std::string>& katalog1, int idWidth) {
  if (katalog1.empty()) return;
  Fill(Lb, qvr::FindDuplicates(katalog1, idWidth));
  show();
}

void DoubleIdWindow::CheckDuplicates(const std::vector<std::string>& katalog1, int idWidth,
                               bool verifyActive) {
  if (verifyActive) return;
  FindDuplicates(katalog1, idWidth);
  setVisible(Lb->count() > 0);
}

}  // namespace qvr
