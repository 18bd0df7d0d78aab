// A new user on the File commands of the designer's window, every dialog answered by the
// test: a built-in template, a picture, Save, Close, the recent list, a protected design,
// the printed sheet and the engine's reading of it; then broken files and failed saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "designer/app/designer_window.h"
#include "designer/app/new_from_template_dialog.h"
#include "engine/core/files.h"
#include "engine/template/template_loader.h"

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

}  // namespace
}  // namespace qvr
