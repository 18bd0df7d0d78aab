#pragma once
// The one value a sheet's reading gives: its result lines, where it lay on the page, and
// why it was not read when it was not. The batch, the .kat writer and the windows take
// this value; inside the reading road an error is a SheetError, never an exception.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/page.h"

namespace qvr {

// The stages of reading a sheet, in road order.
enum class SheetStage {
  Load,      // decoding the page file and turning it upright
  Register,  // finding the reference corners
  Setup,     // the transform and the page template of a multi-page set
  Reverse,   // the test for a sheet lying upside down
  Read,      // reading the fields
  Write,     // writing the sheet's .kat file
};

// The stage's name for messages ("load", "register", ...).
const char* StageName(SheetStage stage);

struct SheetError {
  SheetStage Stage = SheetStage::Load;
  std::string Message;
  friend bool operator==(const SheetError&, const SheetError&) = default;
};

// A stage's value or the error that stopped it.
template <class T>
class StageOutcome {
 public:
  StageOutcome(T value) : value_(std::move(value)) {}  // NOLINT: implicit by intent
  StageOutcome(SheetError error) : error_(std::move(error)) {}  // NOLINT
  bool ok() const { return !error_.has_value(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  const SheetError& error() const { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<SheetError> error_;
};

// The registration transform of a page from its corners and the template's frame size.
// w and h are the rounded lengths of the top and left edges; h of 0 becomes FormHeight
// after ScaleY is taken. The template's AngleTerm is added to SinA by the road.
struct RegistrationTransform {
  int w = 0;
  int h = 0;
  double ScaleX = 0.0;
  double ScaleY = 0.0;
  double SinA = 0.0;
  double CosA = 1.0;
};

struct SheetResult {
  std::filesystem::path Image;
  // The template the sheet was read with (the page template of a multi-page set).
  std::filesystem::path Template;
  std::filesystem::path KatPath;  // <batch>/unik/<image>.kat
  // The four lines of the .kat file.
  std::string FullLine;
  std::string CatalogueLine;
  std::string CheckString;
  std::string RangeString = "0";
  SheetCorners Corners;
  RegistrationTransform Transform;
  bool Reversed = false;  // found upside down (and turned when AutoReverse is on)
  // The value read for each element, indexed by element number (entry 0 unused).
  std::vector<std::string> ElementValue;
  // Set when the sheet was not read; its catalogue line then says "Error" (or "Error6"
  // when the fields could not be read), except in Image Locked mode, which writes nothing.
  std::optional<SheetError> Error;
  // The sheet's frame (or its reference marks) was not found. It was read at the last good
  // corners, or not at all when there were none, and either way nothing read is its own:
  // its lines say "FrameError" where the ID stands and keep no value, until corners placed
  // by hand (or a frame found at a later reading) give it its own reading.
  bool FrameNotFound = false;
  // Things that went wrong without stopping the reading (a correction tag not written).
  std::vector<std::string> Notes;
  // Its handwritten numbers were read without their rules, the rule file being there but
  // unreadable: the message that names that file and says why; empty otherwise.
  std::string HandwritingRulesNotRead;

  bool Read() const { return !Error.has_value(); }
};

}  // namespace qvr
