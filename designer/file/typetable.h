#pragma once
// The object type table of the designer: per object type code (0..10) its name prefix,
// the rows its property list shows, the row that gets the focus, what the "..." button
// opens, and the limit table whose rows give a new object its starting values.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "designer/model/placed_object.h"
#include "designer/render/barcodes.h"  // BarcodeKinds(): the barcode row's pick list

namespace qvr {

// Type codes 0..10 (ObjectTypeCode).
constexpr int ObjectTypeCount = 11;

// A row of a property list: key, the value shown before any object, and the choices of
// its drop-down ("|"-separated), or "*" and an edit kind for a "..." button.
struct PropertyRow {
  std::string Key;
  std::string Value;
  std::string PickList;
};

// A row of a limit table: the key and its starting value; an empty Min or Max is no bound.
struct LimitRow {
  std::string Key;
  std::string Init;
  std::string Min;
  std::string Max;
};

struct TypeTableEntry {
  std::string Prefix;
  std::vector<PropertyRow> Rows;
  std::string FocusKey;
  char EditKind = ' ';  // 'f' font dialog, 'g' picture chooser, ' ' nothing
  std::vector<LimitRow> LimitTable;  // row 0 is the header "key,init,min,max"
};

// Built once; entries 0..10.
const std::array<TypeTableEntry, ObjectTypeCount>& TypeTable();
// The rows that give each type's rows their placeholder and pick list.
const std::vector<PropertyRow>& CommonKeys();

// Types whose objects snap to the grid: every type but text and barcode.
bool InGridTypes(int type);
// The name prefix of a type ("J", "Box", ...); empty for an unknown type.
std::string TypePrefix(int type);

// Holds a count between the limits of a limit row (an empty bound is no bound).
int ClampToLimits(int value, const LimitRow& limits);

// Gives a newly created object its type's starting values (columns and rows held within
// their limits, flags, texts, font, offsets), with sizes in whole grid cells. layer is the
// layer chosen in the layer list; the font size is 8 at the zoom.
void ApplyTypeDefaults(PlacedObject& object, int gridSize, int currentLayer, double zoomFactor = 1.0);

}  // namespace qvr
