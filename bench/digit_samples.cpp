#include "bench/digit_samples.h"

#include <QFont>
#include <QFontDatabase>
#include <algorithm>
#include <initializer_list>
#include <random>

#include "engine/core/numbers.h"

namespace qvr::digits {

namespace {

constexpr int kCell = 16;        // template pixels, as the designer's default grid
constexpr int kFieldPitch = 48;  // template pixels from one field to the next, downwards

// The faces of a family: regular and bold, in each of the slants given (false upright, true
// italic).
void AddFaces(std::vector<Handwriting>& faces, const std::string& family,
              std::initializer_list<bool> italics) {
  for (const bool italic : italics)
    for (const bool bold : {false, true}) {
      Handwriting face;
      face.Family = family;
      face.Bold = bold;
      face.Italic = italic;
      faces.push_back(face);
    }
}

std::string ShuffledDigits(unsigned seed) {
  std::string d = "0123456789";
  std::mt19937 rng(seed);
  std::shuffle(d.begin(), d.end(), rng);
  return d;
}

}  // namespace

// DejaVu's slanted faces come with fonts-dejavu-extra, not with fonts-dejavu-core; the rules
// are made from its upright ones, and checked against its slanted ones.
std::vector<Handwriting> RuleFaces() {
  std::vector<Handwriting> faces;
  AddFaces(faces, "Liberation Sans", {false, true});
  AddFaces(faces, "Liberation Serif", {false, true});
  AddFaces(faces, "DejaVu Sans", {false});
  AddFaces(faces, "DejaVu Sans Mono", {false});
  return faces;
}

// The slanted DejaVu faces come with fonts-dejavu-extra, the URW ones with fonts-urw-base35.
std::vector<Handwriting> CheckFaces() {
  std::vector<Handwriting> faces;
  for (const char* family :
       {"Nimbus Sans", "Nimbus Roman", "Nimbus Mono PS", "C059", "P052", "URW Bookman", "URW Gothic"})
    AddFaces(faces, family, {false, true});
  for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono"}) AddFaces(faces, family, {true});
  return faces;
}

std::vector<Handwriting> MeasuredFaces() {
  std::vector<Handwriting> faces;
  AddFaces(faces, "Liberation Mono", {false, true});
  AddFaces(faces, "Liberation Sans Narrow", {false, true});
  AddFaces(faces, "DejaVu Serif", {false});
  return faces;
}

std::filesystem::path RuleFileArgument(int argc, char** argv) {
  return argc > 1 ? std::filesystem::path(argv[1])
                  : std::filesystem::path(QVR_SOURCE_DIR) / "engine" / "recognise" / "rantai.txt";
}

std::string FaceName(const Handwriting& face) {
  return face.Family + (face.Bold ? " bold" : "") + (face.Italic ? " italic" : "");
}

bool FaceInstalled(const Handwriting& face) {
  const QString family = QString::fromStdString(face.Family);
  // Faces are told apart by weight and slant, whatever a family calls them ("Book",
  // "Oblique"); a family may be listed once per foundry ("Name [foundry]").
  for (const QString& name : QFontDatabase::families()) {
    if (name != family && !name.startsWith(family + " [")) continue;
    for (const QString& style : QFontDatabase::styles(name)) {
      const QFont f = QFontDatabase::font(name, style, 12);
      const bool bold = f.weight() >= QFont::DemiBold;
      const bool italic = f.style() != QFont::StyleNormal;
      const bool usual = !style.contains("Condensed", Qt::CaseInsensitive) &&
                         f.weight() > QFont::ExtraLight;
      if (bold == face.Bold && italic == face.Italic && usual) return true;
    }
  }
  return false;
}

std::vector<PageOfNumbers> PagesOf(const std::vector<Handwriting>& faces, unsigned seed,
                                   std::vector<std::string>* missing,
                                   const std::vector<double>& widths) {
  std::vector<PageOfNumbers> pages;
  for (const Handwriting& face : faces) {
    if (!FaceInstalled(face)) {
      if (missing) missing->push_back(FaceName(face));
      continue;
    }
    for (const double lean : {-0.1, 0.0, 0.1, 0.2})
      for (const double width : widths)
        for (const double pen : {0.8, 1.4})
          for (const int dpi : {150, 200, 300})
            for (const double height : {0.8, 0.95, 1.1}) {
              PageOfNumbers page;
              page.Hand = face;
              page.Hand.Slant = lean;
              page.Hand.Width = width;
              page.Hand.Pen = pen;
              page.DigitHeight = height;
              page.Dpi = dpi;
              page.Seed = seed;
              page.Numbers = {ShuffledDigits(seed), ShuffledDigits(seed + 1000003)};
              page.AngleDegrees = static_cast<double>(seed % 5) * 0.5 - 1.0;
              page.BlurRadius = seed % 3 == 0 ? 1 : 0;
              page.Noise = seed % 4 == 1 ? 0.002 : 0.0;
              page.Spots = seed % 2 == 0 ? 20 : 0;
              pages.push_back(page);
              ++seed;
            }
  }
  return pages;
}

std::vector<ReadNumber> ReadPage(const PageOfNumbers& page, const TracerRules& rules) {
  size_t columns = 1;
  for (const std::string& n : page.Numbers) columns = std::max(columns, n.size());
  SheetLayout layout;
  layout.CellWidth = kCell;
  layout.Frame = false;
  layout.Footer = false;
  layout.FormWidth = static_cast<int>(columns + 4) * kCell;
  layout.FormHeight = static_cast<int>(page.Numbers.size() + 1) * kFieldPitch;
  SheetMarks marks;
  Handwriting hand = page.Hand;
  hand.Height = page.DigitHeight;
  auto firstCell = [](size_t field) {
    return QPointF(kCell, kFieldPitch / 2 + static_cast<double>(field) * kFieldPitch);
  };
  for (size_t i = 0; i < page.Numbers.size(); ++i)
    marks.Write(firstCell(i), kCell, page.Numbers[i], hand);
  ScanEffects scan;
  scan.Dpi = page.Dpi;
  scan.AngleDegrees = page.AngleDegrees;
  scan.BlurRadius = page.BlurRadius;
  scan.Noise = page.Noise;
  scan.Spots = page.Spots;
  scan.Seed = page.Seed;
  const DrawnSheet sheet = DrawTestSheet(layout, marks, scan);
  const DarkPixelArray bits = PageBitsOf(sheet);
  DarkPixelArray num = bits;

  std::vector<ReadNumber> out;
  for (size_t i = 0; i < page.Numbers.size(); ++i) {
    const QPointF at = sheet.TemplateToImage(firstCell(i).x(), firstCell(i).y());
    const NumberFieldBox box =
        NumberFieldBoxAt(Point{RoundHalfEven(at.x()), RoundHalfEven(at.y())}, kCell, sheet.Scale,
                         sheet.Scale, static_cast<int>(page.Numbers[i].size()), 1);
    HandwritingReader reader(num, bits, rules);
    ReadNumber r;
    r.Truth = page.Numbers[i];
    r.Read = std::string(r.Truth.size(), ' ');
    reader.ReadHandwrittenNumber(box.Left, box.Top, box.Right, box.Bottom, r.Read);
    r.Codes = reader.Codes;
    r.Boxes = reader.CharBoxes;
    r.DigitHeight = page.DigitHeight * kCell * sheet.Scale;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qvr::digits
