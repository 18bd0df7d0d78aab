#pragma once
// What the three-marker and blob-anchor methods keep from one page to the next: the
// template's marker settings, the anchor strategy (the side test may switch it), the last
// anchors (they stand when a page shows none), and the anchor settings the window edits;
// and the reference digits of the page-number reading, chosen by each template load.
#include "engine/read/page_number.h"
#include "engine/register/blob_anchors.h"
#include "engine/register/three_marker_reference.h"
#include "engine/template/template_model.h"

namespace qvr {

struct ReferenceMarks {
  ThreeMarkerReference Triple;
  BlobAnchors Anchors;
  // The anchor settings read by the detection: the program's window state when one is
  // shared, else this object's own.
  AnchorSettings OwnSettings;
  AnchorSettings* Settings = &OwnSettings;
  PrintedDigitReader Digits;

  ReferenceMarks() = default;
  ReferenceMarks(const ReferenceMarks&) = delete;
  ReferenceMarks& operator=(const ReferenceMarks&) = delete;

  // A template load: the marker settings and the strategy from the template; the own
  // anchor settings too (shared ones are filled by their owner as it loads the template).
  void LoadTemplate(const TemplateReference& ref) {
    Triple.SetFrom(ref);
    Anchors.AnchorStrategy = ref.AnchorStrategy;
    OwnSettings.LoadTemplate(ref);
    Digits.SelectDigitSet(ref.PageDigitFont);
  }
  void ShareSettings(AnchorSettings* shared) { Settings = shared ? shared : &OwnSettings; }
};

}  // namespace qvr
