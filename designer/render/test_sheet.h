#pragma once
// A page of placed objects built in code, for the renderer's tests.
#include <memory>
#include <string>

#include "designer/render/renderer.h"

namespace qvr {

struct RenderTestSheet {
  PlacedObjectList objects;
  PictureStore pictures;
  SheetRenderer r{objects, pictures};

  // Without keepFooter the footer is left off, since it carries the time of day.
  explicit RenderTestSheet(bool keepFooter = false) {
    pictures.ResetPictures();
    if (!keepFooter) r.Settings.FooterText = false;
    ResetViewForOutput(r.View);
  }
  PlacedObject& Add(int type, int left, int top, int width, int height) {
    auto g = std::make_unique<PlacedObject>();
    g->ObjectType = type;
    g->Name = "Obj" + std::to_string(objects.size() + 1);
    g->DesignLeft = left;
    g->DesignTop = top;
    g->DesignWidth = width;
    g->DesignHeight = height;
    objects.push_back(std::move(g));
    return *objects.back();
  }
  // An object of cols x rows grid cells of 16 design pixels.
  PlacedObject& AddCells(int type, int left, int top, int cols, int rows) {
    PlacedObject& g = Add(type, left, top, 16 * cols, 16 * rows);
    g.Cols = cols;
    g.Rows = rows;
    return g;
  }
};

}  // namespace qvr
