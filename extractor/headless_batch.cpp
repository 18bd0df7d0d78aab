#include "extractor/headless_batch.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "engine/options/extractor_options.h"
#include "extractor/engine_link.h"
#include "extractor/multipage.h"
#include "extractor/startup_files.h"
#include "results/data/ui/results_side.h"

namespace qvr {

void ConsoleBatchUi::ImageRead(const fs::path& image, int read, int total) {
  std::fprintf(stderr, "[%d/%d] %s\n", read, total, image.filename().string().c_str());
}

void ConsoleBatchUi::ImageFailed(const fs::path& image, const std::string& why) {
  std::fprintf(stderr, "%s\n", ImageNotReadLine(image, why).c_str());
}

void ConsoleBatchUi::ResultNotWritten(const fs::path& image, const std::string& why) {
  std::fprintf(stderr, "cannot write the result of %s: %s\n", image.string().c_str(), why.c_str());
}

void ConsoleBatchUi::FrameNotFound(const fs::path& image, bool readAtLastCorners) {
  std::fprintf(stderr, "%s\n", FrameNotFoundLine(image, readAtLastCorners).c_str());
}

void ConsoleBatchUi::Message(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void HeadlessDataHost::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

void HeadlessDataHost::ResultNotMade(const std::string& text) {
  ++ResultsNotMade;
  ShowMessage(text);
}

void HeadlessDataHost::LoadOptions(const std::string& templatePath) {
  engine_.Options.LoadOptions(templatePath, state_.ChildJobFile, &optionsUi_);
}

void HeadlessDataHost::SaveOptions(const std::string& templatePath) {
  engine_.Options.SaveOptions("data", templatePath, state_.ChildJobFile, nullptr);
}

void HeadlessDataHost::LoadSheetList(const std::string& templatePath, bool loadOptions) {
  if (loadOptions) LoadOptions(templatePath);
  const fs::path batch = BatchFolderOf(templatePath);
  auto kat = ReadLines(ResolvePathNoCase(batch / kCatalogueFile), FileKind::Catalogue);
  auto full = ReadLines(ResolvePathNoCase(batch / kFullCatalogueFile), FileKind::Catalogue);
  state_.Catalogue.SheetLines = kat ? *kat : std::vector<std::string>{};
  state_.Catalogue.FullLines = full ? *full : std::vector<std::string>{};
  LoadReviewLists(templatePath, state_.Catalogue.Lists);
}

void HeadlessDataHost::AddToRecents(const std::string& templatePath) {
  state_.RecentIndex = qvr::History(state_.Recents, templatePath);
}

std::string HeadlessDataHost::TemplateKeyId() const { return engine_.Model.TemplateIdKey; }

ExtractorOptions* HeadlessDataHost::Options() { return &engine_.Options; }

int BatchExitCode(const BatchOutcome& out, int resultsNotMade) {
  if (out.NotRead() > 0) return std::min(out.NotRead(), 100);
  if (out.Result != BatchOutcome::Done || !out.CatalogueBuilt || out.Read == 0) return 1;
  // Results that did not reach their files, or were made without their keys or their
  // handwriting rules, are no success either.
  return resultsNotMade > 0 || out.ReadWithoutRules > 0 ? 1 : 0;
}

bool IsHeadlessBatch(const ExtractorCommandLine& c) {
  return c.Error.empty() && !c.IsWorker && c.ModeLetter == 'x' && c.CloseAfter;
}

int RunHeadlessBatch(const ExtractorCommandLine& c, ExtractorEngine& engine,
                     ResultsSide& results) {
  ExtractorState state;
  HeadlessDataHost host(state, engine);
  results.SetHost(&host);
  const fs::path home = ExeFolder();
  ConsoleBatchUi ui;
  std::string why;
  state.Recents = ReadRecents(home / kRecentsFile, &why);
  if (!why.empty()) ui.Message(why);
  // The last work's folder becomes the working folder, as in the window; the template
  // path was made absolute before, so this changes nothing about which batch is read.
  if (auto folder = ReadLastWorkFolder(home / kLastWorkFile, &why)) {
    std::error_code ec;
    fs::current_path(*folder, ec);
  }
  if (!why.empty()) ui.Message(why);
  // The options start as the window's do: the site's preset sliders when the Options window
  // is made, the program folder's options file at its start, then the template folder's
  // before its walk, each file replacing what came before it. Without them the batch would be
  // read with other thresholds and symbols than the user set: a file that is there but cannot
  // be read stops the run before anything is read or cleared, so every result file stays as
  // it was, unless a file read after it replaces it; one that is missing keeps the options as
  // they are.
  BatchOptionsFiles files;
  engine.Options.ApplyPresetSliders();
  engine.Options.LoadOptions(home / kOptionsFileName, {}, nullptr, &files.ProgramUnreadable);
  state.CurrentUserName = "Default";

  BatchRunner runner(state, engine, results, ui);
  int exitCode = 0;
  try {
    files.FolderRead =
        engine.Options.LoadOptions(c.StartupTemplate, state.ChildJobFile, nullptr, &files.FolderUnreadable);
    files.PresetUnreadable = engine.Options.PresetSlidersUnreadable;
    // The program folder's file that cannot be read is named once (a template in the program
    // folder has the same file for both).
    if (const std::string refusal = BatchOptionsRefusal(files); !refusal.empty()) {
      if (!files.FolderUnreadable.empty() && !files.ProgramUnreadable.empty() &&
          files.ProgramUnreadable != files.FolderUnreadable)
        ui.Message(files.ProgramUnreadable);
      ui.Message(refusal);
      exitCode = 1;
    } else {
      // A program folder's file that cannot be read reaches here only when the template
      // folder's replaced every option a batch is read with: it played no part, and is
      // only named.
      if (!files.ProgramUnreadable.empty()) ui.Message(files.ProgramUnreadable);
      // A batch of a multi-page set starts over as the Extract command does: every page's
      // results go first (a template outside a set loses nothing).
      ClearPageResults(c.StartupTemplate);
      const BatchOutcome out = runner.ExtractBatch(c.StartupTemplate);
      exitCode = BatchExitCode(out, host.ResultsNotMade);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    exitCode = 1;
  }
  // The template becomes the recent one only when the walk took it: a file refused (one that
  // is no template, a template without its batch) is never listed nor opened again at start.
  if (!state.CurrentTemplatePath.empty()) state.RecentIndex = qvr::History(state.Recents, state.CurrentTemplatePath);
  std::error_code ec;
  if (fs::is_directory(home, ec)) {
    WriteRecents(home / kRecentsFile, state.Recents);
    WriteLastWork(home / kLastWorkFile, state.CurrentTemplatePath, results.DataFilePath);
  }
  results.SetHost(nullptr);
  return exitCode;
}

}  // namespace qvr
