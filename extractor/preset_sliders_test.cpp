// The two sensitivity sliders a site presets in tmp_sensor.txt of the program folder (first
// line the black-area slider, second the minimum-black slider), met as a user meets them: in
// Option > Sensitivity of the window just started, and in the sheets that
// "qvrX exam.qvr xc", Extract and Extract Parallel read. The preset comes first; an options
// file (qvrx.su) read after it, of the program folder or of the template's folder, replaces
// both sliders, so the preset shows only where none follows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/options/extractor_options.h"
#include "engine/ui/options_window.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/results_side.h"
#include "testsupport/extractor_window.h"
#include "testsupport/odd_paths.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using testsupport::Joined;

using testsupport::Occurrences;

// The preset file and the options file of the program folder the test puts there, removed
// again when the test ends (the program folder is shared by the tests of this program).
struct ProgramFolderFiles {
  ProgramFolderFiles() { Clear(); }
  ~ProgramFolderFiles() { Clear(); }
  static void Clear() {
    std::error_code ec;
    fs::remove_all(ExeFolder() / kPresetSlidersFile, ec);
    fs::remove_all(ExeFolder() / kOptionsFileName, ec);
  }
};

// qvrX's main window as main() puts it together, its message boxes recorded.
struct Window {
  explicit Window(const fs::path& tpl = {}) {
    testsupport::StartTestApp("preset_sliders_test");
    w = std::make_unique<MainWindow>(ParseCommandLine({}), engine, results);
    results.SetHost(w->DataHost());
    w->DataWindowFactory = [this](QWidget* parent) -> QWidget* { return results.EnsureDataWindow(parent); };
    w->MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w->show();
    QCoreApplication::processEvents();
    if (!tpl.empty()) {
      w->AddToRecents(tpl.string());
      w->findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
    }
  }
  ~Window() {
    w.reset();
    results.SetHost(nullptr);
  }
  // What Option > Sensitivity shows: the two sliders and their value labels.
  struct Sensitivity {
    int minimumBlack = -1, blackArea = -1;
    std::string minimumBlackLabel, blackAreaLabel;
  };
  Sensitivity ShowSensitivity() {
    QAction* item = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->text() == "Sensitivity ...") item = a;
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    item->trigger();
    auto* options = w->findChild<OptionsWindow*>();
    EXPECT_TRUE(options && options->isVisible());
    if (!options) return {};
    Sensitivity s;
    s.minimumBlack = options->findChild<QSlider*>("TrackBar1")->value();
    s.blackArea = options->findChild<QSlider*>("TrackBar2")->value();
    s.minimumBlackLabel = options->findChild<QLabel*>("Label2")->text().toStdString();
    s.blackAreaLabel = options->findChild<QLabel*>("Label4")->text().toStdString();
    options->close();
    return s;
  }
  void Trigger(const char* objectName) {
    QAction* a = w->findChild<QAction*>(objectName);
    ASSERT_NE(a, nullptr) << objectName;
    a->trigger();
  }

  ExtractorEngine engine;
  ResultsSide results;
  std::unique_ptr<MainWindow> w;
  std::vector<std::string> messages;
};

// An options file that keeps the Options window on top, so that it opens without holding
// the test, and sets the minimum-black slider to `minimumBlack` (its other keys take their
// defaults, the black-area slider 0 among them).
std::string OptionsFile(int minimumBlack) {
  return "[Options]\r\nStayontop=true\r\nMinimumBlack=" + std::to_string(minimumBlack) + "\r\n";
}

// A folder where the preset goes: there, but no file that can be read.
void MakeUnreadablePreset() {
  ASSERT_TRUE(testing::MakeOddPath(ExeFolder() / kPresetSlidersFile, testing::OddPath::Folder, FileKind::Settings));
}

// The window started with the preset and, or, an options file in the program folder:
// Option > Sensitivity shows the preset where no options file follows it, the options file's
// sliders where one does (its missing BlackArea key puts that slider at 0). A line that is
// no integer keeps its slider where it was (18 and 2 at the start); a preset that cannot be
// read presets nothing, and is named once at the start only when no options file replaces it.
// (The window used to start at 40% and 0.4 whatever the preset said.)
TEST(PresetSliders, OptionsWindowShowsThemWhereNoOptionsFileFollows) {
  const ProgramFolderFiles files;
  const std::string unreadable =
      "Cannot read \"" + (ExeFolder() / kPresetSlidersFile).string() + "\": it is a folder";
  const struct {
    const char* what;
    const char* preset;  // nullptr: a folder of that name
    std::string options;  // empty: none
    Window::Sensitivity shown;
    bool named;
  } cases[] = {
      {"the preset alone", "1\r\n30\r\n", "", {30, 1, "64%", "0.35"}, false},
      {"its second line no integer", "3\r\nabc\r\n", "", {18, 3, "40%", "0.45"}, false},
      {"with LF line ends and blanks", " 4 \n0\n", "", {0, 4, "4%", "0.475"}, false},
      {"followed by the program folder's options", "1\r\n30\r\n", OptionsFile(6), {6, 0, "16%", "0.3"}, false},
      {"unreadable", nullptr, "", {18, 2, "40%", "0.4"}, true},
      {"unreadable, followed by the program folder's options", nullptr, OptionsFile(6), {6, 0, "16%", "0.3"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFolderFiles::Clear();
    if (c.preset) {
      ASSERT_TRUE(WriteFileAtomic(ExeFolder() / kPresetSlidersFile, c.preset));
    } else {
      MakeUnreadablePreset();
    }
    if (!c.options.empty()) {
      ASSERT_TRUE(WriteFileAtomic(ExeFolder() / kOptionsFileName, c.options));
    }
    Window window;
    if (c.named) {
      ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
      EXPECT_EQ(window.messages[0].rfind(unreadable, 0), 0u) << window.messages[0];
    } else {
      EXPECT_TRUE(window.messages.empty()) << Joined(window.messages);
    }
    const Window::Sensitivity s = window.ShowSensitivity();
    EXPECT_EQ(s.minimumBlack, c.shown.minimumBlack);
    EXPECT_EQ(s.blackArea, c.shown.blackArea);
    EXPECT_EQ(s.minimumBlackLabel, c.shown.minimumBlackLabel);
    EXPECT_EQ(s.blackAreaLabel, c.shown.blackAreaLabel);
  }
}

// The sample project's template as dir/exam.qvr with the first of its sheets, drawn as a
// scanner leaves them (its empty bubbles are plain rings).
fs::path SampleSheetBatch(const fs::path& dir) {
  testsupport::StartTestApp("preset_sliders_test");
  const fs::path samples = fs::path(QVR_SOURCE_DIR) / "samples";
  fs::create_directories(dir / "exam");
  fs::copy_file(samples / "exam.qvr", dir / "exam.qvr");
  fs::copy_file(samples / "exam" / "image001.gif", dir / "exam" / "image001.gif");
  return dir / "exam.qvr";
}

// Whether the catalogue's only sheet was read with the minimum-black slider at 0 (a
// threshold of 4%): every bubble counts as marked, and each of its twenty answers (one mark
// each) reads as the multiple-mark symbol. Read with the slider anywhere near its start
// (40%), none does.
enum class Read { EveryBubbleMarked, AsMarked };

void ExpectRead(const fs::path& tpl, Read read) {
  const auto full = ReadLines(tpl.parent_path() / "exam" / kFullCatalogueFile);
  ASSERT_TRUE(full && full->size() == 1u) << (full ? Joined(*full) : "no catalogue");
  const std::vector<std::string> values = SplitCommaText(full->front());
  ASSERT_GT(values.size(), 2u) << full->front();
  const std::string& answers = values[2];
  if (read == Read::EveryBubbleMarked) {
    EXPECT_EQ(answers, std::string(20, '*')) << full->front();
  } else {
    EXPECT_EQ(answers.size(), 20u) << full->front();
    EXPECT_EQ(answers.find('*'), std::string::npos) << full->front();
  }
}

// "qvrX exam.qvr xc" with the preset "2, 0" in its program folder reads the sheets with it
// (every bubble marked) where no options file follows, and with the options file that does:
// the program folder's, or the template folder's. A preset that cannot be read (a folder of
// that name, a file that may not be read) where no options file follows is named once, says
// that nothing was extracted, reads no sheet and ends with 1, the catalogue as it was (the
// batch used to be read with the initial sliders, every result rewritten, and the run ended
// with 0); where an options file follows, the batch is read with it and the preset is not
// named. (It used to read with the window's initial sliders whatever the preset said.)
TEST(PresetSliders, HeadlessReadsWithThemWhereNoOptionsFileFollows) {
  TempDir dir;
  const fs::path tpl = SampleSheetBatch(dir.path());
  const fs::path home = dir.path() / "home";
  const fs::path preset = home / kPresetSlidersFile;
  const fs::path programs = home / kOptionsFileName;
  const fs::path folders = dir.path() / kOptionsFileName;
  const fs::path catalogue = dir.path() / "exam" / kFullCatalogueFile;
  fs::create_directories(home);
  enum class Preset { Read, Folder, NoPermission };
  const struct {
    const char* what;
    Preset preset;
    const fs::path* optionsFile;
    Read read;
  } cases[] = {
      {"the preset alone", Preset::Read, nullptr, Read::EveryBubbleMarked},
      {"followed by the program folder's options", Preset::Read, &programs, Read::AsMarked},
      {"followed by the template folder's options", Preset::Read, &folders, Read::AsMarked},
      {"a folder", Preset::Folder, nullptr, Read::AsMarked},
      {"a folder, followed by the program folder's options", Preset::Folder, &programs, Read::AsMarked},
      {"a folder, followed by the template folder's options", Preset::Folder, &folders, Read::AsMarked},
      {"not to be read", Preset::NoPermission, nullptr, Read::AsMarked},
      {"not to be read, followed by the template folder's options", Preset::NoPermission, &folders, Read::AsMarked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The superuser reads every file.
    if (c.preset == Preset::NoPermission && ::geteuid() == 0) continue;
    for (const fs::path& f : {preset, programs, folders}) fs::remove_all(f);
    if (c.preset == Preset::Folder) {
      ASSERT_TRUE(testing::MakeOddPath(preset, testing::OddPath::Folder, FileKind::Settings));
    } else {
      ASSERT_TRUE(WriteFileAtomic(preset, "2\r\n0\r\n"));
      if (c.preset == Preset::NoPermission) ::chmod(preset.c_str(), 0);
    }
    if (c.optionsFile) {
      ASSERT_TRUE(WriteFileAtomic(*c.optionsFile, "[Options]\r\nMinimumBlack=18\r\n"));
    }
    // Not the catalogue of a run before: this run's own is looked at.
    ASSERT_TRUE(WriteFileAtomic(catalogue, "written by no reading"));
    const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, home);
    ::chmod(preset.c_str(), 0600);
    const std::string named = "Cannot read \"" + preset.string() + "\": ";
    if (c.preset != Preset::Read && !c.optionsFile) {
      EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
      EXPECT_EQ(Occurrences(run.StdErr, named), 1u) << run.StdErr;
      EXPECT_NE(run.StdErr.find("Nothing was extracted"), std::string::npos) << run.StdErr;
      EXPECT_EQ(ReadFileBytes(catalogue), "written by no reading");
    } else {
      EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
      EXPECT_EQ(Occurrences(run.StdErr, named), 0u) << run.StdErr;
      ExpectRead(tpl, c.read);
    }
  }
}

// Extract and Extract Parallel in the window started with the preset "2, 0" and no options
// file: both read the sheets with it, the workers of Extract Parallel (programs of their own,
// started with the same program folder) as the window does. With an options file in the
// template's folder both read with that one. (Both used to read with the initial sliders.)
TEST(PresetSliders, ExtractAndExtractParallelReadWithThem) {
  const ProgramFolderFiles files;
  TempDir dir;
  const fs::path tpl = SampleSheetBatch(dir.path());
  ASSERT_TRUE(WriteFileAtomic(ExeFolder() / kPresetSlidersFile, "2\r\n0\r\n"));
  Window window(tpl);
  testsupport::UseTwoBuiltWorkers(window.engine, *window.w);
  const fs::path catalogue = dir.path() / "exam" / kFullCatalogueFile;
  for (const char* command : {"Extract2", "ExtractParallel"}) {
    SCOPED_TRACE(command);
    for (const Read expected : {Read::EveryBubbleMarked, Read::AsMarked}) {
      fs::remove(dir.path() / kOptionsFileName);
      if (expected == Read::AsMarked) {
        ASSERT_TRUE(WriteFileAtomic(dir.path() / kOptionsFileName, "[Options]\r\nMinimumBlack=18\r\n"));
      }
      // Not the catalogue of the run before: this command's own is looked at.
      ASSERT_TRUE(WriteFileAtomic(catalogue, "written by no reading"));
      window.messages.clear();
      window.Trigger(command);
      EXPECT_TRUE(window.messages.empty()) << Joined(window.messages);
      ExpectRead(tpl, expected);
    }
  }
}

// The window started with the preset a folder of that name and no options file: the start
// names it once. Extract and Extract Parallel then each name it again in one box, say that
// nothing was extracted, start no worker and read no sheet, the catalogue as it was (both
// used to read the batch with the initial sliders). With an options file in the template's
// folder both read with that one and say nothing; with the preset readable again and no
// options file, Extract reads with the preset, without starting the program again.
TEST(PresetSliders, ExtractAndExtractParallelReadNothingWithoutThem) {
  const ProgramFolderFiles files;
  TempDir dir;
  const fs::path tpl = SampleSheetBatch(dir.path());
  const fs::path preset = ExeFolder() / kPresetSlidersFile;
  MakeUnreadablePreset();
  const std::string named = "Cannot read \"" + preset.string() + "\": it is a folder";
  const fs::path catalogue = dir.path() / "exam" / kFullCatalogueFile;
  {
    Window window(tpl);
    ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
    EXPECT_EQ(window.messages[0].rfind(named, 0), 0u) << window.messages[0];
    testsupport::UseTwoBuiltWorkers(window.engine, *window.w);
    for (const char* command : {"Extract2", "ExtractParallel"}) {
      SCOPED_TRACE(command);
      ASSERT_TRUE(WriteFileAtomic(catalogue, "written by no reading"));
      window.messages.clear();
      window.Trigger(command);
      ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
      EXPECT_EQ(window.messages[0].rfind(named, 0), 0u) << window.messages[0];
      EXPECT_NE(window.messages[0].find("Nothing was extracted"), std::string::npos) << window.messages[0];
      EXPECT_EQ(ReadFileBytes(catalogue), "written by no reading");
      EXPECT_FALSE(fs::exists(dir.path() / "exam" / "job_0.txt"));
    }
    ASSERT_TRUE(WriteFileAtomic(dir.path() / kOptionsFileName, "[Options]\r\nMinimumBlack=18\r\n"));
    for (const char* command : {"Extract2", "ExtractParallel"}) {
      SCOPED_TRACE(std::string(command) + " with the template folder's options");
      ASSERT_TRUE(WriteFileAtomic(catalogue, "written by no reading"));
      window.messages.clear();
      window.Trigger(command);
      EXPECT_TRUE(window.messages.empty()) << Joined(window.messages);
      ExpectRead(tpl, Read::AsMarked);
    }
  }

  SCOPED_TRACE("the preset readable again, no options file");
  Window again(tpl);
  ASSERT_EQ(again.messages.size(), 1u) << Joined(again.messages);
  fs::remove(dir.path() / kOptionsFileName);
  fs::remove_all(preset);
  ASSERT_TRUE(WriteFileAtomic(preset, "2\r\n0\r\n"));
  again.messages.clear();
  again.Trigger("Extract2");
  EXPECT_TRUE(again.messages.empty()) << Joined(again.messages);
  ExpectRead(tpl, Read::EveryBubbleMarked);
}

}  // namespace
}  // namespace qvr
