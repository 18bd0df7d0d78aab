#pragma once
// The sheet template (.qvr) as the designer writes and reads it: WriteDesignFile builds the
// design text from the design state and writes it, ReadDesignFile reads a file back into a
// design state.
//
// The text is INI: "[Global]" first (sheet settings, the Extras rows, the element list),
// then one section per listed object with its common keys and the keys of its type, lines
// ended by CR LF. The extractor reads the same file, so the layout and the encodings are
// fixed: integers in decimal, reals with "." (read with "." or ","), digit flags "1"/"0",
// signed flags "-1"/"0", colours as colour numbers, fonts "Name;size;colour;BIU", and the
// element list as names each followed by a comma.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "designer/file/extras.h"
#include "designer/file/sheetsettings.h"
#include "designer/model/picturestore.h"
#include "designer/model/placed_object.h"
#include "engine/core/inifile.h"

namespace qvr {

constexpr int LayerCount = 8;

// What a design is in the designer, apart from its windows: the objects, the sheet
// settings, the Extras rows, the layer list and the view values the file depends on.
struct DesignDocument {
  PlacedObjectList ObjectList;  // creation order = drawing order = order of the file
  SheetSettings Sheet;
  ExtrasGrid Extras;
  std::array<bool, LayerCount> LayersShown{true, false, false, false, false, false, false, false};
  PictureStore Pictures;

  int Region = 0;  // 0 full paper, 1 left half, 2 top half, 3 landscape, 4 custom size
  int GridSize = 16;        // grid cell in design pixels (the number in GridSizeText)
  int ScreenGridSize = 20;  // the grid cell at the zoom
  double ZoomFactor = 1.0;
  PageSize DesignPage{780, 1080};
  PageSize CustomPageSize{780, 1080};

  // The program file name without folder and extension; Version is taken from it.
  std::string ApplicationTitle = "qvrE";
  // The path of the design last written to or read from a file; empty for a new design.
  std::string CurrentDesignPath;
  bool Modified = false;
  // Set by the writer when it wrote a picture object (the pictures go into the file next).
  bool HasPictures = false;

  // The sections of the file read last that the designer does not write from its own
  // state: the extractor's weights and scoring sections ([Bobot], [FileBobot], ...) and any
  // other. A save writes them back unchanged, each after the section it followed in the
  // file, so saving a design never changes how a project is scored. FileSectionOrder holds
  // every section name of that file in order; FileIndex points into it. (The keys of
  // object sections that the designer does not write are kept on the objects.)
  struct KeptSection {
    size_t FileIndex = 0;
    IniFile::Section Section;
  };
  std::vector<std::string> FileSectionOrder;
  std::vector<KeptSection> KeptSections;

  DesignDocument() = default;
  DesignDocument(DesignDocument&&) = default;
  DesignDocument& operator=(DesignDocument&&) = default;

  // A design without objects that keeps this one's settings and view, as the controls of
  // the settings window keep their values from one design to the next.
  DesignDocument EmptyCopy() const;

  // The object of that name (ignoring case), or nullptr.
  PlacedObject* FindObject(std::string_view name) const;
  // Appends a new object with the values every new object starts from.
  PlacedObject& AddNewObject(int type);

  // The view at 100 %: grid from GridSizeText, screen grid equal to it.
  void ResetZoom();
  // A new grid size: every object keeps its columns and rows, each cell of the new size,
  // as the design reads back from its file.
  void SizeObjectsToGrid(int grid);
  // Page size from the form size and region; then the Extras size rows follow the page.
  void ApplyPageLayout(int region, std::string_view callerLabel);
  // The form width and height: the page less two grid cells, or the custom texts while
  // the custom size is in use.
  std::string FormWidthText() const;
  std::string FormHeightText() const;
  // Existing rows form_width, form_height (and vmrsize for a design never saved or opened)
  // take the current form size.
  void StorePageSizeExtras();
  // Chooses the Custom form size when the form size differs from the page less two cells.
  void CheckFormSizeIsCustom();
  // Layer i is shown when entry i of the comma list is not empty.
  void ApplyLayerFlags(std::string_view text);
};

// Where an object may start along the page, so that it stays two grid cells inside the
// page's edges, clear of the frame and the corner marks: from Least to Most (Most is Least
// for an object too big to fit).
struct PlaceRange {
  int Least = 0;
  int Most = 0;
};
PlaceRange PlacesOnPage(int pageExtent, int objectExtent, int gridSize);

// The design text as the list of lines that WriteDesignFile writes (first-save Extras added, the
// form size and page type settled, HasPictures set), with the sections and object keys the
// designer keeps for others put back in place.
std::vector<std::string> BuildDesignText(DesignDocument& doc);

// Writes the design to path, replacing the file atomically. On success the path becomes
// the current design path and Modified is cleared; on failure nothing of the design
// changes, the old file stays, and error says why.
bool WriteDesignFile(DesignDocument& doc, const std::filesystem::path& path,
                     std::string* error = nullptr);

// Reads design text into doc, which should be fresh (see DesignDocument::EmptyCopy). A
// broken value (a font size or colour that is not a number, an object name that is not a
// valid or is a repeated name, a form size row that is not a number) stops the reading
// with false and a message. Sections and object keys the designer does not write are
// kept in doc for the next save.
// snapshot: the text is an undo snapshot; the page number size, "Footer Text", "Black Title
// and Text", the layer visibility and the custom page size stay as doc has them, and texts
// are not trimmed.
bool ReadDesignText(const IniFile& ini, DesignDocument& doc, std::string* error = nullptr,
                    const std::filesystem::path& designFolder = {}, bool snapshot = false);

// Rebuilds the design in doc from design lines held in memory (an undo snapshot, or a
// built-in template when snapshotMode is false). Nothing is read from or written to disk;
// the design's path and Modified stay as they are. A text that cannot be read leaves doc
// as it was and gives false with a message.
bool ReadDesignLines(DesignDocument& doc, const std::vector<std::string>& lines, bool snapshotMode,
                     std::string* error = nullptr);

// Replaces the design in doc by the one in the file. The file is read into a fresh
// design, which takes the place of the current one only when the whole file was read:
// a broken or unreadable file leaves doc (objects, settings and path) as it was and gives
// false with a message. A path that names no file reads as a design without objects.
bool ReadDesignFile(DesignDocument& doc, const std::filesystem::path& path,
                    std::string* error = nullptr);

// A real in the design file: shortest form up to 15 significant digits, "." as the mark.
std::string DesignFloatText(double value);

}  // namespace qvr
