#include "results/data/gridsort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_set>
#include <vector>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "results/data/fewtexts.h"

namespace qvr {

namespace {

std::string RightAlign20(const std::string& text) {
  if (text.size() >= 20) return text;
  return std::string(20 - text.size(), ' ') + text;
}

// A sort entry is the row's key, ";", then each cell of the row followed by ";" (the tail
// alone for the number sorts), compared as one text ignoring case. The entry is walked in
// place, piece by piece, so no row is ever copied to sort it.
class EntryText {
 public:
  EntryText(const StringGrid& grid, int row, const std::string* key)
      : grid_(grid), row_(row), key_(key), piece_(key ? 0 : 2), end_(2 + 2 * grid.ColCount()) {
    Load();
  }
  // The next character, or -1 at the end of the entry.
  int Next() {
    while (pos_ >= text_.size()) {
      if (++piece_ >= end_) return -1;
      Load();
    }
    return static_cast<unsigned char>(text_[pos_++]);
  }

 private:
  void Load() {
    pos_ = 0;
    if (piece_ >= end_) text_ = {};
    else if (piece_ == 0) text_ = *key_;
    else if (piece_ % 2 == 1) text_ = ";";
    else text_ = grid_.Cell(piece_ / 2 - 1, row_);
  }
  const StringGrid& grid_;
  int row_;
  const std::string* key_;
  int piece_;
  int end_;
  std::string_view text_;
  size_t pos_ = 0;
};

int Upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }

// CompareText over two entries.
int CompareEntries(EntryText a, EntryText b) {
  for (;;) {
    const int x = a.Next(), y = b.Next();
    if (x < 0 || y < 0) return x < 0 && y < 0 ? 0 : (x < 0 ? -1 : 1);
    const int ux = Upper(x), uy = Upper(y);
    if (ux != uy) return ux < uy ? -1 : 1;
  }
}

// The first bytes of every row's entry, upper-cased, so most comparisons of a sort are
// settled by one memcmp over bytes at hand instead of a walk through two rows' cells; only
// entries whose kept bytes are all alike are walked whole. Ties are many when a column
// holds a few answers, and their order rests on the cells that follow the key.
class EntryPrefixes {
 public:
  EntryPrefixes(const StringGrid& grid, const std::vector<std::string>* keys) : grid_(grid), keys_(keys) {
    const int rows = grid.RowCount();
    bytes_.assign(static_cast<size_t>(rows) * kKept, 0);
    lengths_.assign(static_cast<size_t>(rows), 0);
    for (int r = grid.FixedRows(); r < rows; ++r) {
      EntryText entry = Entry(r);
      unsigned char* out = &bytes_[static_cast<size_t>(r) * kKept];
      int n = 0;
      for (int ch; n < kKept && (ch = entry.Next()) >= 0; ++n) out[n] = static_cast<unsigned char>(Upper(ch));
      lengths_[static_cast<size_t>(r)] = static_cast<unsigned char>(n);
    }
  }
  // CompareEntries of the two rows' entries.
  int Compare(int a, int b) const {
    const int la = lengths_[static_cast<size_t>(a)], lb = lengths_[static_cast<size_t>(b)];
    const int c = std::memcmp(&bytes_[static_cast<size_t>(a) * kKept], &bytes_[static_cast<size_t>(b) * kKept],
                              static_cast<size_t>(std::min(la, lb)));
    if (c != 0) return c < 0 ? -1 : 1;
    // An entry shorter than the kept bytes ended there: it comes first, or both are equal.
    if (la != lb) return la < lb ? -1 : 1;
    if (la < kKept) return 0;
    return CompareEntries(Entry(a), Entry(b));
  }

 private:
  static constexpr int kKept = 48;
  EntryText Entry(int r) const {
    return EntryText(grid_, r, keys_ ? &(*keys_)[static_cast<size_t>(r)] : nullptr);
  }
  const StringGrid& grid_;
  const std::vector<std::string>* keys_;
  std::vector<unsigned char> bytes_;
  std::vector<unsigned char> lengths_;
};

// Orders the rows below the fixed rows by a less-than over row indexes, stably, and
// moves them into ascending or descending order. Returns the order (old row indexes).
template <typename Less>
std::vector<int> SortRows(StringGrid& grid, bool descending, Less less) {
  std::vector<int> order;
  order.reserve(static_cast<size_t>(std::max(0, grid.RowCount() - grid.FixedRows())));
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) order.push_back(r);
  std::stable_sort(order.begin(), order.end(), less);
  if (descending) std::reverse(order.begin(), order.end());
  grid.PermuteRows(grid.FixedRows(), order);
  return order;
}

}  // namespace

void GridSorter::SortGridByColumn(StringGrid& grid, int col) {
  MarkerShowsDown = !MarkerShowsDown;
  const bool descending = !MarkerShowsDown;
  std::vector<std::string> keys(static_cast<size_t>(grid.RowCount()));
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) keys[static_cast<size_t>(r)] = RightAlign20(grid.Cell(col, r));
  const EntryPrefixes entries(grid, &keys);
  LastOrder = SortRows(grid, descending, [&](int a, int b) { return entries.Compare(a, b) < 0; });
  SortColumn = col;
  PlaceSortMarker(grid, col);
}

bool GridSorter::SortGridByNumber(StringGrid& grid, int col) {
  // Values are kept at two decimals, so scores that show alike sort alike and fall back
  // to the order of their rows' cells.
  std::vector<long long> hundredths(static_cast<size_t>(grid.RowCount()), 0);
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
    const std::string text = Trim(grid.Cell(col, r));
    double v = 0;
    if (!text.empty() && !TryParseDecimal(text, v)) return false;
    hundredths[static_cast<size_t>(r)] = std::llround(std::nearbyint(v * 100.0));
  }
  MarkerShowsDown = !MarkerShowsDown;
  const bool descending = !MarkerShowsDown;
  const EntryPrefixes tails(grid, nullptr);
  LastOrder = SortRows(grid, descending, [&](int a, int b) {
    const long long va = hundredths[static_cast<size_t>(a)], vb = hundredths[static_cast<size_t>(b)];
    if (va != vb) return va > vb;
    return tails.Compare(a, b) < 0;
  });
  SortColumn = col;
  PlaceSortMarker(grid, col);
  return true;
}

void GridSorter::SortGridByRowNumber(StringGrid& grid) {
  // Running numbers in number order with the rows that hold no number after them; as
  // text of a fixed width a row "x" would land between 9 and 10.
  std::vector<long long> keys(static_cast<size_t>(grid.RowCount()), 0);
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
    int n = 0;
    keys[static_cast<size_t>(r)] = TryParseInt(grid.Cell(0, r), n) ? n : (1LL << 40);
  }
  const EntryPrefixes tails(grid, nullptr);
  LastOrder = SortRows(grid, false, [&](int a, int b) {
    const long long ka = keys[static_cast<size_t>(a)], kb = keys[static_cast<size_t>(b)];
    if (ka != kb) return ka < kb;
    return tails.Compare(a, b) < 0;
  });
}

void GridSorter::PlaceSortMarker(const StringGrid& grid, int col, int leftCol) {
  int left = 1;
  for (int c = std::max(0, leftCol); c < col; ++c) left += std::max(0, grid.ColWidth(c)) + 1;
  MarkerLeft = left + 2;
  MarkerVisible = true;
  SortedGrid = &grid;
  SortedColumn = col;
}

void GridSorter::RestoreSortMarker(const StringGrid& grid, int leftCol) {
  if (&grid == SortedGrid) PlaceSortMarker(grid, SortedColumn, leftCol);
}

void GridSorter::RememberGridSort() {
  RememberedDescending = MarkerShowsDown;
  RememberedColumn = SortColumn;
  RememberedSort = true;
}

void GridSorter::ReapplyGridSort(StringGrid& grid) {
  if (!RememberedSort) return;
  MarkerShowsDown = !RememberedDescending;
  SortGridByColumn(grid, SortColumn);
}

int GridSorter::MeasureText(std::string_view text) const {
  if (TextWidth) return TextWidth(text);
  // Roughly the grid font's average glyph width.
  return static_cast<int>(text.size()) * 7;
}

namespace {

// An upper bound of a text's width: the sum of its characters' advances (a run of sixteen
// of a character, measured once, gives its advance with the fractions that rounding hides),
// plus two pixels for rounding; a byte outside ASCII counts as the widest character.
class WidthBound {
 public:
  explicit WidthBound(const std::function<int(std::string_view)>& measure, int widestChar)
      : measure_(measure), widestChar_(widestChar) {
    perByte_.fill(-1);
  }
  int operator()(std::string_view text) {
    double b = 2;
    for (unsigned char ch : text) {
      double& w = perByte_[ch];
      if (w < 0)
        w = ch < 0x80 ? (measure_(std::string(16, static_cast<char>(ch))) + 1) / 16.0 : std::max(1, widestChar_) + 1;
      b += w;
    }
    return static_cast<int>(std::min(b, 1e9));
  }

 private:
  const std::function<int(std::string_view)>& measure_;
  int widestChar_;
  std::array<double, 256> perByte_;
};

}  // namespace

namespace {

// The widest of a column's texts (rows in order, with their bounds): the text that may be
// widest is measured first; then only texts whose bound is above the widest found so far,
// each different text once.
int WidestOf(const std::vector<std::string_view>& texts, const std::vector<int>& bounds,
             const std::function<int(std::string_view)>& measure) {
  if (texts.empty()) return 0;
  size_t top = 0;
  for (size_t k = 1; k < texts.size(); ++k)
    if (bounds[k] > bounds[top]) top = k;
  int widest = measure(texts[top]);
  std::unordered_set<std::string_view> measured = {texts[top]};
  for (size_t k = 0; k < texts.size(); ++k) {
    if (bounds[k] <= widest) continue;
    if (measured.insert(texts[k]).second) widest = std::max(widest, measure(texts[k]));
  }
  return widest;
}

}  // namespace

int GridSorter::WidestText(const StringGrid& grid, int col, int fromRow) const {
  const int first = std::max(0, fromRow), rows = grid.RowCount();
  if (first >= rows) return 0;
  const std::function<int(std::string_view)> measure = [this](std::string_view t) { return MeasureText(t); };
  WidthBound bound(measure, WidestChar);
  std::vector<std::string_view> texts;
  std::vector<int> bounds;
  texts.reserve(static_cast<size_t>(rows - first));
  bounds.reserve(static_cast<size_t>(rows - first));
  for (int r = first; r < rows; ++r) {
    texts.push_back(grid.Cell(col, r));
    bounds.push_back(bound(texts.back()));
  }
  return WidestOf(texts, bounds, measure);
}

std::vector<int> GridSorter::WidestTexts(const StringGrid& grid, int fromCol, int toCol, int fromRow) const {
  fromCol = std::max(0, fromCol);
  toCol = std::min(toCol, grid.ColCount() - 1);
  if (toCol < fromCol) return {};
  const size_t cols = static_cast<size_t>(toCol - fromCol + 1);
  std::vector<int> widest(cols, 0);
  const int first = std::max(0, fromRow), rows = grid.RowCount();
  if (first >= rows) return widest;
  const std::function<int(std::string_view)> measure = [this](std::string_view t) { return MeasureText(t); };
  WidthBound bound(measure, WidestChar);
  // The grid is walked a row at a time over a block of columns, as it stores its rows: a
  // column of a few different texts is then worked out from those texts alone, in the order
  // they first come, as WidestText would; the columns of many as WidestText works each out.
  constexpr size_t kBlock = 1024;
  for (size_t from = 0; from < cols; from += kBlock) {
    const size_t to = std::min(cols, from + kBlock);
    std::vector<FewTexts> texts(to - from);
    for (int r = first; r < rows; ++r)
      for (size_t i = from; i < to; ++i) texts[i - from].Add(grid.Cell(fromCol + static_cast<int>(i), r));
    // The columns of many texts are walked again together, a row at a time, each text kept
    // with its bound.
    std::vector<size_t> many;
    for (size_t i = from; i < to; ++i)
      if (texts[i - from].Many()) many.push_back(i);
    if (!many.empty()) {
      std::vector<std::vector<std::string_view>> manyTexts(many.size());
      std::vector<std::vector<int>> manyBounds(many.size());
      for (size_t m = 0; m < many.size(); ++m) {
        manyTexts[m].reserve(static_cast<size_t>(rows - first));
        manyBounds[m].reserve(static_cast<size_t>(rows - first));
      }
      for (int r = first; r < rows; ++r)
        for (size_t m = 0; m < many.size(); ++m) {
          const std::string& text = grid.Cell(fromCol + static_cast<int>(many[m]), r);
          manyTexts[m].push_back(text);
          manyBounds[m].push_back(bound(text));
        }
      for (size_t m = 0; m < many.size(); ++m) widest[many[m]] = WidestOf(manyTexts[m], manyBounds[m], measure);
    }
    for (size_t i = from; i < to; ++i) {
      const FewTexts& t = texts[i - from];
      if (t.Many()) continue;
      // The first text of the highest bound is measured first, then the texts whose bound
      // is above the widest so far.
      const std::vector<std::string_view>& distinct = t.Texts();
      std::vector<int> bounds;
      for (std::string_view text : distinct) bounds.push_back(bound(text));
      size_t top = 0;
      for (size_t k = 1; k < distinct.size(); ++k)
        if (bounds[k] > bounds[top]) top = k;
      int w = MeasureText(distinct[top]);
      for (size_t k = 0; k < distinct.size(); ++k)
        if (k != top && bounds[k] > w) w = std::max(w, MeasureText(distinct[k]));
      widest[i] = w;
    }
  }
  return widest;
}

void GridSorter::FitGridColumns(StringGrid& grid, int fromCol, int toCol) const {
  fromCol = std::max(0, fromCol);
  const std::vector<int> widest = WidestTexts(grid, fromCol, toCol);
  for (size_t i = 0; i < widest.size(); ++i) grid.SetColWidth(fromCol + static_cast<int>(i), widest[i] + 6);
  if (grid.RowCount() > 1) grid.SetFixedRows(1);
}

}  // namespace qvr
