#pragma once
// Designs built in code for the tests of this folder.
#include <string>

#include "designer/file/designfile.h"

namespace qvr {

// Appends an object with its type's starting values at a grid position.
PlacedObject& AddSampleObject(DesignDocument& doc, int type, const std::string& name, int left,
                         int top, int cols, int rows);
// One object of every type on an A4 page with a 16-pixel grid.
void BuildSampleDesign(DesignDocument& doc);

}  // namespace qvr
