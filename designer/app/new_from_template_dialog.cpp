#include "designer/app/new_from_template_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/app/designer_window.h"
#include "designer/file/builtintemplates.h"
#include "designer/render/designrender.h"
#include "designer/render/renderer.h"
#include "designer/render/sheetoutput.h"

namespace qvr {

QImage BuiltinTemplatePreview(int index) {
  const std::vector<std::string> lines = BuiltinTemplateLines(index);
  if (lines.empty()) return {};
  DesignDocument doc;
  doc.LayersShown.fill(true);
  if (!DoOpenLOG(doc, lines, false)) return {};
  SheetRenderer renderer(doc.ObjectList, doc.Pictures);
  renderer.Settings = RenderSettingsOf(doc);
  renderer.View = SheetViewOf(doc);
  return RenderSheetImage(renderer);
}

NewFromTemplateDialog::NewFromTemplateDialog(DesignerWindow& form) : QDialog(&form), form_(form) {
  setObjectName("template");
  setWindowTitle("New From Template");
  auto* row = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  lbtem = new QListWidget(this);
  lbtem->setObjectName("lbtem");
  for (const std::string& name : BuiltinTemplateNames()) lbtem->addItem(QString::fromStdString(name));
  Apply = new QPushButton("Apply", this);
  Apply->setObjectName("Apply");
  Apply->setEnabled(false);
  left->addWidget(lbtem);
  left->addWidget(Apply);
  row->addLayout(left);
  Preview = new QLabel(this);
  Preview->setObjectName("preview");
  Preview->setFixedSize(300, 300);
  Preview->setAlignment(Qt::AlignCenter);
  row->addWidget(Preview);
  connect(lbtem, &QListWidget::itemClicked, this, [this] { ShowChosenTemplate(); });
  connect(lbtem, &QListWidget::currentRowChanged, this, [this] { ShowChosenTemplate(); });
  connect(lbtem, &QListWidget::itemDoubleClicked, this, [this] { ApplyAtOnce(); });
  connect(Apply, &QPushButton::clicked, this, [this] { ApplyChosenTemplate(); });
}

void NewFromTemplateDialog::ShowChosenTemplate() {
  const int k = lbtem->currentRow();
  Apply->setEnabled(k >= 0);
  if (k < 0) {
    Preview->clear();
    return;
  }
  auto it = previews_.find(k);
  if (it == previews_.end()) it = previews_.emplace(k, BuiltinTemplatePreview(k)).first;
  Preview->setPixmap(it->second.isNull()
                         ? QPixmap()
                         : QPixmap::fromImage(it->second.scaled(Preview->size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation)));
}

void NewFromTemplateDialog::ApplyChosenTemplate() {
  const int k = lbtem->currentRow();
  if (k < 0) return;
  form_.ApplyTemplate(k);
}

void NewFromTemplateDialog::ApplyAtOnce() {
  ShowChosenTemplate();
  ApplyChosenTemplate();
}

}  // namespace qvr
