#pragma once
// Type codes (ObjectTypeCode, formerly TObjectType) of the objects placed on a sheet, as the
// designer stores them under the "type" key of each object's section and the engine reads them
// back.

namespace qvr {

enum ObjectTypeCode : int {
  otAnswer = 0,
  otBox = 1,
  otPicture = 2,
  otText = 3,
  otPageNumber = 4,
  otDate = 5,
  otId = 6,
  otName = 7,
  otChecklist = 8,
  otTitle = 9,
  otBarcode = 10,
};

}  // namespace qvr
