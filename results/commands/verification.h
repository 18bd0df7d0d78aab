#pragma once
// The checks of the verification grid windows over a batch's full catalogue (row 0 the
// column names, "U." first and "image name" last; one row per sheet).
//
// The Kcode check lists every sheet whose code is empty or is none of the codes of the
// project's keys. A sheet's code is compared, trimmed, with each key's code as a whole, so
// "1" is not taken for one of "10,11". A listed sheet is named by its review key, as in
// every review list, so a click on it finds the sheet whatever the length of its name.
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

// The codes of the keys a project is scored with (comma text): the codes of the batch's
// Answer.txt when it exists ("1" when it names none), since it replaces key sheets; else
// the codes of the catalogue's key sheets (rows whose ID is the template's key ID), empty
// when there are none. catalogue is the batch's full catalogue as FullCatalogueOf gives it.
std::string ProjectKeyCodes(const std::string& templatePath, const StringGrid& catalogue);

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
