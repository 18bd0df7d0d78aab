// The file flow without a window: page-tagged names, the unsaved-changes questions answered
// by a script, the recent list and lastwork.txt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>

#include "designer/app/filecommands.h"
#include "engine/core/files.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "flow" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Prompts that answer from a script and record what was asked.
struct Script {
  std::deque<Reply> replies;
  std::deque<std::string> saveNames;
  std::vector<std::string> questions, messages;
  int saveDialogs = 0;
  FilePrompts Prompts() {
    FilePrompts p;
    p.Ask = [this](const std::string& q, bool) {
      questions.push_back(q);
      if (replies.empty()) return Reply::Cancel;
      const Reply r = replies.front();
      replies.pop_front();
      return r;
    };
    p.ChooseSaveName = [this](const std::string&) {
      ++saveDialogs;
      if (saveNames.empty()) return std::string();
      std::string n = saveNames.front();
      saveNames.pop_front();
      return n;
    };
    p.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    return p;
  }
};

struct Designer {
  DesignerState s;
  explicit Designer(const fs::path& dir) {
    s.Start(dir);
    s.FinishFirstActivation();
    s.NewDesign(false);
  }
  PlacedObject& Add(int type, const std::string& name, int layer = 0, int number = 1) {
    PlacedObject& o = s.Design.AddNewObject(type);
    o.Name = name;
    o.Layer = layer;
    o.Number = number;
    o.Cols = 4;
    o.Rows = 2;
    return o;
  }
};

TEST(PageFileName, TagsTheFileNameOfTheFirstShownPageNumber) {
  const fs::path dir = Folder("pagename");
  struct Case {
    const char* path;
    int number;
    int layer;         // the page-number object's layer (only layer 0 is shown)
    bool deleted;
    const char* want;
  } cases[] = {
      {"/s/exam.qvr", 3, 0, false, "/s/exam[3].qvr"},
      {"/s/exam[3].qvr", 3, 0, false, "/s/exam[3].qvr"},
      {"/s/exam.qvr", 3, 1, false, "/s/exam.qvr"},      // hidden layer: no tag
      {"/s/exam.qvr", 3, 0, true, "/s/exam.qvr"},       // deleted: no tag
      {"/s/exam[3].qvr", 4, 0, false, "/s/exam[3][4].qvr"},  // renumbered: tags add up
      {"/s/exam", 2, 0, false, "/s/exam[2].qvr"},
  };
  for (const Case& c : cases) {
    Designer d(dir);
    d.s.Design.LayersShown = {true, false, false, false, false, false, false, false};
    d.Add(otAnswer, "J001");
    PlacedObject& page = d.Add(otPageNumber, c.deleted ? "_IDPage001" : "IDPage001", c.layer, c.number);
    (void)page;
    EXPECT_EQ(PageFileName(d.s, c.path), c.want) << c.path << " " << c.number;
  }
  Designer none(dir);
  none.Add(otAnswer, "J001");
  EXPECT_EQ(PageFileName(none.s, "/s/exam.qvr"), "/s/exam.qvr");
}

TEST(FileFlow, QuestionsGoOnOnlyWhenTheUserAgreedAndTheSaveHappened) {
  const fs::path dir = Folder("questions");
  const fs::path saved = dir / "saved.qvr";

  {  // Close + Cancel: nothing changes.
    Designer d(dir);
    d.Add(otAnswer, "J001");
    d.s.Design.Modified = true;
    Script sc;
    sc.replies = {Reply::Cancel};
    FilePrompts p = sc.Prompts();
    EXPECT_FALSE(CloseDesignFile(d.s, p));
    EXPECT_EQ(d.s.ObjectCount(), 1);
    EXPECT_TRUE(d.s.Design.Modified);
    EXPECT_TRUE(d.s.DesignOpen);
    ASSERT_EQ(sc.questions.size(), 1u);
    EXPECT_EQ(sc.questions[0], "Anonim  is Modified. \r\n\r\n Save it?");
  }
  {  // Exit + Cancel writes no lastwork.txt.
    Designer d(dir);
    d.s.Design.Modified = true;
    Script sc;
    sc.replies = {Reply::Cancel};
    FilePrompts p = sc.Prompts();
    EXPECT_FALSE(LeaveProgram(d.s, p));
    EXPECT_FALSE(fs::exists(dir / "lastwork.txt"));
  }
  {  // Save on "Anonim", then Cancel in the Save As dialog: still modified, Close stops.
    Designer d(dir);
    d.Add(otAnswer, "J001");
    d.s.Design.Modified = true;
    Script sc;
    sc.replies = {Reply::Yes};
    FilePrompts p = sc.Prompts();
    EXPECT_FALSE(CloseDesignFile(d.s, p));
    EXPECT_EQ(sc.saveDialogs, 1);
    EXPECT_TRUE(d.s.Design.Modified);
    EXPECT_EQ(d.s.ObjectCount(), 1);
  }
  {  // Yes with a write that fails: Exit stops, the design keeps its path and Modified.
    Designer d(dir);
    Write(dir / "plainfile", "x");
    d.Add(otAnswer, "J001");
    d.s.Design.CurrentDesignPath = (dir / "plainfile" / "exam.qvr").string();
    d.s.Design.Modified = true;
    Script sc;
    sc.replies = {Reply::Yes};
    FilePrompts p = sc.Prompts();
    EXPECT_FALSE(LeaveProgram(d.s, p));
    ASSERT_EQ(sc.messages.size(), 1u);
    EXPECT_NE(sc.messages[0].find("exam.qvr"), std::string::npos);
    EXPECT_TRUE(d.s.Design.Modified);
    EXPECT_EQ(d.s.Design.CurrentDesignPath, (dir / "plainfile" / "exam.qvr").string());
    EXPECT_FALSE(fs::exists(dir / "lastwork.txt"));
  }
  {  // Yes with a good save: Close goes on and the file holds the design.
    Designer d(dir);
    d.Add(otAnswer, "J001");
    d.s.Design.Modified = true;
    Script sc;
    sc.replies = {Reply::Yes};
    sc.saveNames = {saved.string()};
    FilePrompts p = sc.Prompts();
    EXPECT_TRUE(CloseDesignFile(d.s, p));
    EXPECT_FALSE(d.s.DesignOpen);
    EXPECT_NE(ReadFileBytes(saved).value_or("").find("Element=J001,"), std::string::npos);
  }
  {  // Open + No: the changes are dropped for the opened design.
    Designer d(dir);
    d.Add(otAnswer, "J001");
    d.Add(otAnswer, "J002");
    d.s.Design.Modified = true;
    Script sc;
    sc.replies = {Reply::No};
    FilePrompts p = sc.Prompts();
    ASSERT_TRUE(OpenDesignFile(d.s, p, saved.string()));
    EXPECT_EQ(d.s.ObjectCount(), 1);
    EXPECT_FALSE(d.s.Design.Modified);
    EXPECT_EQ(d.s.Log.Labels, std::vector<std::string>{"open"});
  }
  {  // A path that names no file: said so, nothing asked, nothing changed.
    Designer d(dir);
    d.Add(otAnswer, "J001");
    d.s.Design.Modified = true;
    Script sc;
    FilePrompts p = sc.Prompts();
    EXPECT_FALSE(OpenDesignFile(d.s, p, (dir / "gone.qvr").string()));
    EXPECT_TRUE(sc.questions.empty());
    ASSERT_EQ(sc.messages.size(), 1u);
    EXPECT_NE(sc.messages[0].find("gone.qvr"), std::string::npos);
    EXPECT_EQ(d.s.ObjectCount(), 1);
    EXPECT_TRUE(d.s.Design.Modified);
    EXPECT_TRUE(d.s.RecentDesigns.empty() || d.s.RecentDesigns.front() != (dir / "gone.qvr").string());
  }
}

TEST(FileFlow, SaveAsAsksBeforeReplacingAndSaveEmptiesTheUndoList) {
  const fs::path dir = Folder("saveas");
  const fs::path target = dir / "exam.qvr";
  Write(target, "old");
  Designer d(dir);
  d.Add(otAnswer, "J001");
  d.s.TakeSnapshot("Create");
  d.s.Design.Modified = true;
  Script sc;
  sc.replies = {Reply::No, Reply::Yes};
  sc.saveNames = {target.string(), target.string()};
  FilePrompts p = sc.Prompts();
  EXPECT_FALSE(SaveDesignAs(d.s, p));
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_TRUE(d.s.Design.Modified);
  ASSERT_TRUE(SaveDesignAs(d.s, p));
  ASSERT_EQ(sc.questions.size(), 2u);
  EXPECT_EQ(sc.questions[0], target.string() + " Already Exist !\r\n Overwrite ? ");
  EXPECT_NE(ReadFileBytes(target).value_or("").find("Element=J001,"), std::string::npos);
  EXPECT_FALSE(d.s.Design.Modified);
  EXPECT_EQ(d.s.Design.CurrentDesignPath, target.string());
  EXPECT_TRUE(d.s.Log.Labels.empty());
  EXPECT_EQ(d.s.RecentDesigns.front(), target.string());

  // A page number makes Save write exam[2].qvr; an existing file of that name is asked for.
  Write(dir / "exam[2].qvr", "other page");
  d.Add(otPageNumber, "IDPage001", 0, 2);
  d.s.Design.Modified = true;
  sc.questions.clear();
  sc.replies = {Reply::No};
  EXPECT_FALSE(SaveDesign(d.s, p));
  EXPECT_EQ(ReadFileBytes(dir / "exam[2].qvr"), "other page");
  ASSERT_EQ(sc.questions.size(), 1u);
  sc.replies = {Reply::Yes};
  ASSERT_TRUE(SaveDesign(d.s, p));
  EXPECT_EQ(d.s.Design.CurrentDesignPath, (dir / "exam[2].qvr").string());
  // Saved again under its tagged name, nothing is asked.
  sc.questions.clear();
  ASSERT_TRUE(SaveDesign(d.s, p));
  EXPECT_TRUE(sc.questions.empty());

  // "Undo After Save" keeps the list.
  d.s.Log.UndoAfterSave = true;
  d.s.TakeSnapshot("Move");
  ASSERT_TRUE(SaveDesign(d.s, p));
  EXPECT_FALSE(d.s.Log.Labels.empty());
}

TEST(FileFlow, RecentListAndLastWork) {
  const fs::path dir = Folder("recent");
  const fs::path exam = dir / "Exam.qvr";
  Write(exam, "[Global]\r\nElement=\r\n");
  Write(dir / "exam.qvr", "[Global]\r\nElement=\r\n");
  Designer d(dir);
  Script sc;
  FilePrompts p = sc.Prompts();
  ASSERT_TRUE(OpenDesignFile(d.s, p, exam.string()));
  ASSERT_TRUE(OpenDesignFile(d.s, p, (dir / "exam.qvr").string()));
  // Two spellings are two files here, and two entries, each as spelled.
  EXPECT_EQ(d.s.RecentDesigns,
            (std::vector<std::string>{(dir / "exam.qvr").string(), exam.string()}));
  // A listed path moves nothing and does not write the history file again.
  fs::remove(dir / "qvrE.history");
  ASSERT_TRUE(OpenDesignFile(d.s, p, exam.string()));
  EXPECT_EQ(d.s.RecentDesigns.front(), (dir / "exam.qvr").string());
  EXPECT_FALSE(fs::exists(dir / "qvrE.history"));

  // lastwork.txt: the design as opened and the strong border, also after Close.
  ASSERT_TRUE(CloseDesignFile(d.s, p));
  d.s.StrongBorderDefault = true;
  ASSERT_TRUE(LeaveProgram(d.s, p));
  EXPECT_EQ(ReadFileBytes(dir / "lastwork.txt"), exam.string() + "\r\n1\r\n");
}

}  // namespace
}  // namespace qvr
