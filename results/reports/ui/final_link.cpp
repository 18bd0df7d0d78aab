/*
 * Joins the final result's state to the rest of the program. Messages, registered names and
 * scoring options go through the Data window's host, and the template path prefers the
 * TemplatePath callback. The window is made lazily, and opening a configuration always runs state
 * first, then window refresh, then show.
 */
#include "results/reports/ui/final_link.h"

#include <QFileDialog>

#include "engine/core/tokens.h"
#include "engine/ui/dialogs.h"
#include "results/data/datastate.h"
#include "results/reports/ui/final_result_window.h"

namespace qvr {

FinalResultLink::FinalResultLink(ResultsServices& reports, DataWindowState& data)
    : reports_(reports), data_(data), state_(this) {}

FinalResultLink::~FinalResultLink() {
  // Only a window without a Qt parent is deleted here; a parented one is left to its parent.
  if (window_ && !window_->parent()) delete window_;
}

void FinalResultLink::ShowMessage(const std::string& text) { data_.Host().ShowMessage(text); }

std::string FinalResultLink::CurrentTemplatePath() const {
  const std::string open = TemplatePath ? TemplatePath() : std::string();
  // An unset callback, or one returning "", falls back to the Data window's current template.
  return open.empty() ? data_.CurrentTemplatePath : open;
}

std::optional<std::string> FinalResultLink::RegisteredName(const std::string& id) {
  return data_.Host().RegisteredName(id);
}

bool FinalResultLink::ScoreSourceProject(const std::string& templatePath) {
  return ScoreProjectApart(templatePath, *this, data_.Host().Options());
}

FinalResultWindow* FinalResultLink::Window(QWidget* parent) {
  // The parent counts only on the first call; later calls return the same window whatever parent
  // they pass.
  if (!window_) window_ = new FinalResultWindow(state_, parent);
  return window_;
}

void FinalResultLink::ChooseConfiguration() {
  QFileDialog dialog(nullptr, "Open for Final Processing");
  dialog.setNameFilter("Configuration File (*.gab)");
  dialog.setFileMode(QFileDialog::AnyFile);  // a new name is accepted
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QString proposal = QString::fromStdString(state_.ProposedConfigurationPath());
  dialog.selectFile(proposal);
  // Cancel or an empty selection leaves the state and the window untouched.
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenConfiguration(dialog.selectedFiles().first().toStdString());
}

void FinalResultLink::OpenConfiguration(const std::string& path) {
  // The state loads first so the window, made here if need be, refreshes from the new
  // configuration.
  state_.OpenConfiguration(path);
  FinalResultWindow* w = Window();
  w->Refresh();
  ShowInFront(w);
}

}  // namespace qvr
