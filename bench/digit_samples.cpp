#include "bench/digit_samples.h"

#include <QFont>
#include <QFontDatabase>
#include <algorithm>
#include <initializer_list>
#include <cstdlib>
#include <random>
#include <thread>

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

// The scanning blemishes of a page, varied by its seed: a small turn, blur, noise, specks.
void Blemish(PageOfNumbers& page, unsigned seed) {
  page.Seed = seed;
  page.AngleDegrees = static_cast<double>(seed % 5) * 0.5 - 1.0;
  page.BlurRadius = seed % 3 == 0 ? 1 : 0;
  page.Noise = seed % 4 == 1 ? 0.002 : 0.0;
  page.Spots = seed % 2 == 0 ? 20 : 0;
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

DigitToolArguments ReadDigitToolArguments(int argc, char** argv) {
  DigitToolArguments a;
  a.RuleFile = std::filesystem::path(QVR_SOURCE_DIR) / "engine" / "recognise" / "rantai.txt";
  if (const char* env = std::getenv("QVR_MNIST")) a.HandwritingFolder = env;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mnist" && i + 1 < argc) a.HandwritingFolder = argv[++i];
    else a.RuleFile = arg;
  }
  return a;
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
          for (const int dpi : kDpis)
            for (const double height : kHeights) {
              PageOfNumbers page;
              page.Hand = face;
              page.Hand.Slant = lean;
              page.Hand.Width = width;
              page.Hand.Pen = pen;
              page.DigitHeight = height;
              page.Dpi = dpi;
              page.Numbers = {ShuffledDigits(seed), ShuffledDigits(seed + 1000003)};
              Blemish(page, seed);
              // A typeface is no person: each of its pages (a lean, pen, width, resolution
              // and size) counts as a writer of its own, numbered apart from any picture of
              // handwriting.
              page.Writer = (size_t{1} << 40) + seed;
              pages.push_back(page);
              ++seed;
            }
  }
  return pages;
}

std::vector<PageOfNumbers> HandwrittenPages(const HandwrittenSet& set, size_t first, size_t count,
                                            unsigned seed) {
  constexpr size_t kDigits = 6, kFields = 10;
  const size_t end = std::min(set.Pictures.size(), first + count);
  std::vector<PageOfNumbers> pages;
  for (const int dpi : kDpis)
    for (const double height : kHeights)
      for (size_t at = first; at < end;) {
        PageOfNumbers page;
        page.Dpi = dpi;
        page.DigitHeight = height;
        Blemish(page, seed++);
        page.Writer = at;
        for (size_t f = 0; f < kFields && at < end; ++f) {
          const size_t n = std::min(kDigits, end - at);
          page.Numbers.push_back(set.Digits.substr(at, n));
          page.Inked.emplace_back(set.Pictures.begin() + static_cast<std::ptrdiff_t>(at),
                                  set.Pictures.begin() + static_cast<std::ptrdiff_t>(at + n));
          at += n;
        }
        pages.push_back(std::move(page));
      }
  return pages;
}

void InParallel(size_t n, int threads, const std::function<void(size_t)>& work) {
  std::vector<std::thread> workers;
  const size_t count = static_cast<size_t>(std::max(1, threads));
  for (size_t t = 0; t < count; ++t)
    workers.emplace_back([&, t] {
      for (size_t i = t; i < n; i += count) work(i);
    });
  for (std::thread& w : workers) w.join();
}

std::vector<LabelledCode> CutWhole(const std::vector<PageOfNumbers>& pages,
                                   const std::vector<std::vector<ReadNumber>>& read) {
  std::vector<LabelledCode> codes;
  for (size_t p = 0; p < pages.size(); ++p) {
    size_t k = 0;  // the page's digits before this field
    for (const ReadNumber& field : read[p]) {
      const size_t first = k;
      k += field.Truth.size();
      if (field.Codes.size() != field.Truth.size()) continue;
      for (size_t i = 0; i < field.Codes.size(); ++i)
        if (field.Boxes[i].Bottom - field.Boxes[i].Top >= 0.8 * field.DigitHeight) {
          const bool printed = pages[p].Inked.empty();
          const size_t writer = printed ? pages[p].Writer : pages[p].Writer + first + i;
          codes.push_back(LabelledCode{field.Codes[i], field.Truth[i], 1, writer, printed});
        }
    }
  }
  return codes;
}

std::vector<std::string> RulesFromDigits(const HandwrittenSet& training,
                                         const std::vector<Handwriting>& faces,
                                         const std::vector<Handwriting>& furtherFaces, int threads,
                                         std::vector<std::string>* missing, size_t* samples) {
  std::vector<PageOfNumbers> pages = HandwrittenPages(training, 0, training.Pictures.size(), 1);
  for (const auto& typeface : {PagesOf(faces, 500001, missing, {0.8, 1.0, 1.25}),
                               PagesOf(furtherFaces, 600001, missing, {1.0})})
    pages.insert(pages.end(), typeface.begin(), typeface.end());
  const std::vector<LabelledCode> codes = CutWhole(pages, ReadPages(pages, TracerRules(), threads));
  if (samples) *samples = codes.size();
  RuleChoice choice;
  choice.Threads = threads;
  return MakeRules(codes, choice);
}

std::vector<std::vector<ReadNumber>> ReadPages(const std::vector<PageOfNumbers>& pages,
                                               const TracerRules& rules, int threads) {
  std::vector<std::vector<ReadNumber>> read(pages.size());
  InParallel(pages.size(), threads, [&](size_t i) { read[i] = ReadPage(pages[i], rules); });
  return read;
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
    if (i < page.Inked.size()) marks.Write(firstCell(i), kCell, page.Inked[i], page.DigitHeight);
    else marks.Write(firstCell(i), kCell, page.Numbers[i], hand);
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
