#pragma once
// Sheets the designer's output tests lay out in code, placed on the design grid as a user
// places them with the mouse.
#include <string>

#include "designer/file/designfile.h"
#include "designer/file/typetable.h"

namespace qvr::testing {

// Adds an object of the type with the type's defaults, cols x rows grid cells at (left, top).
inline PlacedObject& PlaceGridObject(DesignDocument& doc, int type, const std::string& name,
                                int left, int top, int cols, int rows) {
  PlacedObject& o = doc.AddNewObject(type);
  o.Name = name;
  o.Cols = cols;
  o.Rows = rows;
  ApplyTypeDefaults(o, doc.GridSize, 0);
  o.Cols = cols;
  o.Rows = rows;
  o.DesignLeft = left;
  o.DesignTop = top;
  o.DesignWidth = cols * doc.GridSize;
  o.DesignHeight = rows * doc.GridSize;
  return o;
}

// A new design on a full A4 page at 100 %.
inline void StartA4Design(DesignDocument& doc) {
  doc.Pictures.ResetPictures();
  doc.ResetZoom();
  doc.ApplyPageLayout(0, "test");
}

// An exam as a new user designs it on A4: a title, a five-digit ID, a name, two answer
// blocks of ten items (the second named secondBlock, numbered from 11) and a checklist.
inline void DesignExamSheet(DesignDocument& doc, const std::string& title,
                            const std::string& secondBlock) {
  StartA4Design(doc);
  const int g = doc.GridSize;
  PlaceGridObject(doc, otTitle, "Title001", 4 * g, 2 * g, 30, 2).ObjectText = title;
  PlacedObject& id = PlaceGridObject(doc, otId, "ID", 4 * g, 6 * g, 5, 11);
  id.ObjectText = "0123456789";
  id.Custom = "99999";
  PlacedObject& name = PlaceGridObject(doc, otName, "IDNAME", 12 * g, 6 * g, 6, 27);
  name.ObjectText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  name.Custom = "";
  PlacedObject& j1 = PlaceGridObject(doc, otAnswer, "J1", 22 * g, 6 * g, 6, 10);
  j1.ObjectText = "ABCDE";
  j1.Number = 1;
  PlacedObject& j2 = PlaceGridObject(doc, otAnswer, secondBlock, 30 * g, 6 * g, 6, 10);
  j2.ObjectText = "ABCDE";
  j2.Number = 11;
  PlacedObject& cek = PlaceGridObject(doc, otChecklist, "IDCek001", 22 * g, 20 * g, 8, 1);
  cek.ObjectText = "1.A\\/2.B\\/3.O\\/4.AB";
}

}  // namespace qvr::testing
