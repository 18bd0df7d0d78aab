// Sheets designed in code for the design file tests: one object of every type, placed as a
// user would place them, and saved as templates for the engine.
#include "designer/file/sampledesign_test.h"

#include "designer/file/typetable.h"

namespace qvr {

PlacedObject& AddSampleObject(DesignDocument& doc, int type, const std::string& name, int left,
                         int top, int cols, int rows) {
  PlacedObject& o = doc.AddNewObject(type);
  o.Name = name;
  o.DesignLeft = left;
  o.DesignTop = top;
  o.Cols = cols;
  o.Rows = rows;
  o.DesignWidth = cols * doc.GridSize;
  o.DesignHeight = rows * doc.GridSize;
  ApplyTypeDefaults(o, doc.GridSize, 0);
  o.BaseFontSize = 8;
  return o;
}

void BuildSampleDesign(DesignDocument& doc) {
  doc.ResetZoom();
  const int g = doc.GridSize;
  AddSampleObject(doc, otId, "ID", 2 * g, 4 * g, 8, 11);
  AddSampleObject(doc, otName, "IDNAME", 11 * g, 4 * g, 12, 27).Custom = "";
  PlacedObject& answers = AddSampleObject(doc, otAnswer, "J001", 2 * g, 33 * g, 6, 10);
  answers.ObjectText = "ABCDE";
  answers.CellWidth = 12.5;
  AddSampleObject(doc, otDate, "IDate001", 25 * g, 4 * g, 8, 11).ObjectText = "0123456789";
  PlacedObject& check = AddSampleObject(doc, otChecklist, "IDCek001", 25 * g, 17 * g, 12, 2);
  check.ObjectText = "1.A\\/2.B\\/3.O\\/4.AB";
  AddSampleObject(doc, otPageNumber, "IDPage001", 40 * g, 2 * g, 3, 1);
  AddSampleObject(doc, otBox, "Box001", 10 * g, 45 * g, 8, 1);
  PlacedObject& pic = AddSampleObject(doc, otPicture, "Pic001", 30 * g, 45 * g, 4, 4);
  pic.Subtype = 1;
  pic.ObjectText = "box.bmp";
  PlacedObject& text = AddSampleObject(doc, otText, "Tex001", 2 * g, 60 * g, 20, 2);
  text.ObjectText = "Fill one bubble per item";
  PlacedObject& title = AddSampleObject(doc, otTitle, "Title001", 2 * g, 1 * g, 30, 2);
  title.ObjectText = "MID TERM TEST";
  title.Font.Bold = true;
  PlacedObject& barcode = AddSampleObject(doc, otBarcode, "IDBARCODE001", 20 * g, 60 * g, 12, 3);
  barcode.ObjectText = "12345";
  barcode.BarcodeKind = "Code39Extended";
}

}  // namespace qvr

namespace qvr {

// A four-page-style exam sheet: ID, version code, four answer blocks, a numeric page
// label and an answer block deleted from the design.
static void BuildExamDesign(DesignDocument& doc) {
  doc.ResetZoom();
  const int g = doc.GridSize;
  AddSampleObject(doc, otTitle, "Title001", 2 * g, 1 * g, 30, 2).ObjectText = "FINAL EXAM";
  AddSampleObject(doc, otId, "ID", 2 * g, 4 * g, 10, 11);
  PlacedObject& kcode = AddSampleObject(doc, otAnswer, "KCODE", 14 * g, 4 * g, 5, 1);
  kcode.ObjectText = "ABCD";
  kcode.SetRows(1);  // one item, below the answer blocks' usual ten
  for (int i = 0; i < 4; ++i) {
    PlacedObject& j = AddSampleObject(doc, otAnswer, "J00" + std::to_string(i + 1), (2 + 9 * i) * g,
                                 17 * g, 6, 10);
    j.ObjectText = "ABCDE";
    j.Number = 1 + 10 * i;
  }
  AddSampleObject(doc, otAnswer, "_J005", 2 * g, 30 * g, 6, 10).ObjectText = "ABCDE";
  PlacedObject& page = AddSampleObject(doc, otPageNumber, "IDPage001", 40 * g, 2 * g, 3, 1);
  page.AsNum = true;
  page.Number = 2;
}

bool WriteSampleSheets(const std::filesystem::path& folder) {
  DesignDocument one;
  BuildSampleDesign(one);
  DesignDocument exam;
  BuildExamDesign(exam);
  return WriteDesignFile(one, folder / "one_of_each.qvr") && WriteDesignFile(exam, folder / "exam.qvr");
}

}  // namespace qvr
