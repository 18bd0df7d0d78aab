#pragma once
// The checks of the verification grid windows over a batch's full catalogue (row 0 the
// column names, "U." first and "image name" last; one row per sheet).
//
// The Kcode check lists every sheet whose code is empty or is none of the answer codes. A
// sheet's code is compared, trimmed, with each answer code as a whole, so "1" is not taken
// for one of "10,11". A listed sheet is named by characters 11 to 30 of its image name
// without extension.
#include <optional>
#include <string>
#include <vector>

#include "results/commands/rawdatatools.h"
#include "results/data/stringgrid.h"

namespace qvr {

// A batch's full catalogue as a grid: row 0 "U.", the names of header_Full_katalog.txt and
// "image name"; row i the number i and the fields of line i of Full_katalog.txt, cut to the
// header's width. The batch folder is the template path without extension. nullopt (the
// reason in error) when a file cannot be read.
std::optional<StringGrid> FullCatalogueOf(const std::string& templatePath, std::string& error);

// Characters 11 to 30 of an image name without its extension (empty when it is shorter).
std::string KcodeReviewKey(const std::string& imageName);

// Whether a code is one of the answer codes (comma text).
bool IsAnswerCode(const std::string& code, const std::string& answerCodes);

struct KcodeCheck {
  int CodeColumn = -1;   // the first column whose name holds "KCODE" (any case)
  int ImageColumn = -1;  // the column "image name" (any case)
  std::vector<std::string> Keys;  // review keys of the listed sheets, in grid order
};

// The Kcode check of a full-catalogue grid; nullopt (the reason in error) when the grid
// has no code or no image column.
std::optional<KcodeCheck> VerifyKcode(const StringGrid& grid, const std::string& answerCodes,
                                      std::string& error);

// The verification list of a grid's column over rows top to bottom (the header row left
// out), named by the sheets' review keys, as the raw page's Verify makes it; nullopt (the
// reason in error) when the grid has no "image name" column.
std::optional<VerifyList> GridVerifyList(const StringGrid& grid, int column, int top, int bottom,
                                         std::string& error);

}  // namespace qvr
