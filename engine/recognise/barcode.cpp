/*
 * Reads barcodes in two ways: a Code 39 decoder that works on the page's dark pixels, and the
 * outside zbarimg program. ReadCode39 copies a band of rows around the field rectangle, and
 * FindScanRows picks two scan rows through the bars. Decode then repeats DecodeRows, which
 * measures runs on both rows together and passes each width to AddElement. Every group of nine
 * widths is classified into wide and narrow and looked up through Code39Character. RunZbarimg
 * starts the program with its output on a pipe, reads it under a time limit, and turns the exit
 * status into a result.
 */
#include "engine/recognise/barcode.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/core/commatext.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

extern char** environ;

namespace qvr {

// For example, 20-pixel cells at scale 1, a first cell at (60, 100), 20 columns and 5 rows give e
// = 20 and h = 10. The rectangle is then (50, 90)-(460, 190).
BarcodeRect BarcodeFieldRect(Point firstCell, int cellWidth, double scaleX, int columns,
                             int rows) {
  const int e = RoundHalfEven(cellWidth * scaleX);
  const int h = Div(e, 2);
  BarcodeRect r;
  r.Left = firstCell.x - h;
  r.Top = firstCell.y - h;
  r.Right = r.Left + e * columns + h;
  r.Bottom = r.Top + e * rows;
  return r;
}

// Each line holds nine letters of N or W, a colon, and the character at index 10. Code39Character
// relies on that layout.
const std::vector<std::string>& Code39Lines() {
  static const std::vector<std::string> lines = {
      "NNNWWNWNN:0", "WNNWNNNNW:1", "NNWWNNNNW:2", "WNWWNNNNN:3", "NNNWWNNNW:4",
      "WNNWWNNNN:5", "NNWWWNNNN:6", "NNNWNNWNW:7", "WNNWNNWNN:8", "NNWWNNWNN:9",
      "WNNNNWNNW:A", "NNWNNWNNW:B", "WNWNNWNNN:C", "NNNNWWNNW:D", "WNNNWWNNN:E",
      "NNWNWWNNN:F", "NNNNNWWNW:G", "WNNNNWWNN:H", "NNWNNWWNN:I", "NNNNWWWNN:J",
      "WNNNNNNWW:K", "NNWNNNNWW:L", "WNWNNNNWN:M", "NNNNWNNWW:N", "WNNNWNNWN:O",
      "NNWNWNNWN:P", "NNNNNNWWW:Q", "WNNNNNWWN:R", "NNWNNNWWN:S", "NNNNWNWWN:T",
      "WWNNNNNNW:U", "NWWNNNNNW:V", "WWWNNNNNN:W", "NWNNWNNNW:X", "WWNNWNNNN:Y",
      "NWWNWNNNN:Z", "NWNNNNWNW:-", "WWNNNNWNN:.", "NWWNNNWNN: ", "NWNNWNWNN:*",
      "NWNWNWNNN:$", "NWNWNNNWN:/", "NWNNNWNWN:+", "NNNWNWNWN:%"};
  return lines;
}

// The map is built once from Code39Lines. A pattern that is not in it gives '~', which callers
// treat as a failed read.
char Code39Character(const std::string& pattern) {
  static const std::map<std::string, char> table = [] {
    std::map<std::string, char> t;
    for (const std::string& line : Code39Lines()) t[line.substr(0, 9)] = line[10];
    return t;
  }();
  const auto it = table.find(pattern);
  return it == table.end() ? '~' : it->second;
}

// ---- The own decoder ----

namespace {
// Rows above and below the field that the column filter may read.
constexpr int kBandMargin = 40;
}  // namespace

Code39Decoder::Code39Decoder(const DarkPixelArray& page, const Code39Settings& settings, EngineUi& ui)
    : page_(page), settings_(settings), ui_(ui) {
  // The vertical window of row ± gap, plus the row whitened on either side, has to fit within the
  // 40 margin rows that ReadCode39 copies.
  settings_.BarcodeLineGap = std::clamp(settings_.BarcodeLineGap, 0, kBandMargin - 4);
}

// Both functions work on the copied band, so whitening never touches the page itself.
bool Code39Decoder::Dark(int x, int y) const { return band_.Get(x, y - bandTop_); }
void Code39Decoder::Whiten(int x, int y) { band_.Set(x, y - bandTop_, false); }

// A rectangle that starts left of the image is clipped to column 0. When no scan rows are found,
// the result is "~" and nothing is decoded.
std::string Code39Decoder::ReadCode39(const BarcodeRect& rect) {
  Rect = rect;
  Rect.Left = std::max(Rect.Left, 0);
  // The rows the reading can touch, copied: its whitening must not outlast the field.
  bandTop_ = std::max(0, rect.Top - kBandMargin);
  const int bandBottom = std::min(page_.Height(), rect.Bottom + kBandMargin);
  const int width = page_.Width();
  band_.Resize(width, std::max(0, bandBottom - bandTop_));
  for (int y = bandTop_; y < bandBottom; ++y)
    std::copy_n(page_.Row(y), width, band_.Row(y - bandTop_));
  Attempt = 0;
  BarcodeText.clear();
  if (!FindScanRows()) {
    BarcodeText = "~";
    return BarcodeText;
  }
  Decode();
  return BarcodeText;
}

// A column passes only where three stacked pixels are dark. It returns -1 when no column in the
// rectangle passes.
int Code39Decoder::FirstPassingColumn(int y) const {
  for (int x = Rect.Left; x <= Rect.Right; ++x)
    if (Dark(x, y) && Dark(x, y + 1) && Dark(x, y + 2)) return x;
  return -1;
}

// The upper row is the first row, taken every third row from 5 below the top, whose passing column
// lies in the left half. The search then moves down until the passing column vanishes or jumps
// more than 10 pixels right, and the row above that counts as the bottom. Both rows are then moved
// inward. For example, rows 100 and 140 give d = 5 and scan rows 110 and 125.
bool Code39Decoder::FindScanRows() {
  int j = -1;
  bool haveUpper = false;
  for (int y = Rect.Top + 5; y < Rect.Bottom - 1; y += 3) {
    const int x = FirstPassingColumn(y);
    if (x >= 0 && (x - Rect.Left) < (Rect.Right - Rect.Left) * 0.5) {
      UpperRow = y;
      j = x;
      haveUpper = true;
      break;
    }
  }
  if (!haveUpper) return false;
  bool haveLower = false;
  for (int y = UpperRow + 3; y < Rect.Bottom - 1; y += 3) {
    const int l = FirstPassingColumn(y);
    // A row where no column passes lies below the bars.
    if (l < 0 || l > j + 10) {
      LowerRow = y - 3;
      haveLower = true;
      break;
    }
  }
  if (!haveLower) return false;
  const double d = (LowerRow - UpperRow) / 8.0;
  const int upper = RoundHalfEven(UpperRow + 2 * d);
  const int lower = RoundHalfEven(LowerRow - 3 * d);
  UpperRow = upper;
  LowerRow = lower;
  if (settings_.ShowBarcodeLine) {
    ui_.TraceLine(Rect.Left, UpperRow, Rect.Right, UpperRow, TraceColor{255, 0, 0});
    ui_.TraceLine(Rect.Left, LowerRow, Rect.Right, LowerRow, TraceColor{0, 128, 0});
  }
  return true;
}

// A column is whitened on the scan row and the rows next to it wherever any pixel within the gap
// above or below is light. So only marks that are dark over the whole window stay dark.
void Code39Decoder::FilterScanRow(int row, int start, int end) {
  const int g = settings_.BarcodeLineGap;
  for (int x = start + 1; x <= end; ++x) {
    bool gap = false;
    for (int y = row - g; y <= row + g && !gap; ++y) gap = !Dark(x, y);
    if (gap) {
      Whiten(x, row - 1);
      Whiten(x, row);
      Whiten(x, row + 1);
    }
  }
}

// Counts pixels of the starting colour, up to MaxRun, and moves x past them.
int Code39Decoder::MeasureRun(int row, int& x) {
  const bool value = Dark(x, row);
  int count = 1;
  while (count < MaxRun && Dark(x + count, row) == value) ++count;
  x += count;
  return count;
}

// Widths are collected until there are ten. The tenth is left out of the sum, and the threshold is
// WidePercent of the mean of the other nine. The threshold then rises in steps of 0.05 until at
// most three widths are wide. For example, widths 2,2,2,6,6,2,6,2,2 with WidePercent 100 give a
// threshold of 3.33 and the pattern NNNWWNWNN. Returns true when DecodeRows should start over.
bool Code39Decoder::AddElement(double width) {
  ElementSum += width;
  Elements.push_back(width);
  if (Elements.size() < 10) return false;
  // The tenth width is the gap between characters.
  ElementSum -= Elements[9];
  Threshold = settings_.WidePercent * ElementSum / 100.0 / 9.0;
  auto classify = [&] {
    LastPattern.clear();
    int wide = 0;
    for (int i = 0; i < 9; ++i) {
      if (Elements[i] >= Threshold) {
        LastPattern += 'W';
        MaxRun = 6 * Threshold;
        ++wide;
      } else {
        LastPattern += 'N';
      }
    }
    return wide;
  };
  while (classify() > 3) Threshold += 0.05;
  const char c = Code39Character(LastPattern);
  // An unknown first character, in any of the first three attempts, widens the rectangle by one
  // cell to the left and restarts the read.
  if (BarcodeText.empty() && c == '~' && Attempt < 3) {
    Rect.Left = std::max(0, Rect.Left - settings_.CellWidth);
    return true;
  }
  BarcodeText += c;
  Elements.clear();
  ElementSum = 0;
  return false;
}

void Code39Decoder::Decode() {
  BarcodeText.clear();
  while (DecodeRows()) {
  }
}

// Each attempt finds the first and last dark pixel on both scan rows and filters the columns
// between them. It then walks both rows pixel run by pixel run. It returns true only when
// AddElement asks for a restart.
bool Code39Decoder::DecodeRows() {
  ++Attempt;
  const int W = page_.Width();
  int x[2] = {Rect.Left, Rect.Left};
  const int rows[2] = {UpperRow, LowerRow};
  for (int i = 0; i < 2; ++i) {
    int start = Rect.Left;
    while (start < W && !Dark(start, rows[i])) ++start;
    int end = std::min(Rect.Right - 2, W - 1);
    while (end > start && !Dark(end, rows[i])) --end;
    FilterScanRow(rows[i], start, end);
    x[i] = start;
  }
  Elements.clear();
  ElementSum = 0;
  MaxRun = 40;
  BarcodeText.clear();
  int b = 0;
  for (;;) {
    const int a = MeasureRun(rows[0], x[0]);
    // Reading stops being paired when a run reaches MaxRun or the upper row comes within 20 pixels
    // of the right edge.
    const bool more = a < MaxRun && x[0] < W - 20;
    if (more) b = MeasureRun(rows[1], x[1]);
    // One choice: rows that agree within two pixels give their mean; otherwise the row
    // with the longer run steps back by the difference and the shorter width counts.
    // A run that reached the maximum ends the rows: there is no lower run to compare it
    // with, and stepping back over it would measure it again for ever (a blot).
    double element;
    if (!more) {
      element = a;
    } else if (std::abs(a - b) < 3) {
      element = (a + b) / 2.0;
    } else if (b > a) {
      x[1] -= b - a;
      element = a;
    } else {
      x[0] -= a - b;
      element = b;
    }
    if (settings_.ShowBarcodeLine) ui_.TraceLine(x[0], rows[0], x[1], rows[1], TraceColor{0, 255, 0});
    if (AddElement(element)) return true;
    if (!more) {
      // A width of 1 stands in for the gap after the last bar, so that a waiting group of nine
      // widths still gets classified. The rows end once BarcodeMinimumLength characters are read
      // or the edge is reached.
      if (AddElement(1.0)) return true;
      if (static_cast<int>(BarcodeText.size()) >= settings_.BarcodeMinimumLength || x[0] >= W - 20)
        return false;
    }
  }
}

// ---- The outside tool ----

std::string BarcodeToolText(const std::string& output) {
  // The output lines are joined as comma text, and the first "QR-Code:" is removed. For example,
  // "QR-Code:*X1*" and "Y2" give "*X1*,Y2", which ReadBarcodeField turns into "X1,Y2".
  std::string text = JoinCommaText(SplitLines(output));
  const size_t at = text.find("QR-Code:");
  if (at != std::string::npos) text.erase(at, 8);
  return text;
}

namespace {

// Output beyond 1 MiB is still read but dropped, so the program never waits on a full pipe.
constexpr size_t kMaxToolOutput = 1 << 20;

// Destroys the spawn file actions on every return path of RunZbarimg.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&a_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&a_); }
  posix_spawn_file_actions_t* get() { return &a_; }

 private:
  posix_spawn_file_actions_t a_;
};

}  // namespace

// The program runs with the image as its only file argument. Its standard output goes to the pipe,
// while standard error and standard input go to /dev/null. Paths that set only a Message leave
// status at its default.
BarcodeToolResult RunZbarimg(const std::filesystem::path& image,
                             std::chrono::milliseconds limit, const std::string& program) {
  using Clock = std::chrono::steady_clock;
  BarcodeToolResult result;
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of the child. The copy made by dup2 onto standard output
  // does not inherit the flag, so the child can still write there.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.Message = "Cannot start " + program + ": " + std::strerror(errno);
    return result;
  }
  FileActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string path = image.string();
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--raw"),
                             const_cast<char*>("-q"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  // Closing the parent's write end lets read return 0 once the child has closed its output.
  // Without it, reading would run until the deadline.
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    result.Message = "Cannot start " + program + ": " + std::strerror(err);
    return result;
  }
  const Clock::time_point deadline = Clock::now() + limit;
  std::string output;
  bool timedOut = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Poll waits at most one second at a time, and the time left is recomputed on every pass.
    const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of output
    if (output.size() < kMaxToolOutput) output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // The output has ended; the program may still be finishing.
  while (!timedOut) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (Clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    usleep(2000);
  }
  // A program that runs past the limit is killed and reaped. For example, a limit of 5000 ms is
  // reported as "5.00 s".
  if (timedOut) {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.Message = program + " gave no answer within " +
                     std::to_string(limit.count() / 1000.0).substr(0, 4) + " s";
    return result;
  }
  // A program ended by a signal has no exit status to judge.
  if (!WIFEXITED(status)) {
    result.Message = program + " ended abnormally";
    return result;
  }
  const int code = WEXITSTATUS(status);
  // Exit status 0 means text was read, and 4 means nothing was found. Any other status gives only
  // a message, which ReadBarcodeField turns into "~" and a note.
  if (code == 0) {
    result.status = BarcodeToolResult::Status::Read;
    result.Text = BarcodeToolText(output);
  } else if (code == 4) {
    result.status = BarcodeToolResult::Status::NothingFound;
    result.Text = BarcodeToolText(output);
  } else {
    result.Message = program + " failed (exit status " + std::to_string(code) + ")";
  }
  return result;
}

}  // namespace qvr
