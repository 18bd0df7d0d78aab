#pragma once
// Handwritten digits whose truth is known, for the maker of the handwriting rules and for
// the digit benchmark: numbers written by the test-sheet drawer in real handwriting and in
// many typefaces (weights, leans, pen widths), scanned at several resolutions with the usual
// blemishes, then cut into characters and traced by the number reader itself, so that the
// trace codes are the ones the reader meets on a sheet.
#include <QGuiApplication>
#include <filesystem>
#include <functional>
#include <optional>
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
// The bold faces printed numbers are most often set in; the first two are among the faces
// the rules are made from, the third is not.
std::vector<Handwriting> BoldFaces();
// The faces school offices print pupils' numbers in (regular and bold sans, a serif), all
// among the faces the rules are made from; and upright faces the rules are not made from
// (MeasuredFaces' upright ones).
std::vector<Handwriting> NumberFaces();
std::vector<Handwriting> UnseenNumberFaces();

// The command line of the digit tools: an optional rule file (default: the one the program
// ships, in the sources) and the folder of the handwritten digits (--mnist DIR, else the
// environment's QVR_MNIST; empty when neither names one). --help (or -h) asks for the
// usage; an option the tools do not know, or one whose folder is missing, is an error that
// names it, so that it is never taken for the rule file.
struct DigitToolArguments {
  std::filesystem::path RuleFile;
  std::filesystem::path HandwritingFolder;
  std::filesystem::path TracesFolder;  // --traces DIR: where ReadPages keeps the pages' traces
  bool Help = false;
  std::string Error;  // empty when the command line can be run
};
DigitToolArguments ReadDigitToolArguments(int argc, char** argv);
// How a run ends before its work when its command line asked for the usage (0, the usage on
// standard output) or cannot be run (2, the error and the usage on standard error); nullopt
// when it runs.
std::optional<int> EndBeforeWork(const DigitToolArguments& args, const char* usage);

// Whether that face is installed (Qt would otherwise draw another, or make it up).
bool FaceInstalled(const Handwriting& face);
std::string FaceName(const Handwriting& face);

// A way pupils put their digits into the cells, beside the shapes they write: moved from the
// middle of the cell, leaning, with broader or finer strokes (the pen, or how dark the scan
// shows it).
struct HandVariation {
  std::string Name;
  double Across = 0.0;  // each digit moved sideways by up to this many cells, at random
  double Down = 0.0;    // and down or up by up to this many
  double Slant = 0.0;   // lean, as InkedHand::Slant
  double Stroke = 0.0;  // broader strokes, as InkedHand::Stroke (below 0: finer)
  double Size = 1.0;    // the ink this many times the page's digit height
};
// The ways the benchmark reads handwriting in (and the rule maker checks its thresholds in),
// each a section of its own: centred as the drawer centres a digit, off-centre, leaning right
// and left, broader and finer strokes, smaller and anywhere in the cell, larger.
const std::vector<HandVariation>& HandVariations();

// How one page of numbers is written and scanned.
struct PageOfNumbers {
  Handwriting Hand;                  // its Height is set from DigitHeight
  std::vector<std::string> Numbers;  // one field each, one digit per column
  // When given for a field, its digits are these pictures of handwriting (Numbers holds
  // their digits), and Hand is not used.
  std::vector<std::vector<InkedCharacter>> Inked;
  // How the pictures are put into the cells; each digit's move is drawn at random from the
  // page's seed.
  HandVariation Variation;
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
  // For numbers printed at a point size (PrintedNumberPages): that size, else 0.
  double Points = 0;
};

// The point sizes printed numbers are measured at.
inline constexpr double kPrintedPoints[] = {10, 12, 14, 16, 18};

// Numbers printed into four-cell number fields, as a school office prints pupils' numbers
// onto the sheets before they are handed out: each installed face given, upright and
// unthickened, at each point size (HeightOfPoints), at every resolution, `pages` pages of ten fields of four
// digits drawn at random from the seed; the scanning blemishes vary from page to page. Faces
// not installed are named in missing and left out.
std::vector<PageOfNumbers> PrintedNumberPages(const std::vector<Handwriting>& faces,
                                              const std::vector<double>& points, unsigned seed,
                                              std::vector<std::string>* missing, int pages = 1);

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
// typeface pages, put into the cells as the variation says; the scanning blemishes vary from
// page to page as there.
std::vector<PageOfNumbers> HandwrittenPages(const HandwrittenSet& set, size_t first, size_t count,
                                            unsigned seed, const HandVariation& variation = {});
// The same digits as the rule maker learns from them: each page put into its cells in a way
// of its own, drawn at random from the seed within the reach of HandVariations (moved,
// leaning, broader or finer, or several of these at once, or centred as drawn; with sizes,
// smaller or larger too).
std::vector<PageOfNumbers> LearningPages(const HandwrittenSet& set, size_t first, size_t count,
                                         unsigned seed, bool sizes = false);

// One field as the number reader read it.
struct ReadNumber {
  std::string Truth;
  std::string Read;                // what the rules made of it (blank: no rule matched)
  std::vector<std::string> Codes;  // the trace code of each character found
  std::vector<CharBox> Boxes;      // and its box on the page
  std::vector<double> Centres;     // the page column of the middle of each written digit
  double DigitHeight = 0;          // the height a "0" was written at, page pixels
};

// Writes the page, scans it and reads each field with the given rules.
std::vector<ReadNumber> ReadPage(const PageOfNumbers& page, const TracerRules& rules);

// The written digits a character's box holds: those whose middle column lies in it. A box
// that holds one digit is that digit's character; one that holds none is a piece of a digit
// (or a speck), one that holds several is digits that touch.
std::vector<size_t> DigitsInBox(const ReadNumber& field, size_t box);

// What each written digit was read as in its own cell: the character of the box that holds
// it when that box holds no other digit; for a box that holds several (digits that touch),
// a blank when it reads as one, else kSeveral (read as a digit, which is wrong for each of
// them); a blank when no box holds it (a digit the reader did not find). The digits of a
// field cut into more or fewer characters than written are so judged where the reader put
// them, rather than by their place in the text it gave, where a missed character moves the
// ones after it.
inline constexpr char kSeveral = '#';
// `read` is the text read (field.Read, or another reading of its codes).
std::string ReadInOwnCells(const ReadNumber& field, std::string_view read);

// The characters of read pages as samples to make rules of, with their writers: a character
// that holds one written digit, and is not much lower than the digits were written, is that
// digit; any other (a piece of a digit, digits that touch) is kNotADigit, so that a rule its
// shape gives learns to read as a blank rather than as a digit.
std::vector<LabelledCode> Samples(const std::vector<PageOfNumbers>& pages,
                                  const std::vector<std::vector<ReadNumber>>& read);

// The ten digits of each face printed straight (ReadPrinted) at every even pixel size from 24
// to 48, as samples to make rules of; each face and size a writer of its own, numbered apart
// from pages and handwriting from `seed` on. Faces not installed are left out.
std::vector<LabelledCode> PrintedStraightSamples(const std::vector<Handwriting>& faces, unsigned seed);

// The digits printed straight in that face at that pixel size (no scan: black on white,
// without smoothing, as a program prints them on a page it makes), in one field, read with
// the rules.
ReadNumber ReadPrinted(const Handwriting& face, int pixelSize, const std::string& digits,
                       const TracerRules& rules);

// Every page so, on that many threads; the fields in page order. With a cache folder, the
// traces of the same pages (the same choices, pictures and tracing sources) are read from
// the file written there the first time, and only matched with the rules.
std::vector<std::vector<ReadNumber>> ReadPages(const std::vector<PageOfNumbers>& pages,
                                               const TracerRules& rules, int threads,
                                               const std::filesystem::path& cache = {});

// The pages the rule list is made from: the handwritten digits of a training set (those of
// [first, first + count), all when count is 0) as LearningPages writes them, the digits
// of typefaces, in every lean and pen width of the typeface pages (the faces in the digits'
// own width and narrower and wider, the further faces in their own width only), and, as the
// choice says (LearnSizes, LearnPrintedNumbers), handwriting of every size in the cell and
// numbers printed in the upright ones of both (PrintedNumberPages) from 9 to 20 points. Faces
// not installed are named in missing and left out.
std::vector<PageOfNumbers> RulePages(const HandwrittenSet& training, const std::vector<Handwriting>& faces,
                                     const std::vector<Handwriting>& furtherFaces,
                                     std::vector<std::string>* missing, size_t first = 0,
                                     size_t count = 0, const RuleChoice& choice = {});

// The rule list made from those pages: written at every resolution and height, scanned, cut
// and traced by the number reader, and made into rules by MakeRules with the choice given
// (its Threads too). The same inputs give the same list. samples counts the characters the
// rules were made from. With a traces folder, the pages' traces are kept there (ReadPages).
std::vector<std::string> RulesFromDigits(const HandwrittenSet& training,
                                         const std::vector<Handwriting>& faces,
                                         const std::vector<Handwriting>& furtherFaces,
                                         const RuleChoice& choice, std::vector<std::string>* missing,
                                         size_t* samples = nullptr, const std::filesystem::path& traces = {});

// Runs work(i) for i in [0, n) on that many threads.
void InParallel(size_t n, int threads, const std::function<void(size_t)>& work);

// The resolutions and digit heights (cells) every set of pages is written at.
inline constexpr int kDpis[] = {150, 200, 300};
inline constexpr double kHeights[] = {0.8, 0.95, 1.1};

}  // namespace qvr::digits
