// Handwritten digit accuracy: the ten digits written by the test-sheet drawer in typefaces
// the rule list was not made from (digit_samples.h: MeasuredFaces), in every lean, pen
// width, resolution and size, read through the number reader with the rule list. Prints
// the share of digits read right, left blank (no rule matched) and read as another digit,
// by typeface, by resolution, by pen width, by digit and in all, with the commonest
// confusions. A field cut into more or fewer characters than were written counts position
// by position.
//
//   digit_bench [rule file]     (default: engine/recognise/rantai.txt of the sources)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "bench/digit_samples.h"
#include "engine/core/files.h"

using namespace qvr;

namespace {

struct Tally {
  long digits = 0;
  long right = 0;
  long blank = 0;
  long wrong = 0;
  void Add(char truth, char read) {
    ++digits;
    if (read == truth) ++right;
    else if (read == ' ') ++blank;
    else ++wrong;
  }
  void Print(const std::string& name) const {
    if (digits == 0) return;
    const double n = static_cast<double>(digits);
    std::printf("  %-36s %6ld digits  %6.2f %% right  %5.2f %% blank  %5.2f %% wrong\n",
                name.c_str(), digits, 100.0 * right / n, 100.0 * blank / n, 100.0 * wrong / n);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::filesystem::path path = digits::RuleFileArgument(argc, argv);
  TracerRules rules;
  const auto reading = std::chrono::steady_clock::now();
  if (auto lines = ReadLines(path, FileKind::Rules)) rules.Mrule = std::move(*lines);
  const double readSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - reading).count();
  rules.memosimpang = BuiltInJunctionCodes();
  std::printf("Rules: %s (%zu lines, read and split in %.0f ms)\n", path.string().c_str(),
              rules.Mrule.size(), 1e3 * readSeconds);

  auto list = [](const char* what, const std::vector<Handwriting>& faces) {
    std::printf("%s:", what);
    for (const Handwriting& f : faces) std::printf(" %s;", digits::FaceName(f).c_str());
    std::printf("\n");
  };
  list("Rules made from", digits::RuleFaces());
  list("Measured on", digits::MeasuredFaces());
  std::vector<std::string> missing;
  const std::vector<digits::PageOfNumbers> pages =
      digits::PagesOf(digits::MeasuredFaces(), 7000001, &missing);
  for (const std::string& face : missing) std::printf("Not installed, left out: %s\n", face.c_str());

  Tally all;
  std::map<std::string, Tally> byFace;
  std::map<int, Tally> byDpi;
  std::map<double, Tally> byPen;
  std::map<char, Tally> byDigit;
  std::map<std::pair<char, char>, long> confusions;
  long fields = 0, miscut = 0;
  std::vector<std::string> codes;
  for (const digits::PageOfNumbers& page : pages)
    for (const digits::ReadNumber& field : digits::ReadPage(page, rules)) {
      ++fields;
      codes.insert(codes.end(), field.Codes.begin(), field.Codes.end());
      if (field.Codes.size() != field.Truth.size()) ++miscut;
      for (size_t i = 0; i < field.Truth.size(); ++i) {
        const char truth = field.Truth[i];
        const char read = i < field.Read.size() ? field.Read[i] : ' ';
        all.Add(truth, read);
        byFace[digits::FaceName(page.Hand)].Add(truth, read);
        byDpi[page.Dpi].Add(truth, read);
        byPen[page.Hand.Pen].Add(truth, read);
        byDigit[truth].Add(truth, read);
        if (read != truth) ++confusions[{truth, read}];
      }
    }

  std::printf("By typeface:\n");
  for (const auto& [name, t] : byFace) t.Print(name);
  std::printf("By resolution:\n");
  for (const auto& [dpi, t] : byDpi) t.Print(std::to_string(dpi) + " dpi");
  std::printf("By pen width (a pen of that many design pixels run along the outlines):\n");
  for (const auto& [pen, t] : byPen) {
    char name[32];
    std::snprintf(name, sizeof name, "pen %.1f", pen);
    t.Print(name);
  }
  std::printf("By digit written:\n");
  for (const auto& [digit, t] : byDigit) t.Print(std::string(1, digit));
  std::printf("In all:\n");
  all.Print("every measured digit");
  std::printf("Fields cut into more or fewer characters than written: %ld of %ld\n", miscut, fields);
  std::vector<std::pair<long, std::pair<char, char>>> worst;
  for (const auto& [pair, n] : confusions) worst.push_back({n, pair});
  std::sort(worst.rbegin(), worst.rend());
  std::printf("Commonest misreadings:");
  for (size_t i = 0; i < worst.size() && i < 12; ++i)
    std::printf(" %c->%s %ld;", worst[i].second.first,
                worst[i].second.second == ' ' ? "blank" : std::string(1, worst[i].second.second).c_str(),
                worst[i].first);
  std::printf("\n");

  // The rule list is tried once per character written: its share of the reading time.
  const auto start = std::chrono::steady_clock::now();
  constexpr int kPasses = 5;
  size_t matched = 0;
  for (int pass = 0; pass < kPasses; ++pass)
    for (const std::string& code : codes) matched += rules.Mrule.Match(code).empty() ? 0 : 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("Matching a character's trace code against the %zu rules: %.1f microseconds "
              "(%zu of %zu codes matched a rule)\n",
              rules.Mrule.size(), 1e6 * seconds / (kPasses * static_cast<double>(codes.size())),
              matched / kPasses, codes.size());
  return 0;
}
