#include "bench/digit_samples.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <type_traits>

#include "engine/core/files.h"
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

std::vector<Handwriting> BoldFaces() {
  std::vector<Handwriting> faces;
  for (const char* family : {"DejaVu Sans", "Nimbus Sans", "Liberation Mono"}) {
    Handwriting face;
    face.Family = family;
    face.Bold = true;
    faces.push_back(face);
  }
  return faces;
}

std::vector<Handwriting> NumberFaces() {
  std::vector<Handwriting> faces;
  AddFaces(faces, "Liberation Sans", {false});
  faces.push_back(Handwriting{"Liberation Serif"});
  AddFaces(faces, "DejaVu Sans", {false});
  return faces;
}

std::vector<Handwriting> UnseenNumberFaces() {
  std::vector<Handwriting> faces;
  for (const Handwriting& face : MeasuredFaces())
    if (!face.Italic) faces.push_back(face);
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
  for (int i = 1; i < argc && a.Error.empty(); ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      a.Help = true;
    } else if (arg == "--mnist" || arg == "--traces") {
      if (i + 1 == argc) a.Error = arg + " needs a folder: " + arg + " DIR";
      else (arg == "--mnist" ? a.HandwritingFolder : a.TracesFolder) = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      a.Error = "Unknown option " + arg;
    } else {
      a.RuleFile = arg;
    }
  }
  return a;
}

std::optional<int> EndBeforeWork(const DigitToolArguments& args, const char* usage) {
  if (args.Help) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (!args.Error.empty()) {
    std::fprintf(stderr, "%s\n\n%s", args.Error.c_str(), usage);
    return 2;
  }
  return std::nullopt;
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

std::vector<PageOfNumbers> PrintedNumberPages(const std::vector<Handwriting>& faces,
                                              const std::vector<double>& points, unsigned seed,
                                              std::vector<std::string>* missing, int pages) {
  std::vector<PageOfNumbers> out;
  for (const Handwriting& face : faces) {
    if (!FaceInstalled(face)) {
      if (missing) missing->push_back(FaceName(face));
      continue;
    }
    for (const double pt : points)
      for (const int dpi : kDpis)
        for (int n = 0; n < pages; ++n) {
          PageOfNumbers page;
          page.Hand = face;
          page.Points = pt;
          page.DigitHeight = HeightOfPoints(face, pt, kCell);
          page.Dpi = dpi;
          std::mt19937 rng(seed * 7919u + 13);
          for (int f = 0; f < 10; ++f) {
            std::string number;
            for (int d = 0; d < 4; ++d) number += static_cast<char>('0' + rng() % 10);
            page.Numbers.push_back(number);
          }
          Blemish(page, seed);
          page.Writer = (size_t{1} << 40) + seed;
          out.push_back(page);
          ++seed;
        }
  }
  return out;
}

const std::vector<HandVariation>& HandVariations() {
  static const std::vector<HandVariation> ways = {
      {"centred", 0, 0, 0, 0},
      {"off-centre (up to 0.1 cells across, 0.2 up or down)", 0.1, 0.2, 0, 0},
      {"leaning right (slant 0.2)", 0, 0, 0.2, 0},
      {"leaning left (slant -0.15)", 0, 0, -0.15, 0},
      {"broader strokes (+0.6 px a side)", 0, 0, 0, 0.6},
      {"finer strokes (-0.4 px a side)", 0, 0, 0, -0.4},
      {"smaller (0.7 of the height), up to 0.15 cells across, 0.25 up or down", 0.15, 0.25, 0, 0, 0.7},
      {"larger (1.2 of the height)", 0, 0, 0, 0, 1.2},
  };
  return ways;
}

namespace {

// The handwritten digits [first, first + count) in fields of six, ten fields a page, at every
// resolution and height, each page put into its cells as way(page seed) says.
template <class Way>
std::vector<PageOfNumbers> PagesOfHandwriting(const HandwrittenSet& set, size_t first, size_t count,
                                              unsigned seed, Way way) {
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
        page.Variation = way(page.Seed);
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

}  // namespace

std::vector<PageOfNumbers> HandwrittenPages(const HandwrittenSet& set, size_t first, size_t count,
                                            unsigned seed, const HandVariation& variation) {
  return PagesOfHandwriting(set, first, count, seed, [&](unsigned) { return variation; });
}

std::vector<PageOfNumbers> LearningPages(const HandwrittenSet& set, size_t first, size_t count,
                                         unsigned seed, bool sizes) {
  // Each way is taken on half the pages, independently, in an amount drawn up to a little
  // past the benchmark's, so that no rule depends on the drawer's own placement.
  return PagesOfHandwriting(set, first, count, seed, [sizes](unsigned pageSeed) {
    std::mt19937 rng(pageSeed * 2654435761u + 17);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    HandVariation v;
    v.Name = "learning";
    if (u(rng) < 0.5) {
      v.Across = 0.12;
      v.Down = 0.25;
    }
    const double slant = -0.2 + 0.45 * u(rng);
    if (u(rng) < 0.5) v.Slant = slant;
    const double stroke = -0.5 + 1.2 * u(rng);
    if (u(rng) < 0.5) v.Stroke = stroke;
    if (!sizes) return v;
    // Drawn after the others, so that the pages that are not resized are put into their
    // cells as without sizes.
    const double size = 0.62 + 0.7 * u(rng);
    if (u(rng) < 0.5) {
      v.Size = size;
      // A smaller digit has room to stand anywhere in its cell.
      if (size < 0.85 && v.Across > 0) {
        v.Across = 0.17;
        v.Down = 0.3;
      }
    }
    return v;
  });
}

void InParallel(size_t n, int threads, const std::function<void(size_t)>& work) {
  const size_t count = static_cast<size_t>(std::max(1, threads));
  if (count == 1 || n <= 1) {
    for (size_t i = 0; i < n; ++i) work(i);
    return;
  }
  std::vector<std::thread> workers;
  for (size_t t = 0; t < count; ++t)
    workers.emplace_back([&, t] {
      for (size_t i = t; i < n; i += count) work(i);
    });
  for (std::thread& w : workers) w.join();
}

std::vector<size_t> DigitsInBox(const ReadNumber& field, size_t box) {
  std::vector<size_t> held;
  const CharBox& b = field.Boxes[box];
  for (size_t i = 0; i < field.Centres.size(); ++i)
    if (field.Centres[i] >= b.Left && field.Centres[i] < b.Right) held.push_back(i);
  return held;
}

std::string ReadInOwnCells(const ReadNumber& field, std::string_view read) {
  std::string cells(field.Truth.size(), ' ');
  for (size_t b = 0; b < field.Boxes.size() && b < read.size(); ++b) {
    const std::vector<size_t> held = DigitsInBox(field, b);
    for (const size_t i : held)
      if (i < cells.size()) cells[i] = held.size() == 1 || read[b] == ' ' ? read[b] : kSeveral;
  }
  return cells;
}

std::vector<LabelledCode> Samples(const std::vector<PageOfNumbers>& pages,
                                  const std::vector<std::vector<ReadNumber>>& read) {
  std::vector<LabelledCode> codes;
  for (size_t p = 0; p < pages.size(); ++p) {
    const bool printed = pages[p].Inked.empty();
    size_t k = 0;  // the page's digits before this field
    for (const ReadNumber& field : read[p]) {
      for (size_t i = 0; i < field.Codes.size(); ++i) {
        const std::vector<size_t> held = DigitsInBox(field, i);
        const bool whole = held.size() == 1 &&
                           field.Boxes[i].Bottom - field.Boxes[i].Top >= 0.8 * field.DigitHeight;
        // A piece belongs to the digit nearest to it, for who wrote it.
        size_t at = held.empty() ? 0 : held.front();
        if (held.empty())
          for (size_t j = 0; j < field.Centres.size(); ++j)
            if (std::abs(field.Centres[j] - (field.Boxes[i].Left + field.Boxes[i].Right) / 2.0) <
                std::abs(field.Centres[at] - (field.Boxes[i].Left + field.Boxes[i].Right) / 2.0))
              at = j;
        const size_t writer = printed ? pages[p].Writer : pages[p].Writer + k + at;
        codes.push_back(LabelledCode{field.Codes[i], whole ? field.Truth[held.front()] : kNotADigit, 1,
                                     writer, printed});
      }
      k += field.Truth.size();
    }
  }
  return codes;
}

std::vector<PageOfNumbers> RulePages(const HandwrittenSet& training, const std::vector<Handwriting>& faces,
                                     const std::vector<Handwriting>& furtherFaces,
                                     std::vector<std::string>* missing, size_t first, size_t count,
                                     const RuleChoice& choice) {
  std::vector<PageOfNumbers> pages =
      LearningPages(training, first, count == 0 ? training.Pictures.size() : count, 1, choice.LearnSizes);
  // Numbers printed upright in the faces' own strokes, as an office prints them, at the
  // usual sizes and a little beyond.
  std::vector<Handwriting> upright;
  for (const std::vector<Handwriting>* set : {&faces, &furtherFaces})
    for (const Handwriting& face : *set)
      if (!face.Italic) upright.push_back(face);
  if (!choice.LearnPrintedNumbers) upright.clear();
  for (const auto& typeface : {PagesOf(faces, 500001, missing, {0.8, 1.0, 1.25}),
                               PagesOf(furtherFaces, 600001, missing, {1.0}),
                               PrintedNumberPages(upright, {9, 10, 11, 12, 13, 14, 16, 18, 20}, 700001, nullptr, 2)})
    pages.insert(pages.end(), typeface.begin(), typeface.end());
  return pages;
}

std::vector<LabelledCode> PrintedStraightSamples(const std::vector<Handwriting>& faces, unsigned seed) {
  std::vector<LabelledCode> samples;
  for (const Handwriting& face : faces) {
    if (!FaceInstalled(face)) continue;
    for (int size = 24; size <= 48; size += 2) {
      PageOfNumbers page;
      page.Hand = face;
      page.Numbers = {"0123456789"};
      page.Writer = (size_t{1} << 40) + seed++;
      const std::vector<LabelledCode> read =
          Samples({page}, {{ReadPrinted(face, size, page.Numbers.front(), TracerRules())}});
      samples.insert(samples.end(), read.begin(), read.end());
    }
  }
  return samples;
}

std::vector<std::string> RulesFromDigits(const HandwrittenSet& training,
                                         const std::vector<Handwriting>& faces,
                                         const std::vector<Handwriting>& furtherFaces,
                                         const RuleChoice& choice, std::vector<std::string>* missing,
                                         size_t* samples, const std::filesystem::path& traces) {
  const std::vector<PageOfNumbers> pages = RulePages(training, faces, furtherFaces, missing, 0, 0, choice);
  std::vector<LabelledCode> codes = Samples(pages, ReadPages(pages, TracerRules(), choice.Threads, traces));
  // Digits as a program prints them on a page it makes, beside the scanned ones: their shapes
  // count against a handwriting rule that would read them as another digit.
  std::vector<Handwriting> printed = faces;
  printed.insert(printed.end(), furtherFaces.begin(), furtherFaces.end());
  const std::vector<LabelledCode> straight = PrintedStraightSamples(printed, 900001);
  codes.insert(codes.end(), straight.begin(), straight.end());
  if (samples) *samples = codes.size();
  if (!choice.PrintedFirst || choice.PrintedMarginal < 0 || choice.JudgeWriters == 0 ||
      choice.JudgeWriters >= training.Pictures.size())
    return MakeRules(codes, choice);

  // The typeface rules are judged by what they change in the handwriting of the last
  // JudgeWriters writers, written in every way digit_bench writes, as read by the
  // handwriting rules made without those writers: writers the rules never saw, as a pupil's
  // hand is. The list then puts them ahead of the handwriting rules made from every writer.
  RuleChoice handwritingOnly = choice;
  handwritingOnly.PrintedFirst = false;
  const size_t judged = training.Pictures.size() - choice.JudgeWriters;
  std::vector<LabelledCode> withoutJudges, judging;
  for (const LabelledCode& c : codes) {
    if (c.Printed || c.Writer < judged) withoutJudges.push_back(c);
    if (c.Printed) judging.push_back(c);
  }
  const RuleList behind(MakeRules(withoutJudges, handwritingOnly));
  // Numbers printed onto the sheets teach the typeface rules, whether or not the
  // handwriting rules learn from them.
  if (!choice.LearnPrintedNumbers) {
    RuleChoice printed = choice;
    printed.LearnPrintedNumbers = true;
    std::vector<PageOfNumbers> numbers = RulePages(training, faces, furtherFaces, missing, 0, 1, printed);
    numbers.erase(std::remove_if(numbers.begin(), numbers.end(), [](const PageOfNumbers& p) { return p.Points <= 0; }),
                  numbers.end());
    const std::vector<LabelledCode> read = Samples(numbers, ReadPages(numbers, TracerRules(), choice.Threads, traces));
    judging.insert(judging.end(), read.begin(), read.end());
  }
  for (const HandVariation& way : HandVariations()) {
    const std::vector<PageOfNumbers> hand = HandwrittenPages(training, judged, choice.JudgeWriters, 8000001, way);
    const std::vector<LabelledCode> read = Samples(hand, ReadPages(hand, TracerRules(), choice.Threads, traces));
    judging.insert(judging.end(), read.begin(), read.end());
  }
  std::vector<std::string> rules = PrintedRules(judging, choice, &behind);
  const std::vector<std::string> handwriting = MakeRules(codes, handwritingOnly);
  rules.insert(rules.end(), handwriting.begin(), handwriting.end());
  return rules;
}

ReadNumber ReadPrinted(const Handwriting& face, int pixelSize, const std::string& digits,
                       const TracerRules& rules) {
  const int pitch = pixelSize * 3 / 2;
  QImage image(pitch * static_cast<int>(digits.size() + 2), pixelSize * 3, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font(QString::fromStdString(face.Family));
  font.setBold(face.Bold);
  font.setItalic(face.Italic);
  font.setPixelSize(pixelSize);
  font.setStyleStrategy(QFont::NoAntialias);
  ReadNumber r;
  r.Truth = digits;
  r.DigitHeight = pixelSize * 0.7;
  {
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics metrics(font);
    for (size_t i = 0; i < digits.size(); ++i) {
      const QString d = QChar(digits[i]);
      const int x = pitch * static_cast<int>(i + 1);
      p.drawText(x, pixelSize * 2, d);
      r.Centres.push_back(x + metrics.horizontalAdvance(d) / 2.0);
    }
  }
  DarkPixelArray page(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) page.Set(x, y, qGray(image.pixel(x, y)) < 128);
  DarkPixelArray num = page;
  HandwritingReader reader(num, page, rules);
  r.Read = std::string(digits.size(), ' ');
  reader.ReadHandwrittenNumber(pitch / 2, pixelSize / 2, image.width() - pitch / 2, pixelSize * 5 / 2, r.Read);
  r.Codes = reader.Codes;
  r.Boxes = reader.CharBoxes;
  return r;
}

namespace {

// FNV-1a, 64 bits: the name of a set of pages' traces in the cache.
struct Fingerprint {
  uint64_t value = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
  void Add(std::string_view text) {
    Add(text.data(), text.size());
    Add(static_cast<uint64_t>(text.size()));
  }
  template <class T>
  void Add(T v) requires std::is_arithmetic_v<T> {
    Add(&v, sizeof v);
  }
};

// What the traces of the pages depend on: every choice of every page, the pictures of
// handwriting, and the sources that write, scan, cut and trace them (a change there makes
// new traces).
std::string TracesName(const std::vector<PageOfNumbers>& pages) {
  Fingerprint f;
  for (const char* source : {"engine/recognise/handwriting.cpp", "testsupport/sheet_drawer.cpp",
                             "bench/digit_samples.cpp"})
    f.Add(ReadFileBytes(std::filesystem::path(QVR_SOURCE_DIR) / source, FileKind::Settings).value_or(std::string()));
  f.Add(std::string_view(qVersion()));
  for (const PageOfNumbers& p : pages) {
    const Handwriting& h = p.Hand;
    f.Add(h.Family);
    for (const double v : {h.Slant, h.Height, h.Width, h.Pen, p.Variation.Across, p.Variation.Down,
                           p.Variation.Slant, p.Variation.Stroke, p.Variation.Size, p.DigitHeight,
                           p.AngleDegrees, p.Noise, p.Points})
      f.Add(v);
    for (const int v : {int(h.Bold), int(h.Italic), p.Dpi, p.BlurRadius, p.Spots}) f.Add(v);
    f.Add(p.Seed);
    f.Add(p.Writer);
    for (const std::string& n : p.Numbers) f.Add(n);
    for (const std::vector<InkedCharacter>& field : p.Inked)
      for (const InkedCharacter& c : field) {
        f.Add(c.Width);
        f.Add(c.Height);
        f.Add(c.Ink.data(), c.Ink.size());
      }
  }
  char name[40];
  std::snprintf(name, sizeof name, "traces-%016llx.txt", static_cast<unsigned long long>(f.value));
  return name;
}

// One line a field: its digits, the height they were written at, then each character's code
// and box, then the middles of the written digits.
void WriteTraces(const std::filesystem::path& file, const std::vector<std::vector<ReadNumber>>& read) {
  std::string text;
  char number[64];
  for (const std::vector<ReadNumber>& page : read) {
    text += "page " + std::to_string(page.size()) + "\n";
    for (const ReadNumber& f : page) {
      std::snprintf(number, sizeof number, " %.17g %zu %zu", f.DigitHeight, f.Codes.size(), f.Centres.size());
      text += "[" + f.Truth + "]" + number;
      for (size_t i = 0; i < f.Codes.size(); ++i) {
        const CharBox& b = f.Boxes[i];
        std::snprintf(number, sizeof number, " %d %d %d %d", b.Left, b.Top, b.Right, b.Bottom);
        text += " " + f.Codes[i] + number;
      }
      for (const double c : f.Centres) {
        std::snprintf(number, sizeof number, " %.17g", c);
        text += number;
      }
      text += "\n";
    }
  }
  WriteFileAtomic(file, text, DiskSync::Later);
}

// The traces written by WriteTraces, read with the rules; nothing when the file is not there
// or not whole.
std::optional<std::vector<std::vector<ReadNumber>>> ReadTraces(const std::filesystem::path& file,
                                                               size_t pages, const TracerRules& rules) {
  const std::optional<std::string> text = ReadFileBytes(file, FileKind::Image);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::vector<std::vector<ReadNumber>> read(pages);
  for (std::vector<ReadNumber>& page : read) {
    std::string word;
    size_t fields = 0;
    if (!(in >> word >> fields) || word != "page") return std::nullopt;
    page.resize(fields);
    for (ReadNumber& f : page) {
      size_t codes = 0, centres = 0;
      in >> std::ws;
      if (in.get() != '[' || !std::getline(in, f.Truth, ']') || !(in >> f.DigitHeight >> codes >> centres))
        return std::nullopt;
      f.Codes.resize(codes);
      f.Boxes.resize(codes);
      for (size_t i = 0; i < codes; ++i) {
        CharBox& b = f.Boxes[i];
        if (!(in >> f.Codes[i] >> b.Left >> b.Top >> b.Right >> b.Bottom)) return std::nullopt;
      }
      f.Centres.resize(centres);
      for (double& c : f.Centres)
        if (!(in >> c)) return std::nullopt;
      // As the reader reads: a field without characters keeps its blanks.
      f.Read = codes == 0 ? std::string(f.Truth.size(), ' ') : std::string();
      for (const std::string& code : f.Codes) f.Read += (rules.Mrule.Match(code) + " ")[0];
    }
  }
  std::string rest;
  if (in >> rest) return std::nullopt;
  return read;
}

}  // namespace

std::vector<std::vector<ReadNumber>> ReadPages(const std::vector<PageOfNumbers>& pages,
                                               const TracerRules& rules, int threads,
                                               const std::filesystem::path& cache) {
  std::filesystem::path file;
  if (!cache.empty()) {
    file = cache / TracesName(pages);
    if (auto read = ReadTraces(file, pages.size(), rules)) return std::move(*read);
  }
  std::vector<std::vector<ReadNumber>> read(pages.size());
  InParallel(pages.size(), threads, [&](size_t i) { read[i] = ReadPage(pages[i], rules); });
  if (!file.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    WriteTraces(file, read);
  }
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
  // Where each written digit's middle lies, from the middle of its column, template pixels.
  std::vector<std::vector<QPointF>> shifts(page.Numbers.size());
  std::mt19937 rng(page.Seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (size_t i = 0; i < page.Numbers.size(); ++i) {
    InkedHand ink;
    ink.Height = page.DigitHeight * page.Variation.Size;
    ink.Slant = page.Variation.Slant;
    ink.Stroke = page.Variation.Stroke;
    for (size_t k = 0; k < page.Numbers[i].size(); ++k) {
      QPointF shift;
      if (i < page.Inked.size() && (page.Variation.Across > 0 || page.Variation.Down > 0)) {
        const double across = page.Variation.Across * u(rng);
        shift = QPointF(across, page.Variation.Down * u(rng));
      }
      ink.Shifts.push_back(shift);
      shifts[i].push_back(shift * kCell);
    }
    if (i < page.Inked.size()) marks.Write(firstCell(i), kCell, page.Inked[i], ink);
    else marks.Write(firstCell(i), kCell, page.Numbers[i], hand);
  }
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
    r.DigitHeight = (i < page.Inked.size() ? page.Variation.Size : 1.0) * page.DigitHeight * kCell * sheet.Scale;
    // Digit k is written about the middle of column k, which lies k + 1 cells right of the
    // first cell's centre and a quarter cell below it.
    for (size_t k = 0; k < r.Truth.size(); ++k) {
      const QPointF middle = firstCell(i) + QPointF((static_cast<double>(k) + 1.0) * kCell, kCell / 4.0) +
                             shifts[i][k];
      r.Centres.push_back(sheet.TemplateToImage(middle.x(), middle.y()).x());
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qvr::digits
