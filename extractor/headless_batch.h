#pragma once
// "qvrX <template> xc" without a window: the batch walk of the template with progress and
// messages on standard error, the catalogue and the scoring at its end, and the recent
// templates and the last work saved as the window would save them on closing. Nothing of
// the main window is built, so it runs where no display exists.
#include <string>

#include "engine/core/engine_ui.h"
#include "extractor/batch.h"
#include "extractor/command_line.h"
#include "results/data/datahost.h"

namespace qvr {

class ExtractorEngine;
class ResultsSide;

// Progress on standard error: one line per sheet read ("[n/total] name"), one per sheet
// that could not be read or whose result could not be written, one per sheet whose frame
// was not found (what the window lists under "Frame Error"), and every message for the
// operator.
class ConsoleBatchUi : public BatchUi {
 public:
  void ImageRead(const fs::path& image, int read, int total) override;
  void FrameNotFound(const fs::path& image, bool readAtLastCorners) override;
  void ImageFailed(const fs::path& image, const std::string& why) override;
  void ResultNotWritten(const fs::path& image, const std::string& why) override;
  bool SaysEachSheet() const override { return true; }
  void Message(const std::string& text) override;
  void StatusNote(const std::string& text) override { Message(text); }
};

// What the results side asks of the program when no window is there: the options, the
// sheet list of the state and messages on standard error.
class HeadlessDataHost : public DataWindowHost {
 public:
  HeadlessDataHost(ExtractorState& state, ExtractorEngine& engine)
      : state_(state), engine_(engine), optionsUi_(*this) {}
  void ShowMessage(const std::string& text) override;
  void ResultNotMade(const std::string& text) override;
  // Said, not counted: scores judged without a key are the scores the formula gives.
  void NoAnswerKey(const std::string& text) override { ShowMessage(text); }
  // Reads the options file of the folder of path, when the Data window opens a project with
  // its options. One that is there but cannot be read is a result not made: the results
  // would be made with other settings than the user set.
  void LoadOptions(const std::string& templatePath) override;
  void SaveOptions(const std::string& templatePath) override;
  void LoadSheetList(const std::string& templatePath, bool loadOptions) override;
  void AddToRecents(const std::string& templatePath) override;
  bool SheetListEmpty() const override { return state_.Catalogue.SheetLines.empty(); }
  std::string TemplateKeyId() const override;
  ExtractorOptions* Options() override;
  // The results not made: result files that could not be written, files they rest on (the
  // answer keys, the weights, the options) that could not be read.
  int ResultsNotMade = 0;

 private:
  // Where the options loader says that the file cannot be read.
  class OptionsUi : public EngineUi {
   public:
    explicit OptionsUi(HeadlessDataHost& host) : host_(host) {}
    void ErrorMessage(const std::string& text) override { host_.ResultNotMade(text); }

   private:
    HeadlessDataHost& host_;
  };
  ExtractorState& state_;
  ExtractorEngine& engine_;
  OptionsUi optionsUi_;
};

// The exit code of a closing batch run: 0 when every sheet of the batch was read, the
// catalogue built and every result made; else the number of sheets not read (at most 100),
// or 1 when there are none but something else failed (the batch could not be read at all,
// no readable image, a result file not written, a key or weight file that could not be read,
// handwritten numbers read without their rule file, which could not be read).
int BatchExitCode(const BatchOutcome& out, int resultsNotMade);

// Runs the closing batch mode of the command line (template, "xc"); returns the process
// exit code (BatchExitCode).
int RunHeadlessBatch(const ExtractorCommandLine& commandLine, ExtractorEngine& engine,
                     ResultsSide& results);

// Whether the command line asks for the closing batch mode that runs without a window
// (not a worker: workers keep their counter window).
bool IsHeadlessBatch(const ExtractorCommandLine& commandLine);

}  // namespace qvr
