// Interface languages: the first start, the lookup, the untranslated list, the translation
// editor's rewrite, files made on Windows, and Help > "Contents".
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "designer/app/designer_window.h"
#include "designer/editors/help.h"
#include "designer/editors/language.h"
#include "designer/editors/languagewindows.h"
#include "engine/core/files.h"
#include "testsupport/desktop_opener_standin.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path d = fs::path(home ? home : fs::temp_directory_path().string()) / "language" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// A program folder whose language folder holds the fixture language, chosen.
fs::path WithFixture(const std::string& name, const std::vector<std::string>& lines) {
  const fs::path dir = FreshDir(name);
  fs::create_directories(dir / "Language");
  WriteLinesAtomic(dir / "Language" / "fixture.txt", lines);
  WriteLinesAtomic(dir / "Language" / "choice", {"fixture.txt"});
  return dir;
}

std::vector<std::string> Lines(const fs::path& file) {
  return ReadLines(file).value_or(std::vector<std::string>{"<missing>"});
}

TEST(Language, FirstStartWritesTheTemplateAndChoosesIt) {
  const fs::path dir = FreshDir("first");
  LanguageTable t;
  t.Start(dir);
  EXPECT_EQ(Lines(dir / "Language" / "choice"), std::vector<std::string>{"IND.txt"});
  const std::vector<std::string> ind = Lines(dir / "Language" / "ind.txt");
  ASSERT_EQ(ind.size(), 142u);
  for (const std::string& line : ind) EXPECT_EQ(line.back(), '=') << line;
  EXPECT_EQ(ind.front(), "100%=");
  EXPECT_EQ(ind.back(), "Zebra Color=");
  // "IND.txt" finds ind.txt: every text stays English and is listed as untranslated.
  EXPECT_FALSE(t.UseDefault);
  EXPECT_EQ(t.TranslateText("Options ..."), "Options ...");
  EXPECT_EQ(t.Untranslated, QStringList{"Options ...="});
  EXPECT_EQ(t.LanguageNames(), std::vector<std::string>{"ind"});
  EXPECT_EQ(t.ChosenIndex(), 0);
  ASSERT_TRUE(t.WriteUntranslated());
  EXPECT_EQ(Lines(dir / "Language" / "ind.NF"), std::vector<std::string>{"Options ...="});
}

TEST(Language, LookupTable) {
  const fs::path dir = WithFixture("lookup", {"Save=Keep", "Options ...=Opts", "Checklist=",
                                              "CheckList=X", "no equals sign", "Bare="});
  LanguageTable t;
  t.Start(dir);
  ASSERT_FALSE(t.UseDefault);
  struct Case {
    const char* text;
    const char* shown;
    bool listed;
  };
  const Case cases[] = {
      {" Save ", "Keep", false},
      {"SAVE", "Keep", false},
      {"Options ...", "Opts..", false},
      {"Foo", "Foo", true},
      // The first of two lines that differ in case wins, and it has no translation.
      {"CheckList", "CheckList", true},
      {"no equals sign", "no equals sign", true},
      {"Bare", "Bare", true},
  };
  for (const Case& c : cases) {
    t.Untranslated.clear();
    EXPECT_EQ(t.TranslateText(c.text).toStdString(), c.shown) << c.text;
    EXPECT_EQ(!t.Untranslated.isEmpty(), c.listed) << c.text;
  }
  t.Untranslated.clear();
  t.TranslateText("Foo");
  ASSERT_TRUE(t.WriteUntranslated());
  EXPECT_EQ(Lines(dir / "Language" / "fixture.NF"), std::vector<std::string>{"Foo="});
}

TEST(Language, TwoRetranslationsListAMissTwiceAndEachRunRewritesTheList) {
  const fs::path dir = WithFixture("twice", {"File=Berkas"});
  LanguageTable t;
  t.Start(dir);
  SetActiveLanguage(&t);
  QMainWindow form;
  QMenu* file = form.menuBar()->addMenu("&File");
  file->addAction("Zzz");
  auto* label = new QLabel("unmapped", &form);
  RetranslateAll(form);
  EXPECT_EQ(file->title(), "Berkas");
  RetranslateAll(form);
  EXPECT_EQ(file->title(), "Berkas");
  EXPECT_EQ(label->text(), "unmapped");
  SetActiveLanguage(nullptr);
  ASSERT_TRUE(t.WriteUntranslated());
  std::vector<std::string> nf = Lines(dir / "Language" / "fixture.NF");
  EXPECT_EQ(std::count(nf.begin(), nf.end(), "Zzz="), 2);
  // The next run starts its own list.
  LanguageTable next;
  next.Start(dir);
  ASSERT_TRUE(next.WriteUntranslated());
  EXPECT_TRUE(ReadLines(dir / "Language" / "fixture.NF")->empty());
}

TEST(Language, WindowMadeLaterIsTranslatedAlone) {
  const fs::path dir = WithFixture("later", {"Ok Print=Cetak"});
  LanguageTable t;
  t.Start(dir);
  SetActiveLanguage(&t);
  QMainWindow form;
  auto* generate = new QWidget(&form);
  generate->setObjectName("Generate");
  auto* oke = new QPushButton("Ok Print", generate);
  oke->setObjectName("OKE");
  RetranslateWindow(form, "Generate");
  SetActiveLanguage(nullptr);
  EXPECT_EQ(oke->text(), "Cetak");
  // Only that window's texts were looked up.
  EXPECT_FALSE(t.Untranslated.contains("qvrE="));
}

TEST(Language, EnglishComesBackWithDefault) {
  const fs::path dir = WithFixture("default", {"File=Berkas"});
  LanguageTable t;
  t.Start(dir);
  SetActiveLanguage(&t);
  QMainWindow form;
  QMenu* file = form.menuBar()->addMenu("&File");
  RetranslateAll(form);
  EXPECT_EQ(file->title(), "Berkas");
  t.UseDefaultLanguage();
  RetranslateAll(form);
  EXPECT_EQ(file->title(), "&File");
  EXPECT_FALSE(fs::exists(dir / "Language" / "choice"));
  SetActiveLanguage(nullptr);
  // The next start has no choice: English, nothing listed, and the list goes into the
  // language folder, never into the working folder.
  LanguageTable next;
  next.Start(dir);
  EXPECT_TRUE(next.UseDefault);
  EXPECT_EQ(next.TranslateText(" File "), "File");
  EXPECT_TRUE(next.Untranslated.isEmpty());
  ASSERT_TRUE(next.WriteUntranslated());
  EXPECT_TRUE(fs::exists(dir / "Language" / ".NF"));
}

TEST(Language, MissingOrUnreadableLanguageFileLeavesEnglish) {
  const fs::path dir = FreshDir("missing");
  fs::create_directories(dir / "Language");
  WriteLinesAtomic(dir / "Language" / "choice", {"gone.txt"});
  LanguageTable t;
  t.Start(dir);
  EXPECT_TRUE(t.UseDefault);
  EXPECT_EQ(t.TranslateText("Save"), "Save");
  EXPECT_TRUE(t.Untranslated.isEmpty());
  // A folder of that name cannot be read as a language either.
  fs::create_directories(dir / "Language" / "dir.txt");
  EXPECT_FALSE(t.Choose("dir.txt"));
  EXPECT_TRUE(t.UseDefault);
  EXPECT_EQ(Lines(dir / "Language" / "choice"), std::vector<std::string>{"gone.txt"});
}

TEST(Language, ChoosingAndEditingATranslation) {
  const fs::path dir = FreshDir("edit");
  LanguageTable t;
  t.Start(dir);
  WriteLinesAtomic(dir / "Language" / "Deutsch.txt", {"Save=", "Open=Öffnen", "Close=Schließen"});
  ASSERT_TRUE(t.Choose("Deutsch.txt"));
  EXPECT_EQ(Lines(dir / "Language" / "choice"), std::vector<std::string>{"Deutsch.txt"});
  EXPECT_EQ(t.ShownText(0), "Save");
  EXPECT_EQ(t.ShownText(1), QString::fromUtf8("Öffnen"));
  EXPECT_EQ(t.EnglishPart(2), "Close");
  ASSERT_TRUE(t.SaveTranslation(0, "Speichern"));
  EXPECT_EQ(Lines(dir / "Language" / "Deutsch.txt"),
            (std::vector<std::string>{"Save=Speichern", "Open=Öffnen", "Close=Schließen"}));
  EXPECT_EQ(t.TranslateText("Save"), "Speichern");
}

TEST(Language, FilesMadeOnWindowsShowTheirAccents) {
  const fs::path dir = FreshDir("cp1252");
  fs::create_directories(dir / "Language");
  WriteFileAtomic(dir / "Language" / "fr.txt", "Save=Enregistr\xE9\r\nPrice=\x80 5\r\n");
  WriteLinesAtomic(dir / "Language" / "choice", {"FR.TXT"});
  LanguageTable t;
  t.Start(dir);
  ASSERT_FALSE(t.UseDefault);
  EXPECT_EQ(t.TranslateText("Save"), QString::fromUtf8("Enregistré"));
  EXPECT_EQ(t.TranslateText("Price"), QString::fromUtf8("€ 5"));
  EXPECT_EQ(LanguageTable::DecodeLanguageBytes("\xEF\xBB\xBFSave=\xC3\xA9"), QString::fromUtf8("Save=é"));
}

// Help > "Contents" of the designer's own window, on a desktop whose opener opens the page,
// on one whose opener opens nothing (no browser: xdg-open starts, then ends with its
// failure), on one without an opener, and with the page missing.
TEST(Help, ContentsOpensTheShippedPagesAndSaysWhereTheyAreWhenNothingShowsThem) {
  const fs::path dir = FreshDir("help");
  DesignerWindow form(dir, dir, "qvrE");
  std::vector<std::string> messages;
  form.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  QAction* contents = form.findChild<QAction*>("Contents1");
  ASSERT_NE(contents, nullptr);
  // The pages are shipped with the program.
  const fs::path shipped = HelpLauncher::HelpFile();
  ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;
  EXPECT_NE(ReadFileBytes(shipped)->find("<html"), std::string::npos);
  const std::string notOpened = "No program to show HTML pages was found; the help is in " + shipped.string();
  {
    SCOPED_TRACE("an opener that opens the page");
    const testing::DesktopOpener opener(dir / "opens", testing::DesktopOpener::Opens);
    contents->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.AskedFor().empty(); }, 60000));
    EXPECT_EQ(opener.AskedFor(), shipped.string());
  }
  // Said once the opener has ended opening nothing (the one before, which opened the page,
  // said nothing), or at once when there is no opener.
  for (const auto kind : {testing::DesktopOpener::OpensNothing, testing::DesktopOpener::None}) {
    SCOPED_TRACE(kind == testing::DesktopOpener::OpensNothing ? "an opener that opens nothing" : "no opener");
    const testing::DesktopOpener opener(dir / "opener", kind);
    contents->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 60000));
    EXPECT_EQ(messages, std::vector<std::string>{notOpened});
    messages.clear();
  }
}

// A missing help file gives a message and opens nothing.
TEST(Help, AMissingHelpFileIsNamed) {
  const fs::path dir = FreshDir("nohelp");
  const testing::DesktopOpener opener(dir / "opens", testing::DesktopOpener::Opens);
  HelpLauncher help;
  std::string message;
  help.ShowMessage = [&](const std::string& m) { message = m; };
  help.HelpPath = dir / "help" / "index.html";
  EXPECT_FALSE(help.OpenContents());
  EXPECT_EQ(message, "The help file " + help.HelpPath.string() + " was not found");
  EXPECT_TRUE(opener.AskedFor().empty());
}

}  // namespace
}  // namespace qvr
