/*
 * Builds and caches the designer's per-type property and limit tables, and applies a type's limit
 * rows to a new object. CommonKeys holds, for each known key, its placeholder value and pick list.
 * RegisterType turns a comma key list into a type's property rows by matching each key against
 * those common keys, copying their placeholder and pick list and noting the "=" focus key.
 * BuildTypeTable registers the eleven type codes and appends their limit rows, and TypeTable keeps
 * the result after the first call. ApplyTypeDefaults walks a type's limit rows in order, so a
 * later row for the same attribute overwrites an earlier one.
 */
#include "designer/file/typetable.h"

#include "designer/file/valuetext.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// Joins the items with "|" between them and no separator at either end: Picks({"true", "false"})
// gives "true|false", and an empty list gives an empty text.
std::string Picks(std::initializer_list<const char*> items) {
  std::string s;
  for (const char* i : items) {
    if (!s.empty()) s += "|";
    s += i;
  }
  return s;
}

std::vector<PropertyRow> BuildCommonKeys() {
  const std::string flag = Picks({"true", "false"});
  const std::string layers = Picks({"0", "1", "2", "3", "4", "5", "6", "7"});
  std::string barcodes;
  // The barcode choices come from BarcodeKinds() in its order and are joined the same way as
  // Picks.
  for (const std::string& b : BarcodeKinds()) barcodes += (barcodes.empty() ? "" : "|") + b;
  // A pick list that starts with "*" marks a "..." button rather than a drop-down: "*f" on the
  // font row and "*g" on the picture row. Rows with an empty pick list offer no choices.
  return {
      {"name", "", ""},
      {"left", "", ""},
      {"top", "", ""},
      {"rows", "", ""},
      {"horizontal", "false", flag},
      {"asnum", "false", flag},
      {"blank", "false", flag},
      {"border", "true", flag},
      {"vspace", "0", layers},
      {"spacex", "0", layers},
      {"spacey", "0", layers},
      {"layer", "0", layers},
      {"number", "1", Picks({"-1", "1"})},
      {"itemvalue", "", ""},
      {"offset_top", "0", ""},
      {"offset_left", "0", ""},
      {"cell_width", "0", ""},
      {"cell_height", "0", ""},
      {"text", "Text",
       Picks({"ABCDE", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789",
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "abcdefghijklmnopqrstuvwxyz",
              "abcdefghijklmnopqrstuvwxyz0123456789"})},
      {"custom", "", ""},
      {"range", "", ""},
      {"font", "Arial;8;0;000", "*f"},
      {"picture", "box.bmp", "*g"},
      {"stretch", "true", flag},
      {"align", "left", Picks({"left", "center", "right"})},
      {"barcode", "code39", barcodes},
  };
}

void SetPickList(TypeTableEntry& e, PropertyRow& row, const std::string& picks) {
  // A "*" list is kept and its second character becomes the entry's EditKind, so a type that
  // registers the font row gets 'f'. A lone "*" is kept but leaves EditKind as it was.
  if (!picks.empty() && picks[0] == '*') {
    row.PickList = picks;
    if (picks.size() > 1) e.EditKind = picks[1];
  } else if (picks.find('|') != std::string::npos) {
    row.PickList = picks;
  }
}

// A key list names its focus key with a leading "=" ("layer,rows,=text").
TypeTableEntry RegisterType(const char* prefix, const char* keyList) {
  TypeTableEntry e;
  e.Prefix = prefix;
  // Every type starts with these five rows whatever its key list says. Since "columns" is not a
  // common key, it can appear only here.
  e.Rows = {{"name", "", ""}, {"left", "", ""}, {"top", "", ""}, {"columns", "", ""},
            {"border", "", Picks({"true", "false"})}};
  for (std::string key : explode(",", keyList)) {
    // Keys are trimmed and lowered, and empty pieces such as those from ",," are skipped.
    key = LowerCase(Trim(key));
    if (key.empty()) continue;
    for (const PropertyRow& common : CommonKeys()) {
      // A common key counts only when it begins at position 0, or at position 1 behind the "="
      // mark. For example, "offset_top" does not match "top", whose text sits at position 7. The
      // first match in CommonKeys order wins, and a key that matches nothing is dropped without a
      // row.
      const size_t pos = key.find(common.Key);
      if (pos != 0 && pos != 1) continue;
      // The row keeps the key as written, lowered, with the common placeholder. Its pick list is
      // filled only through SetPickList.
      PropertyRow row{key, common.Value, ""};
      // The "=" is removed from the stored key, and that key becomes the type's focus row. If
      // several keys carry "=", the last one wins.
      if (row.Key[0] == '=') {
        row.Key.erase(0, 1);
        e.FocusKey = row.Key;
      }
      if (!common.PickList.empty()) SetPickList(e, row, common.PickList);
      e.Rows.push_back(row);
      break;
    }
  }
  // Row 0 of every limit table is this header. ApplyTypeDefaults passes over it because "key"
  // contains none of the names it looks for.
  e.LimitTable.push_back({"key", "init", "min", "max"});
  return e;
}

void SetRowPicks(TypeTableEntry& e, const char* key, const std::string& picks) {
  // Applies the same rules as registration to every row with this key, so a list with neither "|"
  // nor a leading "*" leaves the row's existing list.
  for (PropertyRow& r : e.Rows)
    if (r.Key == key) SetPickList(e, r, picks);
}

std::array<TypeTableEntry, ObjectTypeCount> BuildTypeTable() {
  const char* font = "Arial;8;0;000";
  const char* calibri = "Calibri;8;0;000";
  const char* az = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::array<TypeTableEntry, ObjectTypeCount> t;
  // Adds the four offset and cell-size limit rows, each starting at "0", for the types whose key
  // lists carry offsets and cell sizes.
  auto grid = [](TypeTableEntry& e) {
    for (const char* k : {"offset_left", "offset_top", "cell_width", "cell_height"})
      e.LimitTable.push_back({k, "0", "", ""});
  };

  t[0] = RegisterType("J",
                      "layer,rows,horizontal,=number,itemvalue,text,font,offset_top,offset_left,"
                      "cell_width,cell_height");
  // Limit rows are applied in order, so answer blocks start horizontal with number 1. Their
  // columns and rows are held at no fewer than 5 and 10, with no upper bound.
  t[0].LimitTable.insert(t[0].LimitTable.end(), {{"font", font, "", ""},
                                                 {"text", az, "", ""},
                                                 {"horizontal", "true", "", ""},
                                                 {"columns", "", "5", ""},
                                                 {"number", "1", "", ""},
                                                 {"rows", "", "10", ""}});
  grid(t[0]);

  t[1] = RegisterType("Box", "layer");
  // Equal min and max pin Box rows to exactly 1. Box columns have no limit row and keep whatever
  // the caller set.
  t[1].LimitTable.push_back({"rows", "", "1", "1"});

  t[2] = RegisterType("Pic", "layer,rows,picture,=stretch");
  t[2].LimitTable.insert(t[2].LimitTable.end(), {{"picture", "box.bmp", "", ""},
                                                 {"stretch", "false", "", ""},
                                                 {"columns", "", "3", ""},
                                                 {"rows", "", "3", ""}});

  t[3] = RegisterType("Tex", "layer,rows,align,=text,vspace,font");
  t[3].LimitTable.insert(t[3].LimitTable.end(), {{"text", "text", "", ""},
                                                 {"font", calibri, "", ""},
                                                 {"columns", "", "1", ""},
                                                 {"rows", "", "1", ""},
                                                 {"align", "left", "", ""},
                                                 {"border", "false", "", ""}});

  t[4] = RegisterType("IDPage", "=number,asnum");
  // The page label's number drop-down offers 1 to 15 in place of the common "-1|1".
  SetRowPicks(t[4], "number",
              Picks({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}));
  // A page label is pinned to 3 columns by 1 row.
  t[4].LimitTable.insert(t[4].LimitTable.end(), {{"horizontal", "false", "", ""},
                                                 {"columns", "", "3", "3"},
                                                 {"rows", "", "1", "1"},
                                                 {"number", "1", "", ""},
                                                 {"asnum", "false", "", ""}});

  t[5] = RegisterType("IDate", "layer,font,offset_top,offset_left,cell_width,cell_height");
  // The key list has no "=" entry, so the focus goes to the fixed columns row, whose choices
  // SetRowPicks then limits to 6 and 8.
  t[5].FocusKey = "columns";
  SetRowPicks(t[5], "columns", Picks({"6", "8"}));
  // Columns are clamped to 6..8 and rows fixed at 11: a date block created with 10 columns ends
  // with 8, and one created with 4 ends with 6.
  t[5].LimitTable.insert(t[5].LimitTable.end(), {{"font", font, "", ""},
                                                 {"horizontal", "false", "", ""},
                                                 {"rows", "", "11", "11"},
                                                 {"columns", "", "6", "8"},
                                                 {"number", "0", "", ""},
                                                 {"border", "true", "", ""}});
  grid(t[5]);

  t[6] = RegisterType("ID",
                      "layer,font,text,=custom,range,offset_top,offset_left,cell_width,cell_height");
  t[6].LimitTable.insert(t[6].LimitTable.end(), {{"font", font, "", ""},
                                                 {"text", "0123456789", "", ""},
                                                 {"horizontal", "false", "", ""},
                                                 {"rows", "", "11", "11"},
                                                 {"columns", "", "6", ""},
                                                 {"number", "0", "", ""},
                                                 {"border", "true", "", ""}});
  grid(t[6]);

  t[7] = RegisterType("IDNAME",
                      "layer,font,text,custom,range,offset_top,offset_left,cell_width,cell_height");
  t[7].FocusKey = "columns";
  // Name blocks hold between 27 and 37 rows and at least 8 columns.
  t[7].LimitTable.insert(t[7].LimitTable.end(), {{"font", font, "", ""},
                                                 {"text", az, "", ""},
                                                 {"horizontal", "false", "", ""},
                                                 {"rows", "", "27", "37"},
                                                 {"columns", "", "8", ""},
                                                 {"number", "0", "", ""},
                                                 {"border", "true", "", ""}});
  grid(t[7]);

  t[8] = RegisterType("IDCek",
                      "layer,rows,align,=text,horizontal,vspace,spacex,spacey,font,offset_top,"
                      "offset_left,cell_width,cell_height");
  t[8].LimitTable.insert(t[8].LimitTable.end(), {{"text", "text", "", ""},
                                                 {"font", font, "", ""},
                                                 {"rows", "", "1", ""},
                                                 {"columns", "", "1", ""},
                                                 {"vspace", "0", "", ""},
                                                 {"spacex", "0", "", ""},
                                                 {"spacey", "0", "", ""},
                                                 {"align", "left", "", ""},
                                                 {"horizontal", "false", "", ""},
                                                 {"border", "false", "", ""}});
  grid(t[8]);

  t[9] = RegisterType("Title", "layer,rows,align,=text,vspace,horizontal,font");
  t[9].LimitTable.insert(t[9].LimitTable.end(), {{"horizontal", "true", "", ""},
                                                 {"text", "text", "", ""},
                                                 {"font", calibri, "", ""},
                                                 {"columns", "", "1", ""},
                                                 {"rows", "", "1", ""},
                                                 {"align", "center", "", ""},
                                                 {"border", "true", "", ""}});

  t[10] = RegisterType("Barcode", "layer,rows,=text,barcode");
  t[10].LimitTable.insert(t[10].LimitTable.end(), {{"text", "text", "", ""},
                                                   {"columns", "", "1", ""},
                                                   {"rows", "", "1", ""},
                                                   {"barcode", "", "", ""}});

  // Every type's objects take the layer chosen in the layer list.
  for (TypeTableEntry& e : t) e.LimitTable.push_back({"layer", "", "", ""});
  return t;
}

}  // namespace

const std::vector<PropertyRow>& CommonKeys() {
  // Built on the first call and shared afterwards. RegisterType reads it, so building the type
  // table builds this list first.
  static const std::vector<PropertyRow> rows = BuildCommonKeys();
  return rows;
}

const std::array<TypeTableEntry, ObjectTypeCount>& TypeTable() {
  // Built on first use and returned by reference on every later call.
  static const std::array<TypeTableEntry, ObjectTypeCount> table = BuildTypeTable();
  return table;
}

bool InGridTypes(int type) {
  // Codes outside 0..10 are not grid types, so InGridTypes(11) and InGridTypes(-1) are false.
  return type >= 0 && type < ObjectTypeCount && type != otText && type != otBarcode;
}

std::string TypePrefix(int type) {
  if (type < 0 || type >= ObjectTypeCount) return {};
  return TypeTable()[type].Prefix;
}

// The minimum is applied before the maximum, so if the minimum is above the maximum, the maximum
// wins. A bound that is not a number is ignored. With min "6" and max "8", 10 becomes 8 and 4
// becomes 6.
int ClampToLimits(int value, const LimitRow& limits) {
  int bound = 0;
  if (!limits.Min.empty() && TryParseInt(limits.Min, bound) && value < bound) value = bound;
  if (!limits.Max.empty() && TryParseInt(limits.Max, bound) && value > bound) value = bound;
  return value;
}

}  // namespace qvr

namespace qvr {

void ApplyTypeDefaults(PlacedObject& object, int gridSize, int currentLayer, double zoomFactor) {
  // An unknown type code leaves the object untouched.
  if (object.ObjectType < 0 || object.ObjectType >= ObjectTypeCount) return;
  // Keys are recognised by substring, and the first matching branch of the chain below takes the
  // row, so branch order decides which setter a key reaches.
  auto has = [](const std::string& key, const char* part) {
    return key.find(part) != std::string::npos;
  };
  auto begins = [](const std::string& key, const char* part) { return key.rfind(part, 0) == 0; };
  for (const LimitRow& row : TypeTable()[object.ObjectType].LimitTable) {
    const std::string& k = row.Key;
    const std::string& init = row.Init;
    if (has(k, "columns")) {
      // The clamped count is stored first and the design size is recomputed from it: a date block
      // of 10 columns on a 16-pixel grid becomes 8 columns and 128 pixels wide.
      object.SetCols(ClampToLimits(object.Cols, row));
      object.SetDesignWidth(object.Cols * gridSize);
    } else if (has(k, "rows")) {
      object.SetRows(ClampToLimits(object.Rows, row));
      object.SetDesignHeight(object.Rows * gridSize);
    } else if (has(k, "horiz")) {
      // A flag is true only for the exact init "true". Any other text, including an empty one,
      // sets it false.
      object.SetHorizontal(init == "true");
    } else if (has(k, "blank")) {
      object.SetBlank(init == "true");
    } else if (has(k, "border")) {
      object.SetBorder(init == "true");
    } else if (has(k, "asnum")) {
      object.SetAsNum(init == "true");
    } else if (has(k, "number")) {
      // SafeStrToInt turns an empty or non-numeric init into 1, not 0.
      object.SetNumber(SafeStrToInt(init));
    } else if (has(k, "layer")) {
      // The row's init is ignored, and the object always takes the layer passed in.
      object.SetLayer(currentLayer);
    } else if (begins(k, "offset_top")) {
      object.SetOffsetTop(SafeStrToInt(init));
    } else if (begins(k, "offset_left")) {
      object.SetOffsetLeft(SafeStrToInt(init));
    } else if (begins(k, "cell_width")) {
      object.SetCellWidth(ParseDecimal(init, 0.0));
    } else if (begins(k, "cell_height")) {
      object.SetCellHeight(ParseDecimal(init, 0.0));
    } else if (has(k, "spacex")) {
      object.SetSpaceX(SafeStrToInt(init));
    } else if (has(k, "spacey")) {
      object.SetSpaceY(SafeStrToInt(init));
    } else if (has(k, "vspace")) {
      object.SetVSpace(SafeStrToInt(init));
    } else if (has(k, "item")) {
      object.SetItemValue(init);
    } else if (has(k, "text")) {
      object.SetObjectText(init);
    } else if (has(k, "barcode")) {
      object.SetBarcodeKind(init);
    } else if (has(k, "picture")) {
      // The picture file name is stored in ObjectText, the same field a text row sets.
      object.SetObjectText(init);
    } else if (has(k, "stretch")) {
      // Unlike the other flags, stretch is compared without regard to case.
      object.Stretch = LowerCase(init) == "true";
    } else if (has(k, "align")) {
      object.SetTextAlign(init);
    } else if (has(k, "font")) {
      FontFromText(init, object.Font);
      // The size part of the font text is always replaced by 8 scaled by the zoom and rounded half
      // to even: a zoom of 1.3125 gives 10.5, which becomes 10. If the font text does not parse,
      // FontFromText leaves the font as it was and no error is reported.
      object.Font.Size = RoundHalfEven(8 * zoomFactor);
    }
  }
}

}  // namespace qvr
