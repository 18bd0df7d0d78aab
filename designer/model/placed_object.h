#pragma once
// The placed object, formerly tgambar: one thing a user puts on the sheet (answer block, box
// row, picture or shape, text, page-number code, date, ID or name grid, checklist, title,
// barcode). Its list is PlacedObjectList, formerly TObjectList.
//
// A placed object is plain state. The design canvas shows it through a thin widget that reads
// Left/Top/Width/Height/Visible and Picture; the sheet template writer and reader use the
// design fields; the renderer paints Picture. The object list owns the objects: its index is
// the creation order, the drawing order and the order of the template's Element list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "engine/core/objecttype.h"

namespace qvr {


// The font of an object: what the template's "font" key holds (name, size, colour, style).
// Colour numbers keep red in the low byte.
struct ObjectFont {
  std::string Name = "Arial";
  // Points. A placed object's follows the design canvas's zoom; its size at 100 % is
  // BaseFontSize, which every drawing scales to the zoom it draws at.
  int Size = 8;
  int32_t Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  friend bool operator==(const ObjectFont&, const ObjectFont&) = default;
};

class PlacedObject {
 public:
  PlacedObject() = default;
  PlacedObject(const PlacedObject&) = delete;
  PlacedObject& operator=(const PlacedObject&) = delete;

  // Design fields (the keys of the object's template section).
  std::string ObjectText;   // "text" ("img" for pictures)
  std::string Custom;       // "custom": column mask of ID and name grids
  std::string Range;        // "range": carried for the extractor
  std::string ItemValue;    // "itemvalue": carried for the extractor
  std::string BarcodeKind;  // "barcode"
  int ObjectType = otAnswer;
  int Subtype = 0;
  int Layer = 0;
  int Cols = 1;
  int Rows = 1;
  int ColPad = 0;
  int RowPad = 0;
  bool Horizontal = true;
  bool Blank = false;  // offered by the property grid; neither saved nor drawn
  bool AsNum = false;
  std::string TextAlign = "left";
  int Number = -1;
  int VSpace = 0;
  int SpaceX = 0;
  int SpaceY = 0;
  bool Border = false;
  int BaseFontSize = 8;
  int DesignLeft = 0;
  int DesignTop = 0;
  int DesignWidth = 0;
  int DesignHeight = 0;
  int OffsetTop = 0;
  int OffsetLeft = 0;
  double CellWidth = 0.0;
  double CellHeight = 0.0;

  // The object's name and template section; a leading "_" marks a deleted object.
  std::string Name;
  ObjectFont Font;
  bool Stretch = false;  // "stretch" of picture objects
  // Marks the answer-form generator wants printed as filled: consumed by the next drawing,
  // never saved.
  std::string FillText;
  // Keys of the object's template section that the designer does not write itself (the
  // extractor's cell adjustments "ofset_top" and "ofset_left", scoring keys, ...), as the
  // file held them and in its order. They are written back after the object's own keys, so
  // a save does not change how the extractor reads the object. A copy does not take them.
  std::vector<std::pair<std::string, std::string>> KeptKeys;

  // View state on the design canvas (never saved): set by the renderer.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Visible = true;
  QImage Picture;  // what the renderer painted for the object

  // Called by every setter after it stored its value, so that the view repaints at once.
  // The setter never repaints the object's own picture: callers run DrawObject for that.
  std::function<void()> OnUpdate;

  bool IsDeleted() const { return !Name.empty() && Name[0] == '_'; }

  void SetObjectText(const std::string& v) { ObjectText = v; Update(); }
  void SetCustom(const std::string& v) { Custom = v; Update(); }
  void SetRange(const std::string& v) { Range = v; Update(); }
  void SetItemValue(const std::string& v) { ItemValue = v; Update(); }
  void SetBarcodeKind(const std::string& v) { BarcodeKind = v; Update(); }
  void SetObjectType(int v) { ObjectType = v; Update(); }
  void SetSubtype(int v) { Subtype = v; Update(); }
  void SetLayer(int v) { Layer = v; Update(); }
  void SetCols(int v) { Cols = v; Update(); }
  void SetRows(int v) { Rows = v; Update(); }
  void SetColPad(int v) { ColPad = v; Update(); }
  void SetRowPad(int v) { RowPad = v; Update(); }
  void SetHorizontal(bool v) { Horizontal = v; Update(); }
  void SetBlank(bool v) { Blank = v; Update(); }
  void SetAsNum(bool v) { AsNum = v; Update(); }
  void SetTextAlign(const std::string& v) { TextAlign = v; Update(); }
  void SetNumber(int v) { Number = v; Update(); }
  void SetVSpace(int v) { VSpace = v; Update(); }
  void SetSpaceX(int v) { SpaceX = v; Update(); }
  void SetSpaceY(int v) { SpaceY = v; Update(); }
  void SetBorder(bool v) { Border = v; Update(); }
  void SetBaseFontSize(int v) { BaseFontSize = v; Update(); }
  void SetDesignLeft(int v) { DesignLeft = v; Update(); }
  void SetDesignTop(int v) { DesignTop = v; Update(); }
  void SetDesignWidth(int v) { DesignWidth = v; Update(); }
  void SetDesignHeight(int v) { DesignHeight = v; Update(); }
  void SetOffsetTop(int v) { OffsetTop = v; Update(); }
  void SetOffsetLeft(int v) { OffsetLeft = v; Update(); }
  void SetCellWidth(double v) { CellWidth = v; Update(); }
  void SetCellHeight(double v) { CellHeight = v; Update(); }

 private:
  void Update() {
    if (OnUpdate) OnUpdate();
  }
};

// The main window's object list: owns the objects, in creation and drawing order.
using PlacedObjectList = std::vector<std::unique_ptr<PlacedObject>>;

}  // namespace qvr
