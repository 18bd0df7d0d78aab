#pragma once
// Handwritten digits whose truth is known, for the maker of the handwriting rules and for
// the digit benchmark: numbers written by the test-sheet drawer in many hands (typefaces,
// weights, leans, pen widths), scanned at several resolutions with the usual blemishes,
// then cut into characters and traced by the number reader itself, so that the trace codes
// are the ones the reader meets on a sheet.
#include <QGuiApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/recognise/handwriting.h"
#include "testsupport/sheet_drawer.h"

namespace qvr::digits {

// The typefaces the shipped rules are made from, and the ones the benchmark measures on;
// no face of the second list is in the first. All come with scripts/deps.sh.
std::vector<Handwriting> RuleFaces();
std::vector<Handwriting> MeasuredFaces();
// Other typefaces, in neither list above: the rules that neither their digits nor those of
// the rule faces reach are left out of the shipped list.
std::vector<Handwriting> CheckFaces();

// The rule file named first on the command line, else the one the program ships, in the
// sources (engine/recognise/rantai.txt).
std::filesystem::path RuleFileArgument(int argc, char** argv);

// Whether that face is installed (Qt would otherwise draw another, or make it up).
bool FaceInstalled(const Handwriting& face);
std::string FaceName(const Handwriting& face);

// How one page of numbers is written and scanned.
struct PageOfNumbers {
  Handwriting Hand;                  // its Height is set from DigitHeight
  std::vector<std::string> Numbers;  // one field each, one digit per column
  double DigitHeight = 1.0;          // in cells
  int Dpi = 200;
  double AngleDegrees = 0.0;
  int BlurRadius = 0;
  double Noise = 0.0;
  int Spots = 0;
  unsigned Seed = 1;
};

// The pages of every installed face given, in every lean, pen width, resolution, digit
// height and digit width (widths, a share of the face's own), each holding two fields of the ten digits in shuffled orders; the scanning
// blemishes (a small turn, blur, noise, specks) vary from page to page. The seed chooses
// the orders, so that two sets of pages of the same faces differ. Faces not installed are
// named in missing and left out.
std::vector<PageOfNumbers> PagesOf(const std::vector<Handwriting>& faces, unsigned seed,
                                   std::vector<std::string>* missing,
                                   const std::vector<double>& widths = {1.0});

// One field as the number reader read it.
struct ReadNumber {
  std::string Truth;
  std::string Read;                // what the rules made of it (blank: no rule matched)
  std::vector<std::string> Codes;  // the trace code of each character found
  std::vector<CharBox> Boxes;      // and its box on the page
  double DigitHeight = 0;          // the height a "0" was written at, page pixels
};

// Writes the page, scans it and reads each field with the given rules.
std::vector<ReadNumber> ReadPage(const PageOfNumbers& page, const TracerRules& rules);

}  // namespace qvr::digits
