#pragma once
// Handwritten digits whose truth is known, for the maker of the handwriting rules and for
// the digit benchmark: numbers written by the test-sheet drawer in real handwriting and in
// many typefaces (weights, leans, pen widths), scanned at several resolutions with the usual
// blemishes, then cut into characters and traced by the number reader itself, so that the
// trace codes are the ones the reader meets on a sheet.
#include <QGuiApplication>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/digit_rule_learner.h"
#include "engine/recognise/handwriting.h"
#include "testsupport/handwritten_set.h"
#include "testsupport/sheet_drawer.h"

namespace qvr::digits {

// The typefaces the shipped rules are made from, and the ones the benchmark measures on;
// no face of the second list is in the first. All come with scripts/deps.sh.
std::vector<Handwriting> RuleFaces();
std::vector<Handwriting> MeasuredFaces();
// Other typefaces, in neither list above, whose digits the rules are also made from.
std::vector<Handwriting> CheckFaces();

// The command line of the digit tools: an optional rule file (default: the one the program
// ships, in the sources) and the folder of the handwritten digits (--mnist DIR, else the
// environment's QVR_MNIST; empty when neither names one).
struct DigitToolArguments {
  std::filesystem::path RuleFile;
  std::filesystem::path HandwritingFolder;
};
DigitToolArguments ReadDigitToolArguments(int argc, char** argv);

// Whether that face is installed (Qt would otherwise draw another, or make it up).
bool FaceInstalled(const Handwriting& face);
std::string FaceName(const Handwriting& face);

// How one page of numbers is written and scanned.
struct PageOfNumbers {
  Handwriting Hand;                  // its Height is set from DigitHeight
  std::vector<std::string> Numbers;  // one field each, one digit per column
  // When given for a field, its digits are these pictures of handwriting (Numbers holds
  // their digits), and Hand is not used.
  std::vector<std::vector<InkedCharacter>> Inked;
  double DigitHeight = 1.0;          // in cells
  int Dpi = 200;
  double AngleDegrees = 0.0;
  int BlurRadius = 0;
  double Noise = 0.0;
  int Spots = 0;
  unsigned Seed = 1;
  // Who wrote the digits: each page of a typeface is a writer of its own; on a page of
  // handwriting, digit k (counting through its fields) is picture Writer + k of its set.
  size_t Writer = 0;
};

// The pages of every installed face given, in every lean, pen width, resolution, digit
// height and digit width (widths, a share of the face's own), each holding two fields of the
// ten digits in shuffled orders; the scanning blemishes (a small turn, blur, noise, specks)
// vary from page to page. The seed chooses the orders, so that two sets of pages of the same
// faces differ. Faces not installed are named in missing and left out.
std::vector<PageOfNumbers> PagesOf(const std::vector<Handwriting>& faces, unsigned seed,
                                   std::vector<std::string>* missing,
                                   const std::vector<double>& widths = {1.0});

// The handwritten digits [first, first + count) of the set, in fields of six as pupils'
// numbers, ten fields a page, written at every resolution and digit height of the
// typeface pages; the scanning blemishes vary from page to page as there.
std::vector<PageOfNumbers> HandwrittenPages(const HandwrittenSet& set, size_t first, size_t count,
                                            unsigned seed);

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
// The characters of read pages with their digits and writers, as samples to make rules of.
// Fields cut into more or fewer characters than were written, and characters much lower than
// the digits were written (a piece of one), teach nothing and are left out.
std::vector<LabelledCode> CutWhole(const std::vector<PageOfNumbers>& pages,
                                   const std::vector<std::vector<ReadNumber>>& read);

// Every page so, on that many threads; the fields in page order.
std::vector<std::vector<ReadNumber>> ReadPages(const std::vector<PageOfNumbers>& pages,
                                               const TracerRules& rules, int threads);

// The rule list made from the handwritten digits of a training set and from the digits of
// typefaces (in every lean and pen width of the typeface pages; the faces in the digits'
// own width and narrower and wider, the further faces in their own width only): all
// written on pages at every resolution and height, scanned, cut and traced by the number
// reader, and made into rules by MakeRules. The same inputs give the same list. Faces not
// installed are named in missing and left out; samples counts the characters the rules were
// made from.
std::vector<std::string> RulesFromDigits(const HandwrittenSet& training,
                                         const std::vector<Handwriting>& faces,
                                         const std::vector<Handwriting>& furtherFaces, int threads,
                                         std::vector<std::string>* missing, size_t* samples = nullptr);

// Runs work(i) for i in [0, n) on that many threads.
void InParallel(size_t n, int threads, const std::function<void(size_t)>& work);

// The resolutions and digit heights (cells) every set of pages is written at.
inline constexpr int kDpis[] = {150, 200, 300};
inline constexpr double kHeights[] = {0.8, 0.95, 1.1};

}  // namespace qvr::digits
