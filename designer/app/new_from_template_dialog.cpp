/*
 * Builds the "New From Template" dialog, which lists the built-in template names, draws a preview
 * of the selected one and passes the chosen row to the main window's ApplyTemplate. Single clicks
 * and row changes both go through ShowChosenTemplate, which keeps the preview and the Apply button
 * in step with the selection. A double click shows the template and applies it in one step.
 */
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
#include "engine/ui/owned_window.h"

namespace qvr {

QImage BuiltinTemplatePreview(int index) {
  const std::vector<std::string> lines = BuiltinTemplateLines(index);
  if (lines.empty()) return {};
  DesignDocument doc;
  // Every layer is marked shown before reading so the preview draws all of the template's objects.
  doc.LayersShown.fill(true);
  if (!ReadDesignLines(doc, lines, false)) return {};
  SheetRenderer renderer(doc.ObjectList, doc.Pictures);
  renderer.Settings = RenderSettingsOf(doc);
  renderer.View = SheetViewOf(doc);
  return RenderSheetImage(renderer);
}

NewFromTemplateDialog::NewFromTemplateDialog(DesignerWindow& form) : QDialog(&form), form_(form) {
  OpenAsOwnedWindow(this);
  setObjectName("template");
  setWindowTitle("New From Template");
  auto* row = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  TemplateList = new QListWidget(this);
  TemplateList->setObjectName("lbtem");
  for (const std::string& name : BuiltinTemplateNames()) TemplateList->addItem(QString::fromStdString(name));
  ApplyButton = new QPushButton("Apply", this);
  ApplyButton->setObjectName("Apply");
  ApplyButton->setEnabled(false);
  left->addWidget(TemplateList);
  left->addWidget(ApplyButton);
  row->addLayout(left);
  PreviewLabel = new QLabel(this);
  PreviewLabel->setObjectName("preview");
  PreviewLabel->setFixedSize(300, 300);
  PreviewLabel->setAlignment(Qt::AlignCenter);
  row->addWidget(PreviewLabel);
  connect(TemplateList, &QListWidget::itemClicked, this, [this] { ShowChosenTemplate(); });
  connect(TemplateList, &QListWidget::currentRowChanged, this, [this] { ShowChosenTemplate(); });
  connect(TemplateList, &QListWidget::itemDoubleClicked, this, [this] { ApplyAtOnce(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyChosenTemplate(); });
}

void NewFromTemplateDialog::ShowChosenTemplate() {
  const int k = TemplateList->currentRow();
  // With no row selected, currentRow is -1; Apply is then disabled and the preview cleared.
  ApplyButton->setEnabled(k >= 0);
  if (k < 0) {
    PreviewLabel->clear();
    return;
  }
  auto it = previews_.find(k);
  // Each row is rendered once and cached, even when the result is a null image. An unreadable
  // template is therefore not read again on each selection; it just shows an empty pixmap.
  if (it == previews_.end()) it = previews_.emplace(k, BuiltinTemplatePreview(k)).first;
  PreviewLabel->setPixmap(it->second.isNull()
                         ? QPixmap()
                         : QPixmap::fromImage(it->second.scaled(PreviewLabel->size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation)));
}

void NewFromTemplateDialog::ApplyChosenTemplate() {
  const int k = TemplateList->currentRow();
  if (k < 0) return;
  form_.ApplyTemplate(k);
}

void NewFromTemplateDialog::ApplyAtOnce() {
  // The preview is refreshed first so the picture matches the template being applied.
  ShowChosenTemplate();
  ApplyChosenTemplate();
}

}  // namespace qvr
