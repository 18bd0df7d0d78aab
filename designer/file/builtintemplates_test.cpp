// The six built-in answer sheets: each reads with the objects and page of its kind, is
// saved in the current writer's form, and is read by the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>

#include "designer/file/builtintemplates.h"
#include "designer/file/designfile.h"
#include "designer/render/layout.h"
#include "engine/core/files.h"
#include "engine/template/template_loader.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const char* prefix, int from, int to, const char* format) {
  std::vector<std::string> names;
  char buf[32];
  for (int k = from; k <= to; ++k) {
    std::snprintf(buf, sizeof buf, format, prefix, k);
    names.push_back(buf);
  }
  return names;
}

struct Expect {
  const char* caption;
  int width, height;
  int pageType;
  bool rectangles;
  std::vector<std::string> fields;  // every object but the titles and the picture, in order
  int titles;
  bool picture;
};

std::vector<Expect> Table() {
  auto concat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  return {
      {"Exam (1)", 780, 1080, 1, false,
       concat({"ID", "IDNAME", "IDate001", "IDCek001"}, Names("J", 1, 10, "%s%03d")), 17, true},
      {"Exam (2)", 780, 607, 1, false,
       concat({"IDNAME", "ID", "IDate001", "IDCek001"}, Names("J", 1, 4, "%s%03d")), 12, true},
      {"Exam (3)", 780, 1080, 1, false,
       concat({"ID", "ID001", "ID002", "ID003", "IDNAME", "IDCek001"}, Names("J", 1, 7, "%s%03d")),
       18, true},
      {"Exam (4)", 780, 1080, 1, false,
       concat({"ID", "IDNAME", "IDate001", "IDCek001"}, Names("J", 1, 11, "%s%03d")), 13, true},
      {"Questionnaire", 780, 1080, 0, true, Names("J", 1, 120, "%s%02d"), 37, false},
      {"Personal Details", 1080, 780, 1, true,
       concat({"ID", "IDNAME", "IDNAME002", "IDate001"}, Names("IDCek", 1, 5, "%s%03d")), 10,
       false},
  };
}

DesignDocument Load(int k) {
  DesignDocument doc;
  std::string error;
  EXPECT_TRUE(ReadDesignLines(doc, BuiltinTemplateLines(k), false, &error)) << k << ": " << error;
  return doc;
}

TEST(BuiltinTemplates, EachReadsWithTheObjectsAndPageOfItsKind) {
  const std::vector<Expect> table = Table();
  ASSERT_EQ(BuiltinTemplateNames().size(), table.size());
  for (size_t k = 0; k < table.size(); ++k) {
    const Expect& e = table[k];
    SCOPED_TRACE(e.caption);
    EXPECT_EQ(BuiltinTemplateNames()[k], e.caption);
    const std::vector<std::string> lines = BuiltinTemplateLines(static_cast<int>(k));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[1], "Version=2_10_09");
    const DesignDocument doc = Load(static_cast<int>(k));
    EXPECT_EQ(doc.DesignPage.Width, e.width);
    EXPECT_EQ(doc.DesignPage.Height, e.height);
    EXPECT_EQ(doc.Sheet.PageType, e.pageType);
    EXPECT_EQ(doc.Sheet.RectangleMarks, e.rectangles);
    EXPECT_EQ(doc.GridSize, 16);
    EXPECT_EQ(doc.Sheet.AnswerKeyId, "00000000");
    std::vector<std::string> fields;
    int titles = 0, pictures = 0;
    for (const auto& o : doc.ObjectList) {
      if (o->ObjectType == otTitle) {
        ++titles;
      } else if (o->ObjectType == otPicture) {
        ++pictures;
        EXPECT_EQ(o->Name, "Pic001");
        EXPECT_EQ(o->ObjectText, "$\\box.gif");
        EXPECT_FALSE(o->Stretch);
      } else {
        fields.push_back(o->Name);
      }
      // Every object lies inside the page frame, one grid cell in from the edge.
      EXPECT_GE(o->DesignLeft, 32) << o->Name;
      EXPECT_GE(o->DesignTop, 32) << o->Name;
      EXPECT_LE(o->DesignLeft + o->Cols * 16, e.width - 16) << o->Name;
      EXPECT_LE(o->DesignTop + o->Rows * 16, e.height - 16) << o->Name;
    }
    EXPECT_EQ(fields, e.fields);
    EXPECT_EQ(titles, e.titles);
    EXPECT_EQ(pictures, e.picture ? 1 : 0);
    auto extra = [&](const char* key) {
      const ExtrasRow* row = doc.Extras.Find(key);
      return row ? row->Value : std::string("(none)");
    };
    EXPECT_EQ(extra("vmrreverse"), "53,-11");
    EXPECT_EQ(extra("form_width"), std::to_string(e.width - 32));
    EXPECT_EQ(extra("form_height"), std::to_string(e.height - 32));
    EXPECT_EQ(extra("vmrsize"), std::to_string(e.width - 32) + "," + std::to_string(e.height - 32));
  }
  // Exam (3): four six-digit ID grids; the questionnaire's blocks carry "4321".
  const DesignDocument exam3 = Load(2);
  for (const char* id : {"ID", "ID001", "ID002", "ID003"}) {
    const PlacedObject* o = exam3.FindObject(id);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Cols, 6);
    EXPECT_EQ(o->Rows, 11);
    EXPECT_EQ(o->Custom, "999999");
    EXPECT_EQ(o->ObjectText, "0123456789");
  }
  EXPECT_EQ(exam3.FindObject("J007")->Number, 151);
  const DesignDocument quest = Load(4);
  EXPECT_EQ(quest.FindObject("J120")->ObjectText, "4321");
  EXPECT_EQ(quest.Sheet.PrintColourChoice, 16749312);
  EXPECT_EQ(Load(5).FindObject("IDNAME002")->ObjectText, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-@");
}

// Every checklist of a built-in sheet has as many bubble places as options: no bubble
// without a label (Exam (3)'s "Test group" once had a fourth), none of its options left out.
TEST(BuiltinTemplates, ChecklistsShowTheirOptionsOnly) {
  for (int k = 0; k < static_cast<int>(BuiltinTemplateNames().size()); ++k) {
    SCOPED_TRACE(BuiltinTemplateNames()[static_cast<size_t>(k)]);
    const DesignDocument doc = Load(k);
    for (const auto& o : doc.ObjectList) {
      if (o->ObjectType != otChecklist) continue;
      const size_t options = DecodeLineBreakLines(o->ObjectText).size();
      const size_t places = ChecklistPlaces(o->Cols, o->Rows, o->SpaceX, o->SpaceY, o->Horizontal).size();
      EXPECT_EQ(places, options) << o->Name << " " << o->Cols << "x" << o->Rows;
    }
  }
}

TEST(BuiltinTemplates, SavedInTheCurrentFormAndReadByTheEngine) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "builtin";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<Expect> table = Table();
  for (size_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(table[k].caption);
    DesignDocument doc = Load(static_cast<int>(k));
    const fs::path file = dir / ("sheet" + std::to_string(k) + ".qvr");
    ASSERT_TRUE(WriteDesignFile(doc, file));
    const std::string text = ReadFileBytes(file).value_or("");
    for (const char* key : {"\r\nPageNumberSize=", "\r\nisblacktitle=", "\r\ncheckfooter=",
                            "\r\nVersion="})
      EXPECT_NE(text.find(key), std::string::npos) << key;
    // One layers line, kept as an Extras row; borders as signed flags.
    const size_t layers = text.find("\r\nlayers=");
    ASSERT_NE(layers, std::string::npos);
    EXPECT_EQ(text.find("\r\nlayers=", layers + 1), std::string::npos);
    EXPECT_EQ(text.find("\r\nborder=1\r\n"), std::string::npos);
    if (k != 4) {  // the questionnaire has neither bordered grids nor an ID
      EXPECT_NE(text.find("\r\nborder=-1\r\n"), std::string::npos);
      EXPECT_NE(text.find("\r\ntext=0123456789\r\n"), std::string::npos);
    }
    TemplateModel m;
    const LoadTemplateResult r = LoadTemplate(file, m);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_GE(m.ElementCount, 1);
    // The questionnaire has no ID; every other sheet is read with ID first, IDNAME second.
    if (k != 4) {
      EXPECT_EQ(m.ElementName[1], "ID");
      EXPECT_EQ(m.ElementName[2], "IDNAME");
    }
    // Every field is read (a sheet without ID keeps the ID's place empty).
    std::vector<std::string> read;
    for (int n = 1; n <= m.ElementCount; ++n)
      if (!m.ElementName[n].empty()) read.push_back(m.ElementName[n]);
    std::vector<std::string> want = table[k].fields;
    std::sort(read.begin(), read.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(read, want);
  }
}

}  // namespace
}  // namespace qvr
