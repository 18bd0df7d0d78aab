#pragma once
// Reading one registered page against the loaded template: the field readers by kind
// letter, the per-sheet reading loop with its AutoSense rounds, and the sheet's result
// lines (full line, catalogue line, check string, range string).
//
// The page, its transform and the thresholds live in the MarkJudge; the template model
// and the sheet's settings are passed in and outlive the reader. The template is only
// read: the values of the sheet are the reader's own. Drawing goes to the EngineUi.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/read/markjudge.h"

namespace qvr {

class TemplateModel;
class ExtractorOptions;
struct TracerRules;
class RecogniserHandOff;

// The settings one sheet is read with: a copy of the user's options taken as the sheet
// starts. AutoSense moves its threshold and a correction tag's sliders apply to it, so
// neither reaches the options the user set nor the options file.
using ReadSettings = ExtractorOptions;

// What the image tags of the sheet say (read once per sheet from the binarised page).
struct SheetTags {
  bool SheetIdTagFound = false;
  std::string SheetIdTag;
  std::string SheetNameTag;
  bool SheetTypeTagFound = false;
  std::string SheetTypeTag;
};

// TValidasiNum.IsOutOfRange: false when the range is "0123456789" or holds no ".."; else
// whether the value (an integer, blanks around it allowed) lies outside "a..b". A value
// that is not an integer is out of range, so an unreadable number is flagged. Bounds that
// are not integers throw std::invalid_argument (the element then adds no range flag).
bool IsOutOfRange(std::string_view value, std::string_view range);

// The mask of an ID element's custom setting: a ":" keeps itself and hides the next two
// characters (reader settings, not positions), a "|" is left out.
std::string IdMaskOf(std::string_view custom);
// The positions of an ID mask where a blank is allowed: the character of code k for every
// position k that holds a blank or "-", at most 20.
std::string IdBlankPositions(std::string_view mask);

// The catalogue line's text width in pixels, in the sheet list's font (Arial, 11 pixels),
// from a built-in width table so that no display is needed.
int SheetListTextWidth(std::string_view text);
// The part of a catalogue line before its first comma: the sheet's ID and name, followed by
// blanks until it is at least 230 pixels wide in the sheet list's font, so that the image names
// after it stand in one column, whoever wrote the line (the reader or a typed ID).
std::string PadToSheetListColumn(std::string text);

// The catalogue line of a sheet whose reading failed: IdWidth blanks (at most 27), "---",
// the word ("Error" or "Error6"), 66 blanks, ",", the image name and ", 0".
std::string ErrorCatalogueLine(int idWidth, std::string_view word, std::string_view imageName);

// The full line of a sheet that has no values of its own: the word where the ID stands,
// every other value empty, then the image name and the user, so that its row keeps its
// place and names its page.
std::string UnreadFullLine(const TemplateModel& model, std::string_view word,
                           std::string_view imageName, std::string_view userName);

// The two result lines of a sheet.
struct SheetLines {
  std::string FullLine;       // full line (Full_katalog.txt)
  std::string CatalogueLine;  // catalogue line (sheet list)
};

class PageReader {
 public:
  PageReader(const TemplateModel& model, ReadSettings& settings, MarkJudge& judge,
             EngineUi& ui = NullEngineUi());

  // ---- Per-sheet state, set by the caller before ReadFields ----
  std::string ImageName;        // image file name without folder
  std::string ImagePath;        // the page file, for readers that read the whole file
  std::string CurrentUserName = "Default";
  bool ReExtractRunning = false;  // one sheet is read again: its test text is shown
  SheetTags Tags;
  // Image Locked: the values of the sheet's stored full line.
  std::vector<std::string> LockedValues;
  // Manual entries of this image ("name=value" lines of its text-entry file); a number
  // field with a typed value takes it instead of being recognised.
  std::vector<std::string> ManualEntries;
  // The picture crop of a kind 'f' element: area in page pixels, file name to write.
  // The extraction supplies it; without it the crop is not written.
  std::function<void(int left, int top, int width, int height, const std::string& name)>
      SavePicture;
  // The rules of the handwriting recogniser; none given: the program's shipped rules.
  const TracerRules* HandwritingRules = nullptr;
  // The outside handwriting recogniser of kind 'r' fields (and of ID and name grids on
  // page type 6); none given: nothing is handed over and "N/A" is drawn.
  RecogniserHandOff* Recogniser = nullptr;
  // The statistical name decoder ("Photocopy Paper"): column darkness list in, name out.
  // None given: the engine's own decoder.
  std::function<bool(const std::vector<std::string>& darkness, std::string& name)>
      NameDecoder;

  // ---- Results of the last ReadFields ----
  // Things that went wrong without stopping the reading (a barcode tool that failed).
  std::vector<std::string> Notes;
  // A handwritten number was read while the rule file could not be read (its message, see
  // TracerRules::Unreadable): its characters are blanks that say nothing of the page.
  std::string HandwritingRulesNotRead;
  // The value read for each element and the blank-allowed positions of each ID element,
  // indexed by element number (entry 0 unused).
  std::vector<std::string> ElementValue;
  std::vector<std::string> ElementIdMask;
  std::string CheckString;
  std::string RangeString;
  std::string TestText;  // the AutoSense test text of the last round
  int AutoSenseCalls = 0;

  // ---- Working state of the readers ----
  std::string FieldValue;
  double MinBlackFractionBase = 0.0;
  std::string DashPositions;
  int LabelOffsetX = 0;
  int LabelOffsetY = 0;

  // Reads every element of the template, with AutoSense rounds when that option is on,
  // and builds the result lines. Element errors keep the value read so far; an error
  // outside the element loop throws (the caller writes the "Error6" line).
  SheetLines ReadFields();

  // ---- The readers, by kind letter; n is the element number ----
  void ApplyIdMask(int n);
  void ReadIdField(int n);                // 'i'
  void ReadNameField(int n);              // 'n'
  bool ReadNameFieldByWeight(int n);      // 'n' on photocopy paper
  void ReadAnswerRows(int n);             // 'j', orientation 'h'
  void ReadAnswerColumns(int n);          // 'j', orientation 'v'
  void ReadChoiceField(int n);            // 'c' and 'k'
  void ReadNumberField(int n);            // 'u'
  void SavePictureField(int n);           // 'f'
  void ReadBarcodeField(int n);           // 'b' and 'd'
  void ReadHandwrittenField(int n);       // 'u' without a typed value
  // Hands the field to the outside recogniser and draws its answer; the value stays.
  void HandToRecogniser(int n);
  std::string OptionText(int n, int option) const;
  // Draws the values stored for a sheet (the values of its full line, in column order)
  // where its reading drew them, without judging any mark: the ID and name grids and the
  // answer blocks as Image Locked replays them, any other field's value beside its first
  // cell. The transform must be set in the judge.
  void DrawStoredValues(const std::vector<std::string>& values);
  void ReplayLockedValues(int n, const std::string& stored);
  void ReplayLockedRows(int n, const std::string& stored);
  void ReplayLockedColumns(int n, const std::string& stored);

  // AutoSense: start of a sheet, and whether the sheet is read again after a round.
  void AutoSenseStart();
  bool AutoSenseStep(const std::string& testText);

  // The full line and the catalogue line from the stored element values.
  std::string FullLine() const;
  std::string CatalogueLine() const;

 private:
  MarkJudgement Judge(int n, int cellIndex, bool show);
  int CellCount(int n) const;
  void ResetThreshold();
  void LowerThreshold();
  void RaiseThreshold(int steps);
  void PutAt(int position, char c);
  char CellOption(int n, int cellIndex) const;
  int CellOutput(int n, int cellIndex) const;
  void DrawText(int x, int y, const std::string& text);
  void NoteAutoSensValue(int slot, std::string_view word, const std::string& value);
  void ReadGridColumns(int n, bool idGrid);
  void ReadAnswerBlock(int n, bool rowsAreItems);

  const TemplateModel& model_;
  ReadSettings& settings_;
  MarkJudge& judge_;
  EngineUi& ui_;
  std::string slots_[4];  // AutoSense test values: id, answer, idname, idate
  // The barcode tool reads the whole page file: its answer serves every barcode field of
  // the sheet and every AutoSense round.
  bool barcodeToolRan_ = false;
  std::string barcodeToolText_;
  // The handwriting segmenter erases what it takes from its own copy of the page, made
  // afresh for every round so that a second AutoSense round still finds the digits.
  DarkPixelArray pageBitsNum_;
  bool pageBitsNumFresh_ = false;
};

}  // namespace qvr
