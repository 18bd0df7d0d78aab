// The "Final Result" window over real projects: a new configuration from the open project,
// a source scored apart from the open project, the band slider and the score file editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "engine/core/commatext.h"
#include "engine/core/tokens.h"
#include "results/reports/scorefile.h"

#include "engine/core/files.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/reports/scorefileeditor.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/gradeslider.h"
#include "results/reports/ui/final_result_window.h"
#include "results/reports/ui/report_preferences_dialog.h"
#include "results/reports/ui/report_preview_window.h"
#include "testsupport/full_disk.h"
#include "testsupport/grid_checks.h"
#include "testsupport/odd_paths.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() {
  static int argc = 1;
  static char name[] = "results_reports_ui_tests";
  static char* argv[] = {name, nullptr};
  // Made once and never destroyed: the pointing device the mouse events create must not
  // outlive a destroyed application at exit.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

void Mouse(QWidget* w, QEvent::Type type, int x) {
  const QPointF pos(x, 10);
  QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// The item of the window's menu bar reached through its menus' captions, as a user opens them.
QAction* MenuItem(QMainWindow* w, const std::vector<QString>& path) {
  QList<QAction*> actions = w->menuBar()->actions();
  for (size_t i = 0; i < path.size(); ++i) {
    QAction* found = nullptr;
    for (QAction* a : actions)
      if (a->text() == path[i]) found = a;
    if (!found) return nullptr;
    if (i + 1 == path.size()) return found;
    if (!found->menu()) return nullptr;
    actions = found->menu()->actions();
  }
  return nullptr;
}

// The IDs in the result table's student rows, top to bottom.
std::vector<std::string> ShownIds(QTableWidget* t, int firstRow) {
  std::vector<std::string> ids;
  for (int r = firstRow; r < t->rowCount(); ++r)
    ids.push_back(t->item(r, 1) ? t->item(r, 1)->text().toStdString() : std::string());
  return ids;
}

TEST(FinalWindow, ComposesProjectsScoredApartFromTheOpenOne) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  // A second project beside it, never opened: two of four right for 0001.
  fs::copy_file(p.templatePath, p.dir / "quiz.qvr");
  testing::WriteText(p.dir / "quiz" / "header_Full_katalog.txt", "ID\r\nIDNAME\r\nJ1\r\n");
  testing::WriteText(p.dir / "quiz" / "Full_katalog.txt",
                     "\"000\",\"\",\"DCBA\",image1.gif,Default\r\n"
                     "\"0001\",\"X\",\"DCAB\",image2.gif,Default\r\n");

  ResultsSide side;
  side.OpenProcessedData(p.templatePath, false, false);
  ASSERT_TRUE(fs::exists(p.dir / "exam.has"));
  FinalResultLink& link = side.Final();
  link.OpenConfiguration((p.dir / "final").string());
  FinalResultWindow* w = link.Window();
  FinalResultState& f = link.State();
  EXPECT_EQ(w->windowTitle().toStdString(), "Final Evaluation : final.gab");
  EXPECT_EQ(f.Components.Cell(0, 1), "exam");
  ASSERT_EQ(w->ResultTable()->rowCount(), 4);
  EXPECT_EQ(w->ResultTable()->item(2, 1)->text(), "0001");
  EXPECT_EQ(w->ResultTable()->item(2, 3)->text(), "75.00");

  w->FileDialog = [&](const QString&, const QString&, const QString&, bool) {
    return (p.dir / "quiz").string();
  };
  w->AddSource();
  ASSERT_TRUE(fs::exists(p.dir / "quiz.has"));
  EXPECT_EQ(side.DataFilePath, p.templatePath);  // the open project stays open
  EXPECT_EQ(w->ResultTable()->item(0, 4)->text(), "quiz");
  EXPECT_EQ(w->ResultTable()->item(2, 4)->text(), "50.00");
  EXPECT_EQ(w->ResultTable()->item(2, 6)->text(), "62.50");
  EXPECT_TRUE(fs::exists(p.dir / "tmp.gab"));

  // Grades on, then band 2 dragged up past Y's final of 50: the release composes again.
  f.Bands.ParseGradeLine("F=0,P=40,", f.MaxTo100, f.WithGrade);
  f.SetWithGrade(true);
  w->Refresh();
  ASSERT_EQ(f.Result.Cell(8, 3), "P");  // 0002: 100 and nothing, final 50
  GradeSlider* s = w->Slider();
  const int x = 4 + f.Bands.Band(2).Left + 5;
  ASSERT_EQ(s->BandAt(x), 2);
  Mouse(s, QEvent::MouseButtonPress, x);
  Mouse(s, QEvent::MouseMove, x + 60);
  Mouse(s, QEvent::MouseButtonRelease, x + 60);
  EXPECT_EQ(f.Bands.Band(2).Text, "52");
  EXPECT_EQ(f.Result.Cell(8, 3), "F");
  // Every ID, score, heading and grade of the result shows whole.
  testsupport::ExpectWholeTexts(w->ResultTable());

  // "Edit New Configurationn Entry": typed and saved beside the first source.
  w->RunEditor = [](ScoreFileEditorState& e) {
    e.Rows.SetCell(3, 2, "88");
    return e.SaveScoreFile();
  };
  w->EditNewScoreColumn();
  EXPECT_EQ(*ReadFileBytes(p.dir / "NewC.has"), "1;0001;X;88;\r\n2;0002;Y;;\r\n");
}

// Two components, "A" and "B", scored in the lists a.has and b.has of a folder.
void UseComponentsAB(FinalResultState& f, const fs::path& dir) {
  f.Components.SetRowCount(3);
  const std::vector<std::vector<std::string>> rows = {{"A", (dir / "a").string(), "1"},
                                                      {"B", (dir / "b").string(), "1"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) f.Components.SetCell(c, r + 1, rows[r][c]);
}

// The results side of a project, its messages recorded, and its Final Evaluation.
struct FinalSide {
  const bool started = [] {
    App();
    return true;
  }();
  testing::ProjectFixture p;
  testing::RecordingHost host;
  ResultsSide side{&host};
  FinalResultLink& link = side.Final();
};

// A final result of components A and B over three students; Bo has no score in B.
struct ThreeStudents : FinalSide {
  FinalResultState& f = link.State();
  ThreeStudents() {
    testing::WriteText(p.dir / "a.has", "1;001;Ann;65;\r\n2;002;Bo;55;\r\n3;003;Cy;70;\r\n");
    testing::WriteText(p.dir / "b.has", "1;001;Ann;90;\r\n2;003;Cy;40;\r\n");
    UseComponentsAB(f, p.dir);
  }
};

TEST(FinalWindow, ThresholdExcludeAndGradeNamesThroughTheWindow) {
  App();
  testing::ProjectFixture p;
  testing::WriteText(p.dir / "a.has", "1;001;Ann;65;\r\n2;002;Bo;55;\r\n");
  testing::WriteText(p.dir / "b.has", "1;001;Ann;90;\r\n");
  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultLink& link = side.Final();
  FinalResultState& f = link.State();
  UseComponentsAB(f, p.dir);
  f.Evaluation = true;
  FinalResultWindow* w = link.Window();
  w->ComposeFinalResult();
  ASSERT_EQ(f.Result.Cell(10, 0), "FINAL");
  EXPECT_EQ(f.Result.Cell(10, 2), "LULUS");  // Ann: 65 and 90 over 0, average 77.5 over 60

  std::vector<QString> asked;
  std::optional<std::string> answer = "80";
  w->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
    asked.push_back(caption + "|" + prompt + "|" + value);
    return answer;
  };
  w->SetGlobalThreshold();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Global Treshold|Value|60");
  EXPECT_EQ(f.Result.Cell(10, 1), "[80]");
  EXPECT_EQ(f.Result.Cell(10, 2), "TIDAK");

  // A click on an Exclude cell leaves the component out and composes again.
  emit w->ComponentTable()->cellClicked(1, kExclude);
  EXPECT_EQ(f.Components.Cell(kExclude, 2), "x");
  EXPECT_EQ(w->ResultTable()->item(0, 4)->text(), " Total");

  // A grade name the configuration line cannot hold is refused with a message.
  f.SetWithGrade(true);
  answer = "A+1";
  w->EditGradeName(2);
  EXPECT_EQ(f.Bands.Band(2).Name, "D");
  ASSERT_EQ(host.messages.size(), 1u);
  answer = "Good";
  w->EditGradeName(5);
  EXPECT_EQ(f.Bands.Band(5).Name, "Good");
  EXPECT_EQ(asked.back(), "5|Grade Name|A");

  // "..." takes a new source for the current row and keeps tmp.gab.
  f.FinalConfigPath = (p.dir / "c.gab").string();
  w->FileDialog = [&](const QString& title, const QString&, const QString&, bool) {
    asked.push_back(title);
    return (p.dir / "b.has").string();
  };
  f.ComponentRow = 1;
  w->findChild<QToolButton*>("BrowseSource")->click();
  EXPECT_EQ(asked.back(), "Change Source File");
  EXPECT_EQ(ExpandSourcePath(f.Components.Cell(kSourceFile, 1)), (p.dir / "b").string());
  EXPECT_TRUE(fs::exists(p.dir / "tmp.gab"));
}

// "Report" narrows the result to the students with a score in every evaluated component, or
// to those missing one; "All Records" brings every student back. With no narrowing before,
// "All Records" shows the same rows again.
TEST(FinalWindow, ReportMenuNarrowsTheRecordsAndAllRecordsBringsThemBack) {
  ThreeStudents three;
  testing::RecordingHost& host = three.host;
  FinalResultState& f = three.f;
  FinalResultWindow* w = three.link.Window();
  w->show();
  QAction* incomplete = MenuItem(w, {"View", "Report", "Incomplete Record"});
  QAction* complete = MenuItem(w, {"View", "Report", "Complete Records"});
  QAction* all = MenuItem(w, {"View", "Report", "All Records"});
  ASSERT_TRUE(incomplete && complete && all);
  MenuItem(w, {"View", "Evaluation"})->trigger();
  ASSERT_EQ(f.Result.Cell(f.Result.ColCount() - 1, 0), "FINAL");
  QTableWidget* t = w->ResultTable();
  // The two rows above the students hold the headings and the thresholds.
  const std::vector<std::string> everyone{"001", "002", "003"};
  ASSERT_EQ(ShownIds(t, 2), everyone);

  all->trigger();
  EXPECT_EQ(ShownIds(t, 2), everyone);
  incomplete->trigger();
  EXPECT_EQ(ShownIds(t, 2), std::vector<std::string>{"002"});
  all->trigger();
  EXPECT_EQ(ShownIds(t, 2), everyone);
  complete->trigger();
  EXPECT_EQ(ShownIds(t, 2), (std::vector<std::string>{"001", "003"}));
  all->trigger();
  EXPECT_EQ(ShownIds(t, 2), everyone);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// Columns narrower than a view's least width by default keep the width they are given: the
// 2-pixel separator before the evaluation and the components' 1-pixel target column. In the
// print preferences of the result the header row stays over the body past the separator,
// every heading whole in the larger header font.
TEST(FinalWindow, NarrowColumnsKeepTheirWidthAndThePreferencesHeaderStaysOverTheBody) {
  ThreeStudents three;
  testing::RecordingHost& host = three.host;
  ResultsSide& side = three.side;
  FinalResultState& f = three.f;
  side.Report().StartupFolder = three.p.dir;
  f.FinalConfigPath = (three.p.dir / "final.gab").string();
  FinalResultWindow* w = three.link.Window();
  w->show();
  MenuItem(w, {"View", "Evaluation"})->trigger();
  QCoreApplication::processEvents();
  const int cols = f.Result.ColCount();
  ASSERT_EQ(f.Result.Cell(cols - 1, 0), "FINAL");
  const int separator = cols - 4;  // before the two components' verdicts and FINAL
  ASSERT_EQ(f.Result.ColWidth(separator), 2);
  EXPECT_EQ(w->ResultTable()->columnWidth(separator), 2);
  EXPECT_EQ(w->ComponentTable()->columnWidth(kTarget), 1);

  // The report's fonts as set for this test: headings larger than the body.
  ReportSettings& looks = side.Report().Settings;
  looks.HeaderFont = ReportFont{"Liberation Serif", 12, 0x800000, true};
  looks.BodyFont = ReportFont{"Liberation Serif", 8, 0};
  MenuItem(w, {"File", "Print Preview"})->trigger();
  ReportPreviewWindow* preview = side.Preview();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->isVisible());
  bool reached = false;
  testsupport::WhenDialog<ReportPreferencesDialog>([&](ReportPreferencesDialog* prefs) {
    reached = true;
    QCoreApplication::processEvents();
    QTableWidget* header = prefs->HeaderGrid;
    QTableWidget* body = prefs->BodyGrid;
    ASSERT_EQ(header->columnCount(), cols);
    EXPECT_EQ(header->columnWidth(separator), 2);
    for (int c = 0; c < cols; ++c) {
      EXPECT_EQ(header->columnWidth(c), body->columnWidth(c)) << c;
      EXPECT_EQ(header->columnViewportPosition(c), body->columnViewportPosition(c)) << c;
    }
    testsupport::ExpectWholeTexts(header);
    prefs->reject();
  });
  preview->PreferencesItem->trigger();
  EXPECT_TRUE(reached);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// ---- Find By Name over a class of 40 sheets: the key sheet and 39 students, three pairs of
// namesakes one in each half, two pairs within a half ----

struct Student {
  std::string id, name;
  int right;  // of 20 items
};

const std::string kKey20 = "ABCDEABCDEABCDEABCDE";

// Answers with the first `right` items as the key and the rest one letter off.
std::string AnswersWithRight(int right) {
  std::string a = kKey20;
  for (size_t i = static_cast<size_t>(right); i < a.size(); ++i) a[i] = a[i] == 'E' ? 'A' : a[i] + 1;
  return a;
}

std::vector<Student> TheClass() {
  const char* names[] = {"ADI",   "BAYU",  "BRUNO", "CITRA",   "RINA",  "DIMAS", "EKA",   "FAJAR",
                         "LUCIA", "GITA",  "HADI",  "RINA",    "INDAH", "ALICE", "JOKO",  "KARTIKA",
                         "LINA",  "MAYA",  "NANDA", "OKTA",    "PUTRI", "DEWI",  "BRUNO", "QORI",
                         "RIZKY", "SARI",  "TOMI",  "DEWI",    "UMAR",  "VINA",  "LUCIA", "WAHYU",
                         "YOGA",  "ZAHRA", "AGUS",  "ALICE",   "BUDI",  "CAHYA", "DONI"};
  const std::map<int, std::string> ids = {{3, "11031220"}, {9, "24689411"}, {14, "38851849"}};
  std::vector<Student> students;
  for (int i = 1; i <= 39; ++i) {
    const auto known = ids.find(i);
    students.push_back({known != ids.end() ? known->second : std::to_string(50000000 + i * 1013),
                        names[i - 1], (i * 8) % 21});
  }
  return students;
}

// A project of some of the class's sheets, the key sheet first, scored by the Data window's own
// scoring when the final result takes it as a source.
std::unique_ptr<testing::ProjectFixture> ClassProject(const std::string& name,
                                                      const std::vector<Student>& who) {
  auto p = std::make_unique<testing::ProjectFixture>(name);
  p->WriteTemplate("pagetype=1\r\nIDKEY=00000000", {{"J1", 20}});
  p->WriteHeader({"ID", "IDNAME", "J1"});
  std::vector<std::vector<std::string>> sheets{{"00000000", "", kKey20}};
  for (const Student& s : who) sheets.push_back({s.id, s.name, AnswersWithRight(s.right)});
  p->WriteCatalogue(sheets);
  return p;
}

// "Add" on the component table: a click on the last row's Source_File cell, a right click
// there and "Add" from its menu; the file dialog answers with the project's template.
void AddSourceThroughTheMenu(FinalResultWindow* w, const std::string& templatePath) {
  QTableWidget* t = w->ComponentTable();
  const QPoint at = t->visualRect(t->model()->index(t->rowCount() - 1, kSourceFile)).center();
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
  w->FileDialog = [templatePath](const QString& title, const QString&, const QString&, bool) {
    EXPECT_EQ(title, "Add Source File");
    return templatePath;
  };
  testsupport::ChooseInNextMenu("Add");
  QContextMenuEvent asked(QContextMenuEvent::Mouse, at, t->viewport()->mapToGlobal(at));
  QApplication::sendEvent(t->viewport(), &asked);
}

// "New" in the File menu, the save dialog answering with `path`.
void NewConfiguration(FinalResultWindow* w, const fs::path& path) {
  w->FileDialog = [path](const QString& title, const QString&, const QString&, bool save) {
    EXPECT_EQ(title, "New Configuration");
    EXPECT_TRUE(save);
    return path.string();
  };
  MenuItem(w, {"File", "New"})->trigger();
}

// The scores of a source's score file by ID, and the IDs in file order.
std::map<std::string, std::string> ScoresOf(const std::string& source) {
  std::map<std::string, std::string> scores;
  const auto lines = ReadScoreFile(source);
  EXPECT_TRUE(lines) << source;
  for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
    const ScoreLine s = SplitScoreLine(line);
    if (!IsScoreComment(line)) scores[s.Id] = s.Score;
  }
  return scores;
}

// Every student of `who` once in the result, each with the score of every source that holds
// them, and no other score; then the same in the final catalogue read back. `joined` names the
// lines joined to another row by name (the line's ID and the ID of its row): such a line has no
// row of its own, its score stands in the row it joined, and that row says so in its last column.
void ExpectEveryStudentWithTheirOwnScores(FinalResultWindow* w, const fs::path& folder,
                                          const std::vector<std::pair<std::string, std::string>>& sources,
                                          const std::vector<Student>& who = TheClass(),
                                          const std::map<std::string, std::string>& joined = {}) {
  std::vector<std::map<std::string, std::string>> scores;
  for (const auto& source : sources) scores.push_back(ScoresOf(source.second));
  // The score of source k in the row of an ID, and the note of that row.
  auto scoreOf = [&](size_t k, const std::string& id) {
    std::string score;
    for (const auto& [line, row] : joined)
      if (row == id && scores[k].count(line)) score = scores[k].at(line);
    return scores[k].count(id) ? scores[k].at(id) : score;
  };
  auto noteOf = [&](const std::string& id) {
    std::string note;
    for (const auto& [line, row] : joined)
      for (size_t k = 0; k < sources.size(); ++k)
        if (row == id && scores[k].count(line)) note += (note.empty() ? "" : "; ") + sources[k].first + ": " + line;
    return note;
  };
  const size_t rows = who.size() - joined.size();

  QTableWidget* t = w->ResultTable();
  std::map<std::string, int> rowOfId;
  for (int r = 2; r < t->rowCount(); ++r) {
    const std::string id = t->item(r, 1)->text().toStdString();
    EXPECT_TRUE(rowOfId.emplace(id, r).second) << "twice: " << id;
  }
  EXPECT_EQ(rowOfId.size(), rows);
  for (const Student& s : who) EXPECT_EQ(rowOfId.count(s.id), joined.count(s.id) ? 0u : 1u) << s.id << " " << s.name;
  for (size_t k = 0; k < sources.size(); ++k) {
    const int column = 3 + static_cast<int>(k);
    ASSERT_EQ(t->item(0, column)->text().toStdString(), sources[k].first);
    for (const auto& [id, row] : rowOfId)
      EXPECT_EQ(t->item(row, column)->text().toStdString(), scoreOf(k, id)) << sources[k].first << " " << id;
  }
  const int noteColumn = t->columnCount() - 1;
  EXPECT_EQ(t->item(0, noteColumn)->text().toStdString(), joined.empty() ? " Final" : " Joined By Name");
  if (!joined.empty()) {
    for (const auto& [id, row] : rowOfId) EXPECT_EQ(t->item(row, noteColumn)->text().toStdString(), noteOf(id)) << id;
  }

  MenuItem(w, {"File", "Save To Final Catalog"})->trigger();
  const auto lines = ReadLines(folder / "Final_katalog.txt");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), rows);
  std::set<std::string> ids;
  for (const std::string& line : *lines) {
    const auto fields = SplitCommaText(line);
    ASSERT_GE(fields.size(), 2 + sources.size()) << line;
    ids.insert(fields[0]);
    for (size_t k = 0; k < sources.size(); ++k) EXPECT_EQ(Trim(fields[2 + k]), scoreOf(k, fields[0])) << line;
    if (!joined.empty()) {
      EXPECT_EQ(fields.back(), noteOf(fields[0])) << line;
    }
  }
  EXPECT_EQ(ids.size(), rows);
}

// The final result's own files, met where they cannot be written or read, are named with
// the system's reason, as the exports name theirs (they were named alone): "Save To Final
// Catalog" and "Save Configuration" on a full disk, "Load Configuration" of a configuration
// that is no file. The configuration open stays open.
TEST(FinalWindow, FilesNotWrittenOrNotReadAreToldWithTheirReason) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  testing::RecordingHost host;
  ResultsSide side(&host);
  side.OpenProcessedData(p.templatePath, false, false);
  FinalResultLink& link = side.Final();
  link.OpenConfiguration((p.dir / "final").string());
  FinalResultWindow* w = link.Window();
  w->show();
  const std::string open = link.State().FinalConfigPath;

  const fs::path catalogue = p.dir / "Final_katalog.txt", other = p.dir / "other.gab";
  w->FileDialog = [&](const QString&, const QString&, const QString&, bool) { return other.string(); };
  for (const auto& [item, file] :
       {std::pair{"Save To Final Catalog", catalogue}, std::pair{"Save Configuration", other}}) {
    SCOPED_TRACE(item);
    host.messages.clear();
    {
      testing::FullDisk full;
      MenuItem(w, {"File", item})->trigger();
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Cannot write \"" + file.string() + "\": File too large.");
    EXPECT_FALSE(fs::exists(file));
  }

  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(std::string("the configuration is ") + odd.What);
    ASSERT_TRUE(testing::MakeOddPath(other, odd.Kind, FileKind::Template));
    host.messages.clear();
    MenuItem(w, {"File", "Load Configuration"})->trigger();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("Cannot read \"" + other.string() + "\": ", 0), 0u) << host.messages[0];
    EXPECT_NE(host.messages[0].find(odd.Why), std::string::npos) << host.messages[0];
    EXPECT_EQ(link.State().FinalConfigPath, open);
  }
}

TEST(FinalWindow, FindByNameOverAClassInTwoOrdersAndInTwoHalves) {
  App();
  const std::vector<Student> all = TheClass();
  const std::vector<Student> first19(all.begin(), all.begin() + 19), last20(all.begin() + 19, all.end());
  const auto whole = ClassProject("class", all);       // sheets 1-40
  const auto early = ClassProject("early", first19);   // sheets 1-20
  const auto late = ClassProject("late", last20);      // the key sheet and sheets 21-40
  const fs::path folder = whole->dir;

  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultLink& link = side.Final();
  // A configuration open before: "New" starts without its components.
  testing::WriteText(folder / "before.gab", "global_treshold=60\r\nOLD," + (folder / "old").string() +
                                                ",100,,,\r\nE=0,D=50,C=60,B=70,A=85,\r\n");
  link.OpenConfiguration((folder / "before.gab").string());
  FinalResultWindow* w = link.Window();
  w->resize(900, 640);
  w->show();
  ASSERT_TRUE(MenuItem(w, {"View", "Find By Name"})->isChecked());
  host.messages.clear();  // OLD's score file is not there

  // The class in two orders: sheets 21-40 first, then the whole class.
  NewConfiguration(w, folder / "orders");
  QTableWidget* components = w->ComponentTable();
  ASSERT_EQ(components->rowCount(), 1);
  for (int c = 0; c < components->columnCount(); ++c)
    EXPECT_TRUE(!components->item(0, c) || components->item(0, c)->text().isEmpty()) << c;
  EXPECT_TRUE(fs::exists(folder / "orders.gab"));
  AddSourceThroughTheMenu(w, late->templatePath);
  AddSourceThroughTheMenu(w, whole->templatePath);
  ASSERT_EQ(components->rowCount(), 2);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  ExpectEveryStudentWithTheirOwnScores(w, folder, {{"late", (late->dir / "late").string()},
                                                   {"class", (whole->dir / "class").string()}});
  EXPECT_EQ(w->ResultTable()->item(0, w->ResultTable()->columnCount() - 1)->text(), " Final");

  // The Source_File column shows each path's end: the whole path where the column holds it,
  // else the path cut at its start (how long it is follows where the projects lie), and the
  // whole path as its tip.
  const QTableWidgetItem* path = components->item(1, kSourceFile);
  EXPECT_EQ(path->toolTip().toStdString(), (whole->dir / "class").string());
  EXPECT_EQ(components->textElideMode(), Qt::ElideLeft);
  const QString end = QString::fromUtf8("\u2026/") + QString::fromStdString(fs::path(path->toolTip().toStdString()).filename().string());
  EXPECT_GE(components->columnWidth(kSourceFile), QFontMetrics(components->font()).horizontalAdvance(end))
      << "the project's name is cut too";

  // The class in two halves: sheets 1-20, then sheets 21-40. The halves share no ID, so a name
  // met once in each half (BRUNO, LUCIA, ALICE) cannot be told from one student under two IDs:
  // it is joined, and its row says so for the teacher to check. The names met twice within a
  // half (RINA, DEWI) keep their own rows.
  std::map<std::string, std::string> acrossHalves;
  for (const Student& a : first19)
    for (const Student& b : last20)
      if (a.name == b.name) acrossHalves[b.id] = a.id;
  ASSERT_EQ(acrossHalves.size(), 3u);
  NewConfiguration(w, folder / "halves");
  ASSERT_EQ(components->rowCount(), 1);
  AddSourceThroughTheMenu(w, early->templatePath);
  AddSourceThroughTheMenu(w, late->templatePath);
  ExpectEveryStudentWithTheirOwnScores(w, folder, {{"early", (early->dir / "early").string()},
                                                   {"late", (late->dir / "late").string()}},
                                       all, acrossHalves);

  // Each configuration was kept under the name typed: loading the first gives its result again.
  w->FileDialog = [&](const QString&, const QString&, const QString&, bool) {
    return (folder / "orders.gab").string();
  };
  MenuItem(w, {"File", "Load Configuration"})->trigger();
  ASSERT_EQ(components->rowCount(), 2);
  EXPECT_EQ(components->item(0, kCode)->text(), "late");
  ExpectEveryStudentWithTheirOwnScores(w, folder, {{"late", (late->dir / "late").string()},
                                                   {"class", (whole->dir / "class").string()}});
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// A student who marked another ID on the retest is joined by name; the row stands out in the
// grid, tells which line was joined, and the final catalogue carries the note in its last column.
TEST(FinalWindow, ARowJoinedByNameIsMarkedInTheGridAndTheCatalogue) {
  App();
  std::vector<Student> all = TheClass();
  const auto whole = ClassProject("class", all);
  all[6].id = "99999999";  // EKA
  const auto retest = ClassProject("retest", all);
  const fs::path folder = whole->dir;

  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultWindow* w = side.Final().Window();
  w->show();
  NewConfiguration(w, folder / "joined");
  AddSourceThroughTheMenu(w, whole->templatePath);
  AddSourceThroughTheMenu(w, retest->templatePath);
  QTableWidget* t = w->ResultTable();
  ASSERT_EQ(t->rowCount(), 2 + 39);
  const int note = t->columnCount() - 1;
  EXPECT_EQ(t->item(0, note)->text(), " Joined By Name");
  const QColor plain = t->item(2, 1)->background().color();
  int joined = 0;
  for (int r = 2; r < t->rowCount(); ++r) {
    const bool eka = t->item(r, 2)->text() == "EKA";
    EXPECT_EQ(t->item(r, note)->text(), eka ? "retest: 99999999" : "") << r;
    if (!eka) continue;
    ++joined;
    EXPECT_EQ(t->item(r, 1)->text().toStdString(), TheClass()[6].id);
    EXPECT_FALSE(t->item(r, 4)->text().isEmpty());
    for (int c = 0; c < t->columnCount(); ++c) {
      EXPECT_NE(t->item(r, c)->background().color(), plain) << c;
      EXPECT_EQ(t->item(r, c)->toolTip(), "Joined by name: retest: 99999999") << c;
    }
  }
  EXPECT_EQ(joined, 1);

  MenuItem(w, {"File", "Save To Final Catalog"})->trigger();
  const auto header = ReadLines(folder / "Header_Final_katalog.txt");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->back(), "Joined By Name");
  const auto lines = ReadLines(folder / "Final_katalog.txt");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 39u);
  for (const std::string& line : *lines) {
    const auto fields = SplitCommaText(line);
    ASSERT_EQ(fields.size(), header->size()) << line;
    EXPECT_EQ(fields.back(), fields[1] == "EKA" ? "retest: 99999999" : "") << line;
  }
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// A second assessment typed under another numbering of the same class: matched by ID it would
// give every student two half rows and a final from one component. Joined by name, every student
// has one row with both scores and a final from both, and every row says it was joined by name.
// Two students of one name cannot be told apart by it, so they keep rows of their own.
TEST(FinalWindow, TheClassUnderTwoIdSchemesGivesOneMarkedRowPerStudent) {
  App();
  const std::vector<Student> all = TheClass();
  // The same students under four-digit numbers, with other scores.
  auto renumbered = [](std::vector<Student> students) {
    for (size_t i = 0; i < students.size(); ++i) {
      students[i].id = std::to_string(7001 + i);
      students[i].right = (students[i].right + 7) % 21;
    }
    return students;
  };
  std::vector<Student> once;  // the class without the second student of each name
  for (const Student& s : all)
    if (std::none_of(once.begin(), once.end(), [&](const Student& o) { return o.name == s.name; })) once.push_back(s);
  ASSERT_EQ(once.size(), 34u);
  const std::vector<Student> onceRenumbered = renumbered(once);
  const auto uts = ClassProject("uts", once);
  const auto uas = ClassProject("uas", onceRenumbered);
  const fs::path folder = uts->dir;
  std::vector<Student> lines = once;  // every line of both sources
  lines.insert(lines.end(), onceRenumbered.begin(), onceRenumbered.end());
  std::map<std::string, std::string> byName;  // the uas ID of each student -> their uts ID
  for (size_t i = 0; i < once.size(); ++i) byName[onceRenumbered[i].id] = once[i].id;

  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultWindow* w = side.Final().Window();
  w->resize(900, 640);
  w->show();
  NewConfiguration(w, folder / "final");
  AddSourceThroughTheMenu(w, uts->templatePath);
  AddSourceThroughTheMenu(w, uas->templatePath);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  ExpectEveryStudentWithTheirOwnScores(w, folder, {{"uts", (uts->dir / "uts").string()},
                                                   {"uas", (uas->dir / "uas").string()}},
                                       lines, byName);
  // Each row stands out, and its final is the mean of its two scores (weights 100 and 100).
  QTableWidget* t = w->ResultTable();
  for (int r = 2; r < t->rowCount(); ++r) {
    EXPECT_NE(t->item(r, 1)->background().style(), Qt::NoBrush) << r;
    EXPECT_TRUE(t->item(r, 1)->toolTip().startsWith("Joined by name: uas: ")) << r;
    const double mean = (t->item(r, 3)->text().toDouble() + t->item(r, 4)->text().toDouble()) / 2;
    EXPECT_EQ(t->item(r, 6)->text(), QString::number(mean, 'f', 2)) << r;
  }

  // The whole class, namesakes and all: each name carried by two students is joined to no one.
  const auto uts2 = ClassProject("uts", all);
  const auto uas2 = ClassProject("uas", renumbered(all));
  const std::vector<Student> others = renumbered(all);
  lines = all;
  lines.insert(lines.end(), others.begin(), others.end());
  std::map<std::string, std::string> joined;
  for (size_t i = 0; i < all.size(); ++i)
    if (std::count_if(all.begin(), all.end(), [&](const Student& s) { return s.name == all[i].name; }) == 1)
      joined[others[i].id] = all[i].id;
  ASSERT_EQ(joined.size(), 29u);
  NewConfiguration(w, uts2->dir / "final");
  AddSourceThroughTheMenu(w, uts2->templatePath);
  AddSourceThroughTheMenu(w, uas2->templatePath);
  ExpectEveryStudentWithTheirOwnScores(w, uts2->dir, {{"uts", (uts2->dir / "uts").string()},
                                                      {"uas", (uas2->dir / "uas").string()}},
                                       lines, joined);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// A class whose sheets carry first names only, so many students share one, scored twice under
// two numberings and once more, for half the class, under a third. The names met once join;
// every other line of a later source keeps a row of its own, and the status bar says how many
// lines of which source could not be joined by name, their name not being unique, with the
// lines in its tip. Without "Find By Name" nothing is joined and nothing is told.
TEST(FinalWindow, LinesNotJoinedForANameNotUniqueAreCountedPerSourceInTheStatusBar) {
  App();
  // Twelve names met once, nine names met three times: 39 students.
  const std::vector<std::string> unique = {"ADI", "BAYU", "CITRA", "DIMAS", "EKA", "FAJAR",
                                           "GITA", "HADI", "INDAH", "JOKO", "LINA", "MAYA"};
  const std::vector<std::string> shared = {"RINA", "DEWI", "PUTRI", "AGUS", "BUDI",
                                           "SARI", "YOGA", "TOMI", "WAHYU"};
  std::vector<Student> uts;
  for (const std::string& n : unique) uts.push_back({std::to_string(40001 + uts.size()), n, 0});
  for (int k = 0; k < 3; ++k)
    for (const std::string& n : shared) uts.push_back({std::to_string(40001 + uts.size()), n, 0});
  ASSERT_EQ(uts.size(), 39u);
  auto numbered = [](std::vector<Student> students, int first, int shift) {
    for (size_t i = 0; i < students.size(); ++i) {
      students[i].id = std::to_string(first + static_cast<int>(i));
      students[i].right = static_cast<int>(i * 5 + static_cast<size_t>(shift)) % 21;
    }
    return students;
  };
  uts = numbered(uts, 40001, 0);
  const std::vector<Student> uas = numbered(uts, 7001, 3);
  // The quiz: the first 12 unique names and the first round of the nine shared ones.
  const std::vector<Student> quiz = numbered(std::vector<Student>(uts.begin(), uts.begin() + 21), 9001, 8);
  const auto utsProject = ClassProject("uts", uts);
  const auto uasProject = ClassProject("uas", uas);
  const auto quizProject = ClassProject("quiz", quiz);

  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultWindow* w = side.Final().Window();
  w->resize(1100, 640);
  w->show();
  auto* status = w->findChild<QLabel*>("NotJoinedByName");
  ASSERT_NE(status, nullptr);
  NewConfiguration(w, utsProject->dir / "final");
  AddSourceThroughTheMenu(w, utsProject->templatePath);
  EXPECT_FALSE(status->isVisible());
  AddSourceThroughTheMenu(w, uasProject->templatePath);
  QTableWidget* t = w->ResultTable();
  // 39 rows of uts; the 12 names met once joined; 27 rows more for the lines of uas.
  EXPECT_EQ(t->rowCount() - 2, 66);
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text(), "Not joined by name, the name not being unique: 27 rows of uas");
  // The tip names every such line by source, ID and name.
  const QStringList tip = status->toolTip().split('\n');
  ASSERT_EQ(tip.size(), 27);
  for (const Student& s : std::vector<Student>(uas.begin() + 12, uas.end()))
    EXPECT_TRUE(tip.contains(QString::fromStdString("uas: " + s.id + " " + s.name))) << s.id;

  AddSourceThroughTheMenu(w, quizProject->templatePath);
  EXPECT_EQ(t->rowCount() - 2, 66 + 9);
  EXPECT_EQ(status->text(), "Not joined by name, the name not being unique: 27 rows of uas, 9 rows of quiz");
  EXPECT_EQ(status->toolTip().split('\n').size(), 36);

  QAction* byName = MenuItem(w, {"View", "Find By Name"});
  byName->trigger();
  ASSERT_FALSE(byName->isChecked());
  EXPECT_EQ(t->rowCount() - 2, 39 * 2 + 21);
  EXPECT_FALSE(status->isVisible());
  byName->trigger();
  EXPECT_EQ(status->text(), "Not joined by name, the name not being unique: 27 rows of uas, 9 rows of quiz");
  EXPECT_TRUE(status->isVisible());
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// The component rows of a configuration file read back: each row's Code and Source_File (as a
// full path).
std::vector<std::pair<std::string, std::string>> ComponentsOf(const fs::path& gab) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const std::string& line : ReadLines(gab).value_or(std::vector<std::string>{})) {
    if (line.find('=') != std::string::npos) continue;  // the threshold and the grade bands
    const auto cells = SplitCommaText(line);
    rows.emplace_back(cells.empty() ? "" : cells[0], cells.size() > 1 ? ExpandSourcePath(cells[1]) : "");
  }
  return rows;
}

// A new configuration in a Final Evaluation window on screen, with the sources uts and uas
// (Ann and Bo in each) added through the table's pop-up; the score file remedial.has lies
// beside them.
struct TwoSources : FinalSide {
  FinalResultWindow* w = link.Window();
  TwoSources() {
    testing::WriteText(p.dir / "uts.has", "1;001;Ann;65;\r\n2;002;Bo;55;\r\n");
    testing::WriteText(p.dir / "uas.has", "1;001;Ann;90;\r\n2;002;Bo;70;\r\n");
    testing::WriteText(p.dir / "remedial.has", "1;001;Ann;75;\r\n2;002;Bo;60;\r\n");
    w->resize(900, 640);
    w->show();
    NewConfiguration(w, p.dir / "final");
    AddSourceThroughTheMenu(w, (p.dir / "uts.has").string());
    AddSourceThroughTheMenu(w, (p.dir / "uas.has").string());
  }
};

// Each Add is chosen on row 1's Source_File cell; the new last row is then the one shown as
// current. A left click on row 1's Source_File cell makes it the row that "Edit", the "..."
// button and Delete (from a right click, or from the Menu key) act on: the editor shows row 1's
// scores, "..." changes row 1's source, and Delete takes row 1 away (on screen, in the result and
// in tmp.gab), not the last row the Add left current.
TEST(FinalWindow, EditChangeAndDeleteActOnTheRowClickedAfterAnAdd) {
  TwoSources two;
  const testing::ProjectFixture& p = two.p;
  testing::RecordingHost& host = two.host;
  FinalResultWindow* w = two.w;
  QTableWidget* t = w->ComponentTable();
  ASSERT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->currentRow(), 1);  // the row just added
  using Rows = std::vector<std::pair<std::string, std::string>>;
  auto cellAt = [t](int row, int column) { return t->visualRect(t->model()->index(row, column)).center(); };
  auto clickRowOne = [&] {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cellAt(0, kSourceFile));
    EXPECT_EQ(t->currentRow(), 0);
  };
  // A right click on row 1, then the item of the pop-up it opens.
  auto chooseOnRowOne = [&](const QString& item) {
    const QPoint at = cellAt(0, kSourceFile);
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, at);
    testsupport::ChooseInNextMenu(item);
    QContextMenuEvent asked(QContextMenuEvent::Mouse, at, t->viewport()->mapToGlobal(at));
    QApplication::sendEvent(t->viewport(), &asked);
  };

  clickRowOne();
  std::string edited;
  w->RunEditor = [&](ScoreFileEditorState& e) {
    edited = e.Rows.Cell(3, 0) + " " + e.Rows.Cell(3, 2);
    return false;
  };
  chooseOnRowOne("Edit");
  EXPECT_EQ(edited, "uts 65");

  clickRowOne();
  w->FileDialog = [&](const QString& title, const QString&, const QString&, bool) {
    EXPECT_EQ(title, "Change Source File");
    return (p.dir / "remedial.has").string();
  };
  QTest::mouseClick(w->findChild<QToolButton*>("BrowseSource"), Qt::LeftButton);
  EXPECT_EQ(ComponentsOf(p.dir / "tmp.gab"),
            (Rows{{"uts", (p.dir / "remedial").string()}, {"uas", (p.dir / "uas").string()}}));

  clickRowOne();
  chooseOnRowOne("Delete");
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->item(0, kCode)->text(), "uas");
  EXPECT_EQ(w->ResultTable()->item(0, 3)->text(), "uas");
  EXPECT_EQ(w->ResultTable()->item(2, 3)->text(), "90");
  EXPECT_EQ(ComponentsOf(p.dir / "tmp.gab"), (Rows{{"uas", (p.dir / "uas").string()}}));

  // Added again on the one row, then row 1 clicked and the Menu key pressed on the table.
  AddSourceThroughTheMenu(w, (p.dir / "uts.has").string());
  ASSERT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->currentRow(), 1);
  clickRowOne();
  testsupport::ChooseInNextMenu("Delete");
  const QPoint at = cellAt(0, kSourceFile);
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, t->viewport()->mapToGlobal(at));
  QApplication::sendEvent(t, &menuKey);
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->item(0, kCode)->text(), "uts");
  EXPECT_EQ(w->ResultTable()->item(2, 3)->text(), "65");
  EXPECT_EQ(ComponentsOf(p.dir / "tmp.gab"), (Rows{{"uts", (p.dir / "uts").string()}}));
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// The editor open on the table (a cell being typed into), or null.
QLineEdit* OpenEditor(QTableWidget* t) {
  for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}
bool Editing(QTableWidget* t) { return OpenEditor(t) != nullptr; }

// A double click on a Source_File cell asks for the file and nothing else: the file chosen is
// what the cell, the result and tmp.gab all hold, with no editor left open on the cell (it
// used to open one with the new path selected, so that "zzz" and Return, typed next, stood in
// the table alone). Typed on the cell, a word changes nothing; cancelled, the cell keeps its
// file and no editor opens either. A double click on a Code cell still edits it.
TEST(FinalWindow, ADoubleClickOnASourceChoosesTheFileAndLeavesNoEditorOpen) {
  TwoSources two;
  const testing::ProjectFixture& p = two.p;
  FinalResultWindow* w = two.w;
  QTableWidget* t = w->ComponentTable();
  ASSERT_EQ(t->rowCount(), 2);
  auto cellAt = [t](int row, int column) { return t->visualRect(t->model()->index(row, column)).center(); };
  // A double click as the mouse gives it: a press and a release, then the second press.
  auto doubleClick = [&](int row, int column) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cellAt(row, column));
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cellAt(row, column));
    QCoreApplication::processEvents();
  };
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // The window has the keyboard, as after the teacher's click into it: an editor opened on a
  // cell stays open.
  ASSERT_TRUE(testsupport::ActivateWindow(w));

  struct Case {
    std::string what;
    std::string chosen;  // what the file dialog answers; empty: cancelled
    std::string source;  // row 1's source afterwards, in the table, the result and tmp.gab
    std::string score;   // Ann's score in row 1's column
  };
  const std::vector<Case> cases = {
      {"another file chosen", (p.dir / "remedial.has").string(), (p.dir / "remedial").string(), "75"},
      {"the dialog cancelled", "", (p.dir / "remedial").string(), "75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QString> asked;
    w->FileDialog = [&](const QString& title, const QString&, const QString&, bool) {
      asked.push_back(title);
      return c.chosen;
    };
    doubleClick(0, kSourceFile);
    EXPECT_EQ(asked, std::vector<QString>{"Change Source File"});
    EXPECT_FALSE(Editing(t));
    // What the teacher types next goes where the keyboard is.
    QWidget* typedInto = QApplication::focusWidget();
    ASSERT_NE(typedInto, nullptr);
    QTest::keyClicks(typedInto, "zzz");
    QTest::keyClick(typedInto, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Editing(t));
    ASSERT_NE(t->item(0, kSourceFile), nullptr);
    EXPECT_EQ(ExpandSourcePath(t->item(0, kSourceFile)->text().toStdString()), c.source);
    EXPECT_EQ(w->ResultTable()->item(0, 3)->text(), "uts");
    EXPECT_EQ(w->ResultTable()->item(2, 3)->text(), QString::fromStdString(c.score));
    EXPECT_EQ(ComponentsOf(p.dir / "tmp.gab"), (Rows{{"uts", c.source}, {"uas", (p.dir / "uas").string()}}));
  }

  // The Code cell is typed into after a double click, as any other cell.
  w->FileDialog = [](const QString& title, const QString&, const QString&, bool) -> std::string {
    ADD_FAILURE() << "a file dialog for a Code cell: " << title.toStdString();
    return {};
  };
  doubleClick(1, kCode);
  QLineEdit* editor = OpenEditor(t);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "final");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Editing(t));
  EXPECT_EQ(two.link.State().Components.Cell(kCode, 2), "final");
  EXPECT_TRUE(two.host.messages.empty()) << two.host.messages.front();
}

// "Edit This Column" from a score column's pop-up on a source of 60 students: two wheel steps
// in the editor scroll the students under its headings, and "No / ID / Name / <column>" and
// the weight row stay drawn at the grid's top, with the students going on below them.
TEST(FinalWindow, TheScoreEditorKeepsItsHeadingsInSightAsTheStudentsScroll) {
  App();
  testing::ProjectFixture p;
  std::string lines;
  for (int i = 1; i <= 60; ++i)
    lines += std::to_string(i) + ";" + std::to_string(1000 + i) + ";STUDENT " + std::to_string(i) + ";" +
             std::to_string(40 + i % 50) + ";\r\n";
  testing::WriteText(p.dir / "oral.has", lines);
  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultLink& link = side.Final();
  FinalResultState& f = link.State();
  f.Components.SetRowCount(2);
  f.Components.SetRowCells(1, {"oral", (p.dir / "oral").string(), "100"});
  FinalResultWindow* w = link.Window();
  w->resize(900, 640);
  w->show();
  w->ComposeFinalResult();
  QTableWidget* result = w->ResultTable();
  ASSERT_EQ(result->item(0, 3)->text(), "oral");
  ASSERT_EQ(result->rowCount(), 62);

  bool shown = false;
  testsupport::WhenModal([&](QWidget* modal) {
    auto* grid = modal->findChild<QTableWidget*>("sg");
    ASSERT_NE(grid, nullptr);
    shown = true;
    EXPECT_EQ(modal->windowTitle(), "Editing");
    EXPECT_EQ(grid->item(0, 3)->text(), "oral");
    EXPECT_EQ(grid->item(1, 3)->text(), "100");
    ASSERT_EQ(grid->rowCount(), 62);
    // A student's score clicked, as to type a new one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 3)).center());
    const int strip = grid->rowHeight(0) + grid->rowHeight(1);
    const QImage headings = testsupport::ViewportTop(grid, strip);
    testsupport::TurnWheel(grid, 2);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0) << "the students did not scroll";
    EXPECT_TRUE(testsupport::ViewportTop(grid, strip) == headings) << "the headings scrolled out of sight";
    // Below the headings, a student further on than the first.
    EXPECT_GT(grid->indexAt(QPoint(2, strip + 1)).row(), 2);
    static_cast<QDialog*>(modal)->reject();
  });
  const QPoint at = result->visualRect(result->model()->index(5, 3)).center();
  QTest::mouseClick(result->viewport(), Qt::LeftButton, {}, at);
  testsupport::ChooseInNextMenu("Edit This Column");
  QContextMenuEvent asked(QContextMenuEvent::Mouse, at, result->viewport()->mapToGlobal(at));
  QApplication::sendEvent(result->viewport(), &asked);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

}  // namespace
}  // namespace qvr
