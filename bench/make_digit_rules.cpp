// Makes the handwriting rule list the program ships (engine/recognise/rantai.txt) from the
// project's own traced digits: the ten digits written by the test-sheet drawer in the rule
// faces (digit_samples.h) in every lean, pen width, resolution and size, and drawn narrower
// and wider than the face (hands differ in width too), cut and traced by the number reader,
// and made into rules (digit_rule_learner.h); of those, the rules that some digit of the rule
// faces or of other typefaces (the check faces) reads first are kept.
//
//   make_digit_rules [rule file]     (default: engine/recognise/rantai.txt of the sources)
//
// The same fonts give the same list. Needs the fonts of scripts/deps.sh; a missing face
// stops it, since the list would then differ from the shipped one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "bench/digit_rule_learner.h"
#include "bench/digit_samples.h"

using namespace qvr;

namespace {

// The characters of the pages as the reader traced them, with their digits. Characters the
// reader cut wrongly (a field with more or fewer characters than digits, or a character much
// lower than the digit was written, a piece of it) teach nothing and are left out.
std::vector<digits::LabelledCode> CutWhole(const std::vector<digits::PageOfNumbers>& pages,
                                           const char* what) {
  const TracerRules none;
  std::vector<digits::LabelledCode> codes;
  int written = 0;
  for (const digits::PageOfNumbers& page : pages)
    for (const digits::ReadNumber& field : digits::ReadPage(page, none)) {
      written += static_cast<int>(field.Truth.size());
      if (field.Codes.size() != field.Truth.size()) continue;
      for (size_t i = 0; i < field.Codes.size(); ++i)
        if (field.Boxes[i].Bottom - field.Boxes[i].Top >= 0.8 * field.DigitHeight)
          codes.push_back(digits::LabelledCode{field.Codes[i], field.Truth[i], 1});
    }
  std::printf("%s: %zu pages, %d digits written, %zu cut whole\n", what, pages.size(), written,
              codes.size());
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::filesystem::path out = digits::RuleFileArgument(argc, argv);
  const auto start = std::chrono::steady_clock::now();

  std::vector<std::string> missing;
  const std::vector<digits::PageOfNumbers> pages = digits::PagesOf(digits::RuleFaces(), 1, &missing, {0.8, 1.0, 1.25});

  const std::vector<digits::PageOfNumbers> checkPages =
      digits::PagesOf(digits::CheckFaces(), 500001, &missing, {0.8, 1.0, 1.25});
  for (const std::string& face : missing) std::fprintf(stderr, "Not installed: %s\n", face.c_str());
  if (!missing.empty()) return 1;

  const std::vector<digits::LabelledCode> codes = CutWhole(pages, "rule faces");
  const std::vector<digits::LabelledCode> checkCodes = CutWhole(checkPages, "check faces");

  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::vector<std::string> made = digits::ShapeRules(codes, digits::kRunShares);
  std::vector<digits::LabelledCode> samples = codes;
  samples.insert(samples.end(), checkCodes.begin(), checkCodes.end());
  const std::vector<std::string> rules = digits::RulesReached(made, samples, threads);
  std::printf("%zu rules made, %zu reached by the digits of the rule and check faces\n", made.size(),
              rules.size());

  std::ofstream file(out, std::ios::binary);
  for (const std::string& line : rules) file << line << "\r\n";
  file.close();
  if (!file) {
    std::fprintf(stderr, "Cannot write %s\n", out.string().c_str());
    return 1;
  }

  // Read back through the reader's own matcher.
  const RuleList list(rules);
  auto readRight = [&](const std::vector<digits::LabelledCode>& some, const char* what) {
    int right = 0;
    for (const digits::LabelledCode& c : some) {
      const std::string result = list.Match(c.Code);
      if (!result.empty() && result[0] == c.Digit) ++right;
    }
    std::printf("the digits of the %s read right: %d of %zu (%.2f %%)\n", what, right,
                some.size(), 100.0 * right / static_cast<double>(some.size()));
  };
  std::printf("%zu rules written to %s\n", rules.size(), out.string().c_str());
  readRight(codes, "rule faces");
  readRight(checkCodes, "check faces");
  std::printf("%.0f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
