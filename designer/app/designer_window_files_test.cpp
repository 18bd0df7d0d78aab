// A new user on the File commands of the designer's window, every dialog answered by the
// test: a built-in template, a picture, Save, Close, the recent list, a protected design,
// the printed sheet and the engine's reading of it; then broken files and failed saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QPrinter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

#include "designer/app/designer_window.h"
#include "designer/app/new_from_template_dialog.h"
#include "designer/app/small_windows.h"
#include "designer/editors/answer_form_window.h"
#include "designer/editors/exam_sheets_test.h"
#include "designer/editors/preview.h"
#include "designer/editors/propertieswindow.h"
#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/template/template_loader.h"
#include "testsupport/full_disk.h"
#include "testsupport/refused_writes.h"
#include "testsupport/odd_paths.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/zip_writer.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "filewindow" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path Program(const char* name) {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

std::vector<std::string> ObjectNames(const DesignerState& s) {
  std::vector<std::string> names;
  for (int i = 0; i < s.ObjectCount(); ++i)
    if (!s.ObjectAt(i)->IsDeleted()) names.push_back(s.ObjectAt(i)->Name);
  return names;
}

// A window whose dialogs answer from the test.
struct Window {
  DesignerWindow f;
  std::vector<std::string> messages, questions, passwordCaptions;
  Reply reply = Reply::Yes;
  std::string saveName, openName, password = "pw";
  explicit Window(const fs::path& dir) : f(dir, dir, "qvrE") {
    f.show();
    f.resize(1200, 1000);
    QApplication::processEvents();
    f.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    f.AskQuestion = [this](const std::string& q, bool) {
      questions.push_back(q);
      return reply;
    };
    f.ChooseSaveFile = [this](const std::string&) { return saveName; };
    f.ChooseOpenFile = [this](const std::string&, const std::string&) { return openName; };
    f.AskPassword = [this](const std::string& caption, const std::string&) -> std::optional<std::string> {
      passwordCaptions.push_back(caption);
      return password;
    };
  }
};

TEST(DesignerWindowFiles, TemplatePictureSaveCloseReopenAndProtectedDesign) {
  const fs::path dir = Folder("user");
  Window w(dir);
  DesignerWindow& f = w.f;

  // File > New From Template: nothing chosen, nothing to apply; "Exam (3)" shows its page.
  f.NewFromTemplateItem->trigger();
  ASSERT_NE(f.TemplateDialog, nullptr);
  EXPECT_TRUE(f.TemplateDialog->isVisible());
  EXPECT_FALSE(f.TemplateDialog->ApplyButton->isEnabled());
  f.TemplateDialog->TemplateList->setCurrentRow(2);
  EXPECT_TRUE(f.TemplateDialog->ApplyButton->isEnabled());
  EXPECT_FALSE(f.TemplateDialog->PreviewLabel->pixmap().isNull());
  QTest::mouseClick(f.TemplateDialog->ApplyButton, Qt::LeftButton);
  EXPECT_FALSE(f.TemplateDialog->isVisible());
  EXPECT_TRUE(f.State.DesignOpen);
  EXPECT_EQ(DesignFileName(f.State), "Anonim");
  EXPECT_NE(f.State.Design.FindObject("ID003"), nullptr);
  EXPECT_EQ(f.State.ZoomText, "100 %");
  EXPECT_EQ(f.State.Log.Labels, std::vector<std::string>{"new"});
  // The template has no undo entry of its own: after the next change, Undo goes back to the
  // empty design of New. A double click applies the template again.
  f.State.ObjectAt(0)->DesignLeft += 16;
  f.State.TakeSnapshot("Move");
  f.UndoStep();
  EXPECT_EQ(f.State.ObjectCount(), 0);
  w.reply = Reply::No;  // the undone design counts as changed: New asks, and No drops it
  f.NewFromTemplateItem->trigger();
  f.TemplateDialog->TemplateList->setCurrentRow(2);
  f.TemplateDialog->ApplyAtOnce();
  ASSERT_NE(f.State.Design.FindObject("J007"), nullptr);
  EXPECT_LE(w.questions.size(), 1u);
  w.reply = Reply::Yes;

  // A design never saved has no file to protect: refused with a message, nothing asked.
  f.SaveAsProtected();
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_NE(w.messages[0].find("Save the design first"), std::string::npos);
  EXPECT_TRUE(w.passwordCaptions.empty());
  w.messages.clear();

  // A picture object from a small PNG.
  const fs::path png = dir / "logo.png";
  QImage logo(3, 2, QImage::Format_RGB32);
  logo.fill(qRgb(200, 0, 0));
  ASSERT_TRUE(logo.save(QString::fromStdString(png.string())));
  f.State.SetPendingType(otPicture, 0);
  const int pic = f.State.CreateObjectFromDrag(600, 900, 680, 960);
  ASSERT_GE(pic, 0);
  std::string error;
  ASSERT_TRUE(f.SetObjectPicture(pic, png.string(), &error)) << error;
  EXPECT_TRUE(f.State.Design.Modified);
  const std::vector<std::string> names = ObjectNames(f.State);
  const std::string picName = f.State.ObjectAt(pic)->Name;

  // Save asks for a name the first time.
  w.saveName = (dir / "exam.qvr").string();
  f.SaveDesign();
  ASSERT_TRUE(fs::exists(dir / "exam.qvr"));
  EXPECT_FALSE(f.State.Design.Modified);
  EXPECT_EQ(f.State.Design.CurrentDesignPath, w.saveName);
  EXPECT_EQ(f.ObjectNameButton->text().toStdString(), w.saveName + "  ");
  EXPECT_TRUE(f.State.Log.Labels.empty());
  fs::remove(png);

  // Close: the start panel, the commands off.
  f.CloseDesignAsked();
  EXPECT_FALSE(f.State.DesignOpen);
  EXPECT_EQ(f.State.ObjectCount(), 0);
  EXPECT_EQ(f.MainStack->currentWidget(), f.StartPanel);
  EXPECT_FALSE(f.SaveItem->isEnabled());
  EXPECT_TRUE(f.ObjectNameButton->text().isEmpty());

  // The recent list opens it again, picture and all.
  const int listed = f.RecentChoice->findText(QString::fromStdString(w.saveName));
  ASSERT_GE(listed, 0);
  f.RecentChoice->setCurrentIndex(listed);
  f.OpenChosenRecent();
  ASSERT_TRUE(f.State.DesignOpen);
  EXPECT_EQ(ObjectNames(f.State), names);
  const PlacedObject* shown = f.State.Design.FindObject(picName);
  ASSERT_NE(shown, nullptr);
  const std::string picture = shown->ObjectText;
  const QImage* stored = f.State.Design.Pictures.PictureByName(picture);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_TRUE(f.SaveItem->isEnabled());

  // Save As .qvrX with a password; Open Protected elsewhere gives the same design.
  f.SaveAsProtected();
  ASSERT_TRUE(fs::exists(dir / "exam.qvrx"));
  EXPECT_EQ(w.passwordCaptions, std::vector<std::string>{"Protection"});
  const fs::path other = Folder("user_elsewhere");
  fs::copy_file(dir / "exam.qvrx", other / "exam.qvrx");
  w.openName = (other / "exam.qvrx").string();
  f.OpenProtected();
  EXPECT_EQ(w.passwordCaptions, (std::vector<std::string>{"Protection", "Protected"}));
  EXPECT_EQ(f.State.Design.CurrentDesignPath, (other / "exam.qvr").string());
  EXPECT_EQ(ObjectNames(f.State), names);
  EXPECT_NE(f.State.Design.Pictures.PictureByName(picture), nullptr);
  EXPECT_TRUE(w.messages.empty()) << w.messages.front();

  // The engine reads the saved sheet, and qvrE prints it.
  TemplateModel m;
  const LoadTemplateResult r = LoadTemplate(dir / "exam.qvr", m);
  ASSERT_TRUE(r.ok) << r.message;
  std::vector<std::string> read(m.ElementName.begin() + 1, m.ElementName.begin() + 1 + m.ElementCount);
  ASSERT_GE(read.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + 2),
            (std::vector<std::string>{"ID", "IDNAME"}));
  for (const char* field : {"ID001", "ID002", "ID003", "J001", "J004", "J007"})
    EXPECT_NE(std::find(read.begin(), read.end(), field), read.end()) << field;
  if (fs::exists(Program("qvrE"))) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(Program("qvrE").string()),
            {"--render", QString::fromStdString((dir / "exam.qvr").string()),
             QString::fromStdString((dir / "exam.png").string())});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage page(QString::fromStdString((dir / "exam.png").string()));
    EXPECT_FALSE(page.isNull());
  }
}

TEST(DesignerWindowFiles, BrokenFilesAndFailedSavesKeepTheDesign) {
  const fs::path dir = Folder("bad");
  Window w(dir);
  DesignerWindow& f = w.f;
  f.NewFromTemplateItem->trigger();
  f.TemplateDialog->TemplateList->setCurrentRow(0);
  f.TemplateDialog->ApplyAtOnce();
  w.saveName = (dir / "good.qvr").string();
  f.SaveDesign();
  const std::string saved = ReadFileBytes(dir / "good.qvr").value_or("");
  ASSERT_FALSE(saved.empty());
  f.State.Design.FindObject("J001")->DesignLeft += 16;
  f.State.Design.Modified = true;
  const size_t objects = f.State.ObjectCount();

  // Files that are no design: a message, and the design stays as it was.
  std::ofstream(dir / "cut.qvr", std::ios::binary) << saved.substr(0, 5);
  std::ofstream(dir / "noglobal.qvr", std::ios::binary) << "[J001]\r\ntype=0\r\n";
  const std::string cutFont = saved.substr(0, saved.find("font=") + 8);  // in an object
  std::ofstream(dir / "cutfont.qvr", std::ios::binary) << cutFont;
  w.reply = Reply::No;
  for (const char* name : {"cut.qvr", "noglobal.qvr", "cutfont.qvr", "gone.qvr"}) {
    w.messages.clear();
    EXPECT_FALSE(f.OpenDesign((dir / name).string())) << name;
    ASSERT_EQ(w.messages.size(), 1u) << name;
    EXPECT_NE(w.messages[0].find(name), std::string::npos) << w.messages[0];
    EXPECT_EQ(f.State.ObjectCount(), objects) << name;
    EXPECT_EQ(f.State.Design.CurrentDesignPath, (dir / "good.qvr").string()) << name;
    EXPECT_TRUE(f.State.Design.Modified) << name;
  }
  EXPECT_EQ(ReadFileBytes(dir / "good.qvr"), saved);

  // File > Save on a full disk says which file it could not write and why (it said "Cannot
  // write <file>" alone); design, Modified and the old file stay.
  w.messages.clear();
  {
    testing::FullDisk full;
    f.SaveItem->trigger();
  }
  EXPECT_EQ(w.messages, std::vector<std::string>{"Cannot write \"" + (dir / "good.qvr").string() +
                                                  "\": File too large."});
  EXPECT_TRUE(f.State.Design.Modified);
  EXPECT_EQ(ReadFileBytes(dir / "good.qvr"), saved);

  // Save where no file can be written: a message; design, path, Modified and the old file
  // stay. Exit then keeps the window open.
  std::ofstream(dir / "notafolder", std::ios::binary) << "x";
  w.saveName = (dir / "notafolder" / "exam.qvr").string();
  w.messages.clear();
  f.SaveAsQvr();
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_TRUE(f.State.Design.Modified);
  EXPECT_EQ(f.State.Design.CurrentDesignPath, (dir / "good.qvr").string());
  // Cancel at the question keeps the window open and writes nothing.
  w.reply = Reply::Cancel;
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(fs::exists(dir / "lastwork.txt"));
  // Yes with a save into a read-only folder: the window stays, nothing is replaced.
  if (geteuid() == 0) return;  // the superuser writes into read-only folders
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  w.reply = Reply::Yes;
  w.messages.clear();
  const bool closed = f.close();
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_FALSE(closed);
  EXPECT_EQ(w.messages.size(), 1u);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.State.Design.Modified);
  EXPECT_EQ(ReadFileBytes(dir / "good.qvr"), saved);
  EXPECT_FALSE(fs::exists(dir / "lastwork.txt"));
  f.State.Design.Modified = false;
}

// File > Open on a path that names something else than a design file says what it is
// there, at once, and keeps the design (a pipe or a device used to be called missing).
TEST(DesignerWindowFiles, OpenSaysWhatAPathThatIsNoDesignFileIs) {
  const fs::path dir = Folder("odd");
  Window w(dir);
  DesignerWindow& f = w.f;
  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(odd.What);
    const fs::path path = dir / "odd.qvr";
    ASSERT_TRUE(testing::MakeOddPath(path, odd.Kind, FileKind::Template));
    w.openName = path.string();
    w.messages.clear();
    f.OpenItem->trigger();
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0].rfind("Cannot read \"" + path.string() + "\": ", 0), 0u) << w.messages[0];
    EXPECT_NE(w.messages[0].find(odd.Why), std::string::npos) << w.messages[0];
    EXPECT_FALSE(f.State.DesignOpen);
    EXPECT_TRUE(w.questions.empty());
  }
  // Nothing there at all is still said so.
  w.openName = (dir / "gone.qvr").string();
  w.messages.clear();
  f.OpenItem->trigger();
  EXPECT_EQ(w.messages, std::vector<std::string>{(dir / "gone.qvr").string() + " does not exist"});
}

// qvrE started in a program folder whose developer marker is a link loop, and whose last
// work and history are no files: it starts (it used to end on an uncaught error), the
// marker counts as there (a marker is a name), and each file it could not read is named.
TEST(DesignerWindowFiles, StartUpGoesOnPastFilesThatAreNoFiles) {
  const fs::path dir = Folder("oddstart");
  ASSERT_TRUE(testing::MakeOddPath(dir / kDeveloperMarker, testing::OddPath::LinkLoop, FileKind::Settings));
  ASSERT_TRUE(testing::MakeOddPath(dir / "lastwork.txt", testing::OddPath::LinkLoop, FileKind::Settings));
  ASSERT_TRUE(testing::MakeOddPath(dir / "qvrE.history", testing::OddPath::Folder, FileKind::Settings));
  DesignerWindow f(dir, dir, "qvrE");
  std::vector<std::string> messages;
  f.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  f.show();
  QApplication::processEvents();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.LogButtonAction->isVisible());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].rfind("Cannot read \"" + (dir / "lastwork.txt").string() + "\": it is a link loop", 0), 0u)
      << messages[0];
  EXPECT_EQ(messages[1].rfind("\"" + (dir / kDeveloperMarker).string() + "\" cannot be used: it is a link loop", 0), 0u)
      << messages[1];
  EXPECT_EQ(messages[2], "Cannot read \"" + (dir / "qvrE.history").string() + "\": it is a folder, not a file.");
}

// Each developer marker that is a link loop or a link to nothing: qvrE starts with the aids
// it stands for, as for any file of that name, and says once the window is up which marker
// leads nowhere and that its name alone switched them on. The trace marker is read for its
// token, so one that cannot be read is named as a file that cannot be read, and traces nothing.
TEST(DesignerWindowFiles, StartUpNamesMarkersThatLeadNowhere) {
  struct Marker {
    const char* name;
    std::function<bool(DesignerWindow&)> aidShown;
  };
  const Marker markers[] = {
      {kDeveloperMarker, [](DesignerWindow& f) { return f.LogButtonAction->isVisible(); }},
      {kFeatureMarker, [](DesignerWindow& f) { return f.FeaturesItem->isVisible(); }},
      {kViewAidsMarker, [](DesignerWindow& f) { return f.WritePdfItem->isVisible(); }},
      {"makeform", [](DesignerWindow& f) { return f.GeneratorMenu->menuAction()->isVisible(); }},
  };
  const std::pair<testing::OddPath, const char*> odd[] = {
      {testing::OddPath::LinkLoop, "it is a link loop"},
      {testing::OddPath::BrokenLink, "which does not exist"}};
  for (const auto& [kind, why] : odd) {
    for (const Marker& m : markers) {
      SCOPED_TRACE(std::string(m.name) + ": " + why);
      const fs::path dir = Folder("markers");
      ASSERT_TRUE(testing::MakeOddPath(dir / m.name, kind, FileKind::Settings));
      DesignerWindow f(dir, dir, "qvrE");
      std::vector<std::string> messages;
      f.ShowMessage = [&](const std::string& text) { messages.push_back(text); };
      f.show();
      QApplication::processEvents();
      EXPECT_TRUE(m.aidShown(f));
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].rfind("\"" + (dir / m.name).string() + "\" cannot be used: ", 0), 0u) << messages[0];
      EXPECT_NE(messages[0].find(why), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find("Its name alone switches on the developer aids it stands for."), std::string::npos)
          << messages[0];
    }
    SCOPED_TRACE(std::string(kTraceMarker) + ": " + why);
    const fs::path dir = Folder("markers");
    ASSERT_TRUE(testing::MakeOddPath(dir / kTraceMarker, kind, FileKind::Settings));
    DesignerWindow f(dir, dir, "qvrE");
    std::vector<std::string> messages;
    f.ShowMessage = [&](const std::string& text) { messages.push_back(text); };
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Cannot read \"" + (dir / kTraceMarker).string() + "\": ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(why), std::string::npos) << messages[0];
    // Nothing is traced: a band drawn on the page leaves the trace window hidden.
    f.NewItem->trigger();
    QTest::mousePress(f.CanvasView, Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseMove(f.CanvasView, QPoint(200, 200));
    QTest::mouseRelease(f.CanvasView, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_FALSE(f.TraceView->isVisible());
  }
}

// The centre of object i on the canvas.
QPoint CanvasCentre(const DesignerState& s, int i) {
  const SizeRect r = s.ObjectCanvasRect(i);
  return {r.left + r.width / 2, r.top + r.height / 2};
}

// Drags object i on the canvas by (dx, dy) with the mouse.
void DragObject(DesignerWindow& f, int i, QPoint by) {
  const QPoint from = CanvasCentre(f.State, i);
  QTest::mousePress(f.CanvasView, Qt::LeftButton, {}, from);
  QTest::mouseMove(f.CanvasView, from + by / 2);
  QTest::mouseMove(f.CanvasView, from + by);
  QTest::mouseRelease(f.CanvasView, Qt::LeftButton, {}, from + by);
}

// An exam made in qvrE, with a version-code block: title, ID, name, J1, J2, checklist, KCODE.
void WriteExam(const fs::path& path, const std::string& checklistText = "1.A\\/2.B\\/3.O\\/4.AB") {
  DesignDocument d;
  testing::DesignExamSheet(d, "Exam", "J2");
  const int g = d.GridSize;
  PlacedObject& kcode = testing::PlaceGridObject(d, otAnswer, "KCODE", 22 * g, 24 * g, 4, 1);
  kcode.ObjectText = "ABCD";
  kcode.Number = -1;
  d.FindObject("IDCek001")->ObjectText = checklistText;
  d.Sheet.AnswerKeyId = "00000";
  std::string error;
  ASSERT_TRUE(WriteDesignFile(d, path, &error)) << error;
}

// The score list qvrX writes for the template at tpl with the given sheets, extracted in a
// folder of its own.
std::string ScoresOf(const fs::path& tpl, const fs::path& sheets, const fs::path& run) {
  fs::create_directories(run / "exam");
  fs::copy_file(tpl, run / "exam.qvr", fs::copy_options::overwrite_existing);
  for (const auto& e : fs::directory_iterator(sheets)) fs::copy_file(e.path(), run / "exam" / e.path().filename());
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString((run / "exam.qvr").string()), "xc"});
  EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
  return ReadFileBytes(run / "exam.has").value_or("<no score list>");
}

// A template that qvrX has worked on carries the weights and points of its scoring, the
// weight file, a cell adjustment and [Global] keys of its own. Opened in qvrE and saved
// again, with and without an edit, it scores every sheet as before.
TEST(DesignerWindowFiles, SavingKeepsWhatTheExtractorScoresBy) {
  if (!fs::exists(testing::BuiltProgram("qvrX"))) GTEST_SKIP() << "qvrX is not built";
  const fs::path dir = Folder("scored");
  const fs::path tpl = dir / "exam.qvr";
  WriteExam(tpl);
  // What the extractor and its tools write into the template: the Data window's [Bobot]
  // (Benar and Salah are the points for a right and a wrong answer), the weight file's
  // name, a cell adjustment of J1 (it reads one cell lower) and reading keys of [Global].
  {
    IniFile ini = *IniFile::FromFile(tpl, FileKind::Template);
    ini.WriteString("Bobot", "Bobot", "2,2,2,2,2,1,1,1,1,1,3,3,3,3,3,1,1,1,1,1");
    ini.WriteString("Bobot", "bonuscancel", "");
    ini.WriteString("Bobot", "Benar", "4");
    ini.WriteString("Bobot", "Salah", "-2");
    ini.WriteString("Bobot", "divisor100", "80");
    ini.WriteString("FileBobot", "FileBobot", "weights.txt");
    ini.WriteString("J1", "ofset_top", "16");
    ini.WriteString("KCODE", "ofset_left", "0");
    ini.WriteString("Global", "offsetx", "4");
    ini.WriteString("Global", "minimumnoise", "7");
    ASSERT_TRUE(ini.SaveToFile(tpl));
  }
  const IniFile::Section bobot = *IniFile::FromFile(tpl, FileKind::Template)->FindSection("Bobot");

  // The key sheet and five students: all right, all wrong, half right, and two mixed.
  const std::string key = "ABCDEABCDEEDCBAEDCBA";
  std::string wrong;
  for (char c : key) wrong += static_cast<char>(c == 'E' ? 'A' : c + 1);
  const std::vector<std::pair<std::string, std::string>> students = {
      {"11111", key}, {"22222", wrong}, {"33333", key.substr(0, 10) + wrong.substr(10)},
      {"44444", wrong.substr(0, 10) + key.substr(10)}, {"55555", "ABCDAABCDAEDCBBEDCAA"}};
  const fs::path sheets = dir / "sheets";
  fs::create_directories(sheets);
  ScanEffects scan;
  scan.Dpi = 150;
  auto draw = [&](const std::string& image, const std::string& id, const std::string& answers) {
    SheetMarks marks;
    marks.Answers("ID", id).Answers("IDNAME", "AB").Answers("KCODE", "A");
    marks.Answers("J1", answers.substr(0, 10)).Answers("J2", answers.substr(10));
    scan.Seed = static_cast<unsigned>(image.size() + id[0]);
    DrawTestSheetFile(tpl, marks, scan, sheets / image);
  };
  draw("image000.gif", "00000", key);
  for (size_t i = 0; i < students.size(); ++i)
    draw("image00" + std::to_string(i + 1) + ".gif", students[i].first, students[i].second);

  const std::string before = ScoresOf(tpl, sheets, dir / "before");
  ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 5) << before;
  for (const auto& [id, answers] : students) EXPECT_NE(before.find(";" + id + ";"), std::string::npos) << before;
  EXPECT_NE(before.find(";-"), std::string::npos) << "a wrong answer costs points: " << before;

  Window w(dir);
  DesignerWindow& f = w.f;
  w.openName = tpl.string();
  f.OpenItem->trigger();
  ASSERT_EQ(f.State.Design.CurrentDesignPath, tpl.string());
  // Saved as it was opened.
  f.SaveItem->trigger();
  EXPECT_TRUE(w.messages.empty()) << w.messages.front();
  EXPECT_EQ(ScoresOf(tpl, sheets, dir / "saved"), before);

  // Saved after an edit: the title moved twice and the second move undone (the design is
  // rebuilt from the undo list).
  const int title = f.State.IndexOfName("Title001");
  ASSERT_GE(title, 0);
  const int left = f.State.ObjectAt(title)->DesignLeft;
  DragObject(f, title, {32, 0});
  DragObject(f, title, {32, 0});
  EXPECT_EQ(f.State.ObjectAt(title)->DesignLeft, left + 64);
  f.UndoItem->trigger();
  EXPECT_EQ(f.State.ObjectAt(title)->DesignLeft, left + 32);
  ASSERT_TRUE(f.State.Design.Modified);
  f.SaveItem->trigger();
  EXPECT_FALSE(f.State.Design.Modified);
  const IniFile saved = *IniFile::FromFile(tpl, FileKind::Template);
  const IniFile::Section* kept = saved.FindSection("Bobot");
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->entries.size(), bobot.entries.size());
  for (size_t k = 0; k < bobot.entries.size(); ++k) {
    EXPECT_EQ(kept->entries[k].key, bobot.entries[k].key);
    EXPECT_EQ(kept->entries[k].value, bobot.entries[k].value);
  }
  EXPECT_EQ(saved.ReadString("FileBobot", "FileBobot"), "weights.txt");
  EXPECT_EQ(saved.ReadString("J1", "ofset_top"), "16");
  EXPECT_EQ(saved.ReadString("Global", "offsetx"), "4");
  EXPECT_EQ(ScoresOf(tpl, sheets, dir / "edited"), before);
}

// "Open Protected" opens the archive's design beside it; a different design file of that
// name, with work that is in no archive, is replaced only when the user says so.
TEST(DesignerWindowFiles, OpenProtectedNeverReplacesADifferentDesignUnasked) {
  const fs::path dir = Folder("protected_replace");
  const fs::path design = dir / "exam.qvr";
  WriteExam(design);
  Window w(dir);
  DesignerWindow& f = w.f;
  w.openName = design.string();
  f.OpenItem->trigger();
  f.SaveAsProtectedItem->trigger();
  ASSERT_TRUE(fs::exists(dir / "exam.qvrx"));
  const std::string archived = ReadFileBytes(design).value_or("");
  // Work saved to the design file after the archive was made.
  const int title = f.State.IndexOfName("Title001");
  DragObject(f, title, {0, 32});
  f.SaveItem->trigger();
  const std::string edited = ReadFileBytes(design).value_or("");
  ASSERT_NE(edited, archived);
  const int editedTop = f.State.ObjectAt(title)->DesignTop;

  w.openName = (dir / "exam.qvrx").string();
  const struct {
    Reply reply;
    const char* offered;      // the new name the question offers
    const char* opened;       // the design open afterwards
    const char* designBytes;  // what exam.qvr holds afterwards: "edited" or "archived"
  } cases[] = {
      {Reply::Cancel, "exam_1.qvr", "exam.qvr", "edited"},
      {Reply::No, "exam_1.qvr", "exam_1.qvr", "edited"},
      {Reply::Yes, "exam_2.qvr", "exam.qvr", "archived"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    w.questions.clear();
    w.reply = c.reply;
    f.OpenProtectedItem->trigger();
    ASSERT_EQ(w.questions.size(), 1u);
    EXPECT_EQ(w.questions[0].rfind(design.string() + " already exists", 0), 0u) << w.questions[0];
    EXPECT_NE(w.questions[0].find((dir / c.offered).string()), std::string::npos) << w.questions[0];
    EXPECT_EQ(f.State.Design.CurrentDesignPath, (dir / c.opened).string());
    EXPECT_EQ(ReadFileBytes(design), std::string(c.designBytes) == "edited" ? edited : archived);
    if (c.reply == Reply::Cancel) {
      EXPECT_FALSE(fs::exists(dir / "exam_1.qvr"));
      EXPECT_EQ(f.State.ObjectAt(title)->DesignTop, editedTop);
    } else {
      EXPECT_NE(f.State.ObjectAt(title)->DesignTop, editedTop);
    }
    if (c.reply == Reply::No) {
      EXPECT_EQ(ReadFileBytes(dir / "exam_1.qvr"), archived);
      // Back to the edited design for the next case.
      w.openName = design.string();
      f.OpenItem->trigger();
      w.openName = (dir / "exam.qvrx").string();
    }
  }
  // The file holds the archive's design now: it opens without a question.
  w.questions.clear();
  f.OpenProtectedItem->trigger();
  EXPECT_TRUE(w.questions.empty());
  EXPECT_EQ(f.State.Design.CurrentDesignPath, design.string());
  EXPECT_TRUE(w.messages.empty()) << w.messages.front();

  // An archive whose design entry has a damaged name is refused; nothing is written and the
  // design stays.
  ASSERT_TRUE(testing::WriteZipArchive(dir / "damaged.qvrx",
                                       {{std::string(1020, 'n') + ".qvr", "[Global]\r\n"}}));
  const int objects = f.State.ObjectCount();
  w.openName = (dir / "damaged.qvrx").string();
  f.OpenProtectedItem->trigger();
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_EQ(w.messages[0], (dir / "damaged.qvrx").string() +
                               " is damaged: the name of its design entry is no file name");
  EXPECT_FALSE(fs::exists(dir / "damaged.qvr"));
  EXPECT_EQ(f.State.Design.CurrentDesignPath, design.string());
  EXPECT_EQ(f.State.ObjectCount(), objects);
}

// Checklist options are read as their value, the part before the dot: the Properties say
// so under a checklist, and saving or printing names every option that will read empty.
TEST(DesignerWindowFiles, ChecklistOptionsThatReadEmptyAreNamedOnSaveAndPrint) {
  const fs::path dir = Folder("checklist_values");
  const fs::path design = dir / "exam.qvr";
  WriteExam(design, "A\\/2.B\\/C\\/-\\/5.");
  Window w(dir);
  DesignerWindow& f = w.f;
  w.openName = design.string();
  f.OpenItem->trigger();
  auto* properties = f.findChild<PropertiesWindow*>("form3");
  ASSERT_NE(properties, nullptr);

  const int checklist = f.State.IndexOfName("IDCek001");
  QTest::mouseClick(f.CanvasView, Qt::LeftButton, {}, CanvasCentre(f.State, checklist));
  ASSERT_EQ(f.State.FirstSelected(), checklist);
  EXPECT_TRUE(properties->OptionsHint->isVisibleTo(properties));
  // Said as the options are typed, one a line in the long-text editor, not in the file's
  // notation, whose "\\/" reads like a "V".
  const QString hint = properties->OptionsHint->text();
  EXPECT_NE(hint.indexOf("double-click the checklist and type one option a line, written value.label, "
                         "for example 1.A."),
            -1)
      << hint.toStdString();
  EXPECT_EQ(hint.indexOf("\\/"), -1) << hint.toStdString();
  QTest::mouseClick(f.CanvasView, Qt::LeftButton, {}, CanvasCentre(f.State, f.State.IndexOfName("J1")));
  EXPECT_FALSE(properties->OptionsHint->isVisibleTo(properties));

  const std::string named =
      "Checklist IDCek001: option \"A\" has no value part and will read as an empty value.\r\n"
      "Checklist IDCek001: option \"C\" has no value part and will read as an empty value.\r\n"
      "Double-click the checklist and type one option a line, written value.label, for example 1.A.";
  f.State.Design.Modified = true;
  f.SaveItem->trigger();
  EXPECT_EQ(w.messages, std::vector<std::string>{named});
  EXPECT_TRUE(fs::exists(design)) << "the design is saved all the same";
  std::vector<size_t> messagesAtDialog;
  f.ExecPrintDialog = [&](QPrinter&) {
    messagesAtDialog.push_back(w.messages.size());
    return false;
  };
  f.PrintItem->trigger();
  EXPECT_EQ(messagesAtDialog, std::vector<size_t>{2}) << "named before the print dialog";
  EXPECT_EQ(w.messages, (std::vector<std::string>{named, named}));

  // Options written with their values: nothing to say.
  QTest::mouseClick(f.CanvasView, Qt::LeftButton, {}, CanvasCentre(f.State, checklist));
  QTableWidget* list = properties->Lists[otChecklist];
  int textRow = -1;
  for (int r = 0; r < list->rowCount(); ++r)
    if (list->item(r, 0)->text() == "text") textRow = r;
  ASSERT_GE(textRow, 0);
  list->item(textRow, 1)->setText("1.A\\/2.B\\/3.C\\/-\\/5.");
  EXPECT_EQ(f.State.ObjectAt(checklist)->ObjectText, "1.A\\/2.B\\/3.C\\/-\\/5.");
  w.messages.clear();
  f.SaveItem->trigger();
  f.PrintItem->trigger();
  EXPECT_TRUE(w.messages.empty()) << w.messages.front();
}

// What the designer writes besides the design, refused by the disk (full) or by what stands
// where the file goes (a folder of that name): each says which file it could not write and
// the system's reason (they said "Cannot write <file>" alone, the preview's picture that it
// "cannot be written"), and writes nothing in its place. A batch folder that cannot be made
// is named with what stands in its place.
TEST(DesignerWindowFiles, OutputsThatCannotBeWrittenSayWhy) {
  const fs::path dir = Folder("outputs_refused");
  const fs::path design = dir / "exam.qvr";
  WriteExam(design);
  Window w(dir);
  DesignerWindow& f = w.f;
  std::vector<QString> opened;
  f.OpenDocument = [&](const QString& file) { opened.push_back(file); };
  w.openName = design.string();
  f.OpenItem->trigger();
  ASSERT_TRUE(f.State.DesignOpen);
  // The generator's window, open over the design, with its answer file made.
  f.AnswerFormItem->trigger();
  ASSERT_NE(f.AnswerForm, nullptr);
  const fs::path printed = dir / "printed.pdf";
  f.ExecPrintDialog = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printed.string()));
    return true;
  };
  // The preview's save dialog takes the name it proposes in the folder it opens at.
  f.PagePreview->AskSavePath = [](const QString& folder, const QString& name) { return folder + "/" + name; };
  const fs::path gif = dir / "exam" / "image0000.GIF";

  using testing::Refusal;
  std::optional<testing::FullDisk> disk;
  opened.clear();
  testing::ExpectEachRefusedWithItsReason(
      {
          {"File > PDF File", Refusal::FullDisk, dir / "exam.pdf", [&] { f.PdfItem->trigger(); }},
          {"File > PDF File", Refusal::FolderInItsPlace, dir / "exam.pdf", [&] { f.PdfItem->trigger(); }},
          {"File > Save As > .qvrX", Refusal::FullDisk, dir / "exam.qvrx", [&] { f.SaveAsProtectedItem->trigger(); }},
          {"Make Form Answer, Save", Refusal::FullDisk, dir / "exam" / "JAWAB.txt",
           [&] { QTest::mouseClick(f.AnswerForm->SaveButton, Qt::LeftButton); }},
          {"Make Form Answer, Ok Print to a file", Refusal::FolderInItsPlace, printed,
           [&] { QTest::mouseClick(f.AnswerForm->PrintButton, Qt::LeftButton); }},
          {"Preview, Save To ....image0000.GIF", Refusal::FullDisk, gif,
           [&] { f.PagePreview->SaveAsScannedItem->trigger(); }},
          {"Preview, Save To ....image0000.GIF", Refusal::FolderInItsPlace, gif,
           [&] { f.PagePreview->SaveAsScannedItem->trigger(); }},
      },
      w.messages, disk);
  // Nothing that was not written is opened for the user.
  EXPECT_TRUE(opened.empty());

  // A file where the batch folder goes: the answers and the picture cannot go in it.
  fs::remove_all(dir / "exam");
  ASSERT_TRUE(WriteFileAtomic(dir / "exam", "not a folder"));
  const std::string notMade = "Cannot create \"" + (dir / "exam").string() + "\": it is a file, not a folder.";
  w.messages.clear();
  QTest::mouseClick(f.AnswerForm->SaveButton, Qt::LeftButton);
  EXPECT_EQ(w.messages, std::vector<std::string>{notMade});
  w.messages.clear();
  f.PagePreview->SaveAsScannedItem->trigger();
  EXPECT_EQ(w.messages, std::vector<std::string>{notMade});
  EXPECT_EQ(ReadFileBytes(dir / "exam"), "not a folder");
}

// Preview > "Save To ....image0000.GIF" while a file named exam stands beside exam.qvr,
// where the batch folder goes: it says the folder cannot be made, and why, and opens no
// dialog. The dialog used to open in another folder without a word, and its Save wrote
// image0000.GIF there and said it was saved, where the extractor never reads it.
TEST(DesignerWindowFiles, TheGifIsNotSavedElsewhereWhenTheBatchFolderCannotBeMade) {
  const fs::path dir = Folder("gif_no_batch");
  const fs::path design = dir / "exam.qvr";
  WriteExam(design);
  ASSERT_TRUE(WriteFileAtomic(dir / "exam", "not a folder"));
  Window w(dir);
  DesignerWindow& f = w.f;
  w.openName = design.string();
  f.OpenItem->trigger();
  ASSERT_TRUE(f.State.DesignOpen);
  f.PreviewItem->trigger();
  // A save dialog that comes is answered as a user in a hurry does: Save, with the name and
  // in the folder it proposes.
  std::vector<std::string> dialogs;
  testsupport::AnswerEvery<QFileDialog> saveAsProposed([&](QFileDialog* files) {
    dialogs.push_back(files->directory().absolutePath().toStdString());
    auto* buttons = files->findChild<QDialogButtonBox*>("buttonBox");
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (save && save->isEnabled()) QTest::mouseClick(save, Qt::LeftButton);
    if (files->isVisible()) files->reject();
  });
  f.PagePreview->SaveAsScannedItem->trigger();
  EXPECT_TRUE(dialogs.empty()) << "a dialog opened at " << dialogs.front();
  EXPECT_EQ(w.messages,
            std::vector<std::string>{"Cannot create \"" + (dir / "exam").string() + "\": it is a file, not a folder."});
  for (const fs::path& place : {dir, WorkingFolder()}) EXPECT_FALSE(fs::exists(place / "image0000.GIF")) << place;
  EXPECT_EQ(ReadFileBytes(dir / "exam"), "not a folder");
  f.State.Design.Modified = false;
}

}  // namespace
}  // namespace qvr
