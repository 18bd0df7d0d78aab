/*
 * Turns a grid of questionnaire answers into report tables for three layouts: per-statement answer
 * counts and percentages with totals, means and verdict words; per-group statement means; or
 * counts alone. Each analysis first builds its grid with the statement numbers and texts. It then
 * reads every answer cell through ReadAnswer and stops at the first cell that is not a whole
 * number, leaving the rows already written in place. QuestionnaireSummary also counts grade-point
 * band codes from a second, raw-data grid.
 */
#include "results/analysis/questionnaires.h"

#include <algorithm>
#include <array>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// The fifteen built-in statements of pattern 1. kPattern2 holds the twenty-five of pattern 2 and
// kPattern3 the twenty-one of pattern 3, matching the kStatements count each analysis uses.
const std::vector<std::string> kPattern1 = {
    "Kehadiran sesuai hari", "Kehadiran tepat waktu", "Kehadiran sesuai SKS", "Kesiapan",
    "Penguasaan teori", "Penerapan teori", "Materi jelas", "Materi disertai diskusi",
    "Tugas dan latihan", "Semangat", "Kritik dan masukan", "Inspirasi", "Relevansi",
    "Umpan balik", "Keberhasilan kuliah"};

const std::vector<std::string> kPattern2 = {
    "Guru masuk di kelas tepat waktu",
    "Guru memperhatikan kehadiran siswa",
    "Bahasa yang digunakan jelas, santun dan dimengerti",
    "Materi/bahan pelajaran yang diberikan Guru sistematis",
    "Guru menguasai kelas dengan baik",
    "Guru mengembalikan tugas/latihan yang telah diperiksa",
    "Guru memberikan nilai hasil ujian/angka dengan obyektif",
    "Guru menguasai bahan pelajaran",
    "Guru menggunakan media/alat peraga",
    "Guru menggunakan buku pegangan untuk mengajar",
    "Guru terlihat mempunyai persiapan yang baik",
    "Guru memberikan pelajaran dengan semangat",
    "Guru membangkitkan minat belajar siswa",
    "Guru memberikan kesempatan siswa untuk bertanya",
    "Guru mengajar dengan metode yang bervariasi",
    "Guru menyampaikan pelajaran dalam Bahasa Inggris",
    "Guru mengakhiri pelajaran tepat waktu",
    "Guru peka terhadap kebutuhan siswa",
    "Guru memimpin diskusi dengan baik",
    "Guru mengajar disertai contoh kehidupan sehari-hari",
    "Guru memberikan respon dari pertanyaan siswa",
    "Materi tes/tugas sesuai dengan yang dipelajari",
    "Guru menyimpulkan pelajaran di akhir materi belajar",
    "Target/sasaran/tujuan materi pembelajaran tercapai",
    "Guru menjelaskan tujuan belajar dengan jelas"};

const std::vector<std::string> kPattern3 = {
    "Kejelasan tujuan perkuliahan",
    "Ketersediaan silabus, SAP dan bahan rujukan yang relevan",
    "Kemampuan dosen menerangkan materi secara jelas",
    "Kemampuan dosen menyajikan materi secara menarik",
    "Kualitas materi perkuliahan yang diberikan",
    "Keseluruhan pengasuhan perkuliahan",
    "Sikap dosen terhadap mahasiswa",
    "Apakah dosen responsif dan mau menjawab pertanyaan?",
    "Efektivitas tugas, tutorial, asistensi dan tes sebagai upaya meningkatkan pembelajaran",
    "Kualitas umpan balik dosen atas tugas mahasiswa yang dinilai (kecepatan, kegunaan)",
    "Kecepatan penyajian bahan perkuliahan",
    "Kualitas suara dosen dalam menyajikan materi perkuliahan",
    "Pemahaman mahasiswa atas materi yang disajikan",
    "Kehadiran dosen di kelas",
    "Dosen memulai dan mengakhiri pembelajaran tepat waktu",
    "Dosen mendorong mahasiswa untuk aktif dalam KBM",
    "Sejauhmana menurut anda ketercapaian tujuan pembelajaran",
    "Efektivitas pembelajaran secara keseluruhan",
    "Kualitas keseluruhan materi perkuliahan",
    "Kualitas penggunaan infrastruktur pendukung (WEKnet, Perpustakaan, Laboratorium, Bengkel "
    "Kerja, Peralatan Audiovisual, Balai Bahasa, Sarana Olah Raga, dll)",
    "Kesediaan dosen memberikan bimbingan di luar perkuliahan"};

// Returns an empty text for an index outside the list, so a Quest_dik.txt with fewer lines than
// the pattern's statements leaves the remaining statement texts blank instead of reading past the
// end.
std::string Text(const std::vector<std::string>& texts, int i) {
  return i >= 0 && static_cast<size_t>(i) < texts.size() ? texts[static_cast<size_t>(i)] : std::string();
}

// The whole number of an answer cell (empty or blank: 0); false when it is none.
bool ReadAnswer(const std::string& cell, bool starIsZero, int& value, std::string* error, int row, int col) {
  std::string t = Trim(cell);
  // After Trim, an empty cell becomes 0, and "*" does too only when starIsZero is set (pattern 2).
  if (t.empty() || (starIsZero && t == "*")) t = "0";
  if (TryParseInt(t, value)) return true;
  // The message quotes the cell as it was, untrimmed, with the grid row r as passed (fixed rows
  // included) and the statement counted from 1.
  if (error)
    *error = "'" + cell + "' is not a valid integer value (row " + std::to_string(row) + ", statement " +
             std::to_string(col + 1) + ")";
  return false;
}

std::string Percent(int count, int respondents) {
  // No respondents gives an empty percentage rather than a division by zero; 3 of 8 respondents
  // gives 37.5 before formatting with #0.00.
  if (respondents <= 0) return {};
  return FormatFloat("#0.00", count * 100.0 / respondents);
}

// Counts and percentages of the answers 0 to 4 of each statement into columns 2 to 11.
// Returns false on an answer that is not a whole number; counts[s][v] for v = 0..5.
bool TallyStatements(const StringGrid& answers, int statements, StringGrid& analis,
                     std::vector<std::array<int, 6>>& counts, std::string* error) {
  // Every body row is a respondent whatever it holds, so the percentages are shares of all rows.
  const int respondents = answers.RowCount() - answers.FixedRows();
  counts.assign(static_cast<size_t>(statements), {});
  for (int s = 0; s < statements; ++s) {
    auto& c = counts[static_cast<size_t>(s)];
    for (int r = answers.FixedRows(); r < answers.RowCount(); ++r) {
      int v = 0;
      // A statement beyond the grid's last column reads as an empty cell, that is answer 0 for
      // every respondent.
      if (!ReadAnswer(s < answers.ColCount() ? answers.Cell(s, r) : std::string(), false, v, error, r, s))
        return false;
      // Whole numbers outside 0..5 are accepted but counted nowhere, yet such a row still weighs
      // in the percentages' divisor; 5 is counted in c[5] but never written to the grid.
      if (v >= 0 && v <= 5) ++c[static_cast<size_t>(v)];
    }
    // Answer v fills the column pair 2 + 2v (count) and 3 + 2v (percentage): 0 goes to columns 2
    // and 3, 4 to columns 10 and 11; statement s is row s + 1 under the heading.
    for (int v = 0; v <= 4; ++v) {
      analis.SetCell(2 + 2 * v, s + 1, std::to_string(c[static_cast<size_t>(v)]));
      analis.SetCell(3 + 2 * v, s + 1, Percent(c[static_cast<size_t>(v)], respondents));
    }
  }
  return true;
}

void StartStatementGrid(StringGrid& analis, int cols, int rows, const std::string& heading,
                        const std::vector<std::string>& texts, int statements) {
  analis.SetSize(cols, rows);
  // Cleared after sizing so nothing from an earlier run stays in cells the new run leaves empty.
  analis.ClearCells();
  analis.SetRowText(0, heading);
  for (int s = 0; s < statements; ++s) {
    analis.SetCell(0, s + 1, std::to_string(s + 1));
    analis.SetCell(1, s + 1, Text(texts, s));
  }
  analis.SetFixedRows(1);
}

}  // namespace

std::vector<std::string> QuestionnaireStatements(int pattern, const std::filesystem::path& programFolder) {
  if (!programFolder.empty()) {
    // A Quest_dik.txt that is found but cannot be read falls through to the built-in texts, as
    // does an empty programFolder.
    if (auto found = FindPathNoCase(programFolder / "Quest_dik.txt"))
      if (auto lines = ReadLines(*found, FileKind::Settings)) return *lines;
  }
  // Any pattern other than 1 or 2 gets the pattern 3 texts.
  return pattern == 1 ? kPattern1 : pattern == 2 ? kPattern2 : kPattern3;
}

std::string StatementVerdict(double mean) {
  // The thresholds are strict: a mean of exactly 3.5 is "Baik ", 3.0 is "Cukup", and 1.5 or less
  // is "Sangat Buruk"; the trailing space in "Baik " is part of the returned word.
  if (mean > 3.5) return "Baik Sekali";
  if (mean > 3) return "Baik ";
  if (mean > 2.5) return "Cukup";
  if (mean > 1.5) return "Buruk";
  return "Sangat Buruk";
}

std::string OverallVerdict(double mean) {
  // The same strict comparisons on a scale whose top step starts above 4.5, with its own lower
  // words: 2.0 gives "Kurang", 1.5 "Kurang Sekali".
  if (mean > 4.5) return "Baik Sekali";
  if (mean > 3.5) return "Baik ";
  if (mean > 2.5) return "Cukup";
  if (mean > 1.5) return "Kurang";
  return "Kurang Sekali";
}

QuestionnaireSummary::QuestionnaireSummary(const std::filesystem::path& programFolder)
    : Statements(QuestionnaireStatements(1, programFolder)) {}

bool QuestionnaireSummary::AnalyseStatements(const StringGrid& answers, const StringGrid& rawGrid,
                                             std::string* error) {
  // Grade-point bands: the raw-data code in column 4 of every sheet.
  static const char* const kBands[7] = {"           ", "      >=3.50", "3.00 - 3.49", "2.50 - 2.99",
                                        "1.50 - 2.49", "       <1.50", "MHS BARU BELUM ADA"};
  // kCodes[b] is the raw code for band b: "6" lands in the first, blank-labelled band and "1" to
  // "5" in bands 1 to 5; every other code, empty included, falls to the last band.
  static const char* const kCodes[6] = {"6", "1", "2", "3", "4", "5"};
  // The band table is complete before any answer is read, so it stays filled even when the
  // statement tally below fails.
  GradePoints.SetSize(4, 8);
  GradePoints.ClearCells();
  GradePoints.SetRowText(0, "NO,\"INDEKS PRESTASI KUMULATIF\",JUMLAH,PERSEN");
  GradePoints.SetFixedRows(1);
  std::array<int, 7> bandCounts{};
  // Row 0 of the raw grid is taken as its heading, so the shares divide by the rows below it; with
  // none, the percentage cells stay empty.
  const int rawRows = std::max(rawGrid.RowCount() - 1, 0);
  for (int r = 1; r < rawGrid.RowCount(); ++r) {
    const std::string& code = rawGrid.Cell(4, r);
    int band = 6;
    for (int b = 0; b < 6; ++b)
      if (code == kCodes[b]) band = b;
    ++bandCounts[static_cast<size_t>(band)];
  }
  for (int b = 0; b < 7; ++b) {
    GradePoints.SetCell(0, b + 1, std::to_string(b + 1));
    GradePoints.SetCell(1, b + 1, kBands[b]);
    GradePoints.SetCell(2, b + 1, std::to_string(bandCounts[static_cast<size_t>(b)]));
    // Each band's share of the raw rows, rounded by RoundHalfEven: one code among 4 rows gives 25.
    GradePoints.SetCell(3, b + 1,
                        rawRows > 0 ? std::to_string(RoundHalfEven(bandCounts[static_cast<size_t>(b)] * 100.0 / rawRows))
                                    : std::string());
  }

  const int respondents = answers.RowCount() - answers.FixedRows();
  Caption = "Jumlah Responden = " + std::to_string(respondents);
  constexpr int kStatements = 15;
  // 18 rows: the heading, the 15 statements in rows 1 to 15, an empty row 16, and the overall mean
  // with its verdict in row 17.
  StartStatementGrid(Table, 15, 18,
                     "No,\"Materi yang dievaluasi\",0,%,1,%,2,%,3,%,4,%,Total,Rata,Keterangan", Statements,
                     kStatements);
  // Entries 0 and 1 are never applied; the loop sets widths from column 2 on.
  const int widths[15] = {-1, -1, 24, 40, 24, 40, 24, 40, 24, 40, 24, 40, 32, 40, 80};
  for (int c = 2; c < 15; ++c) Table.SetColWidth(c, widths[c]);
  std::vector<std::array<int, 6>> counts;
  if (!TallyStatements(answers, kStatements, Table, counts, error)) return false;
  double meanSum = 0;
  for (int s = 0; s < kStatements; ++s) {
    const auto& c = counts[static_cast<size_t>(s)];
    int total = 0;
    // Total weighs each answer by its value; answers of 0 add nothing, and answers of 5, though
    // tallied, are left out.
    for (int v = 0; v <= 4; ++v) total += v * c[static_cast<size_t>(v)];
    Table.SetCell(12, s + 1, std::to_string(total));
    // The divisor is every respondent who did not answer 0, so rows with values outside 0..4 still
    // count there. For example, 10 respondents with 2 zeros, three 2s, three 3s and two 4s give
    // Total 23 and Rata 23 / 8 = 2.875, "Cukup".
    const int answered = respondents - c[0];
    // When every respondent answered 0 (or there are none), Rata and Keterangan stay empty and the
    // statement adds 0 to meanSum.
    if (answered > 0) {
      const double mean = static_cast<double>(total) / answered;
      meanSum += mean;
      Table.SetCell(13, s + 1, FormatFloat("#0.00", mean));
      Table.SetCell(14, s + 1, StatementVerdict(mean));
    }
  }
  // Always divided by all 15 statements, so unanswered statements pull the overall mean down.
  const double overall = meanSum / kStatements;
  Table.SetCell(1, 17, "Rata-2 Angka Kinerja " + FormatFloat("#0.00", overall));
  Table.SetCell(2, 17, OverallVerdict(overall));
  return true;
}

QuestionnaireByGroup::QuestionnaireByGroup(const std::filesystem::path& programFolder)
    : Statements(QuestionnaireStatements(2, programFolder)) {}

bool QuestionnaireByGroup::AnalyseByGroup(const StringGrid& answers, const std::vector<std::string>& groups,
                                          const std::string& today, std::string* error) {
  // Column 0 of the heading stays empty; rows 1 to 3 carry a label and its value, the last one
  // built from today.
  Heading.SetSize(3, 4);
  Heading.ClearCells();
  Heading.SetRowCells(0, {"", "&SMA", "GLOBAL PRESTASI"});
  // A neutral placeholder: the heading is a form to fill in.
  Heading.SetRowCells(1, {"", "NAMA:", "-"});
  Heading.SetRowCells(2, {"", "SUBJECT:", "&MATH"});
  Heading.SetRowCells(3, {"", "SEMESTER:", "&" + today});

  // The distinct groups, sorted without regard to case.
  std::vector<std::string> names;
  // Every entry of groups counts, even one past the last answer row, which then gives a column
  // with no means. The duplicate test is exact, so names differing only in case stay separate, and
  // stable_sort keeps first-seen order among names CompareText ranks equal.
  for (const std::string& g : groups)
    if (!g.empty() && std::find(names.begin(), names.end(), g) == names.end()) names.push_back(g);
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  const int groupCount = static_cast<int>(names.size());
  constexpr int kStatements = 25;
  // One column per group sits between the statement text and Rata-Rata; the rows are the heading,
  // the 25 statements and the closing average row 26.
  Table.SetSize(groupCount + 3, kStatements + 2);
  Table.ClearCells();
  Table.SetCell(0, 0, "No");
  Table.SetCell(1, 0, "STATEMENT / PERNYATAAN");
  for (int g = 0; g < groupCount; ++g) Table.SetCell(2 + g, 0, names[static_cast<size_t>(g)]);
  Table.SetCell(groupCount + 2, 0, "Rata-Rata");
  Table.SetFixedRows(1);
  for (int s = 0; s < kStatements; ++s) {
    Table.SetCell(0, s + 1, std::to_string(s + 1));
    Table.SetCell(1, s + 1, Text(Statements, s));
  }

  std::vector<double> groupMeanSums(static_cast<size_t>(groupCount), 0.0);
  for (int s = 0; s < kStatements; ++s) {
    std::vector<double> sums(static_cast<size_t>(groupCount), 0.0);
    std::vector<int> answered(static_cast<size_t>(groupCount), 0);
    for (int r = answers.FixedRows(); r < answers.RowCount(); ++r) {
      const size_t respondent = static_cast<size_t>(r - answers.FixedRows());
      const std::string group = respondent < groups.size() ? groups[respondent] : std::string();
      // A respondent with no group, because the list is shorter or the entry is empty, is skipped
      // before the cell is read, so even an invalid answer there raises no error.
      if (group.empty()) continue;
      int v = 0;
      if (!ReadAnswer(s < answers.ColCount() ? answers.Cell(s, r) : std::string(), true, v, error, r, s))
        return false;
      // The group is always found, since names was built from the same non-empty entries; g is its
      // column offset.
      const size_t g = static_cast<size_t>(std::find(names.begin(), names.end(), group) - names.begin());
      sums[g] += v;
      // Only answers above 0 count in the divisor, so 0 and "*" act as no opinion: answers 4, 3
      // and 0 in one group give 7 / 2 = 3.50.
      if (v > 0) ++answered[g];
    }
    double rowSum = 0;
    for (int g = 0; g < groupCount; ++g) {
      const size_t k = static_cast<size_t>(g);
      // A group with no answer above 0 leaves its cell empty, yet it adds 0 to the row's Rata-Rata
      // and to its own column mean.
      const double mean = answered[k] >= 1 ? sums[k] / answered[k] : 0.0;
      if (answered[k] >= 1) Table.SetCell(2 + g, s + 1, FormatFloat("#0.00", mean));
      rowSum += mean;
      groupMeanSums[k] += mean;
    }
    // The row average divides by all groups, answered or not.
    if (groupCount > 0) Table.SetCell(groupCount + 2, s + 1, FormatFloat("#0.00", rowSum / groupCount));
  }
  Table.SetCell(1, kStatements + 1, "Rata-Rata");
  double overall = 0;
  for (int g = 0; g < groupCount; ++g) {
    // Each group's closing value is the mean of its 25 statement means; the bottom-right cell
    // averages those, or gives 0.00 when there are no groups.
    const double mean = groupMeanSums[static_cast<size_t>(g)] / kStatements;
    Table.SetCell(2 + g, kStatements + 1, FormatFloat("#0.00", mean));
    overall += mean;
  }
  Table.SetCell(groupCount + 2, kStatements + 1,
                FormatFloat("#0.00", groupCount > 0 ? overall / groupCount : 0.0));
  return true;
}

QuestionnaireCounts::QuestionnaireCounts(const std::filesystem::path& programFolder)
    : Statements(QuestionnaireStatements(3, programFolder)) {}

bool QuestionnaireCounts::AnalyseStatements(const StringGrid& answers, std::string* error) {
  // The same counts and percentages as pattern 1, over 21 statements in 12 columns (number, text,
  // five count-percentage pairs) and 22 rows, with no totals, means or verdicts; the counts are
  // discarded.
  const int respondents = answers.RowCount() - answers.FixedRows();
  Caption = "Jumlah Responden = " + std::to_string(respondents);
  constexpr int kStatements = 21;
  StartStatementGrid(Table, 12, 22, "No,\"Materi yang dievaluasi\",0,%,1,%,2,%,3,%,4,%", Statements, kStatements);
  std::vector<std::array<int, 6>> counts;
  return TallyStatements(answers, kStatements, Table, counts, error);
}

}  // namespace qvr
