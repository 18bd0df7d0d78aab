#pragma once
// The small value texts that the design file, the property lists and the undo snapshots
// share: flags, fonts and forgiving integers.
#include <string>
#include <string_view>

#include "designer/model/placed_object.h"

namespace qvr {

// Flag text as read from [Global] and the property lists: false when the text begins with
// '0', 'f' or 'F', true otherwise ("1", "-1", "true", "yes"). An empty text is false.
bool TextToBool(std::string_view text);
// Digit flag as written: "1" or "0".
std::string BoolToDigit(bool flag);

// Three characters '1'/'0' for bold, italic and underline, in that order.
std::string StyleToDigits(const ObjectFont& font);
// Sets bold, italic and underline from the first three characters ('1' on, anything else
// off; missing characters count as off).
void StyleFromDigits(std::string_view digits, ObjectFont& font);

// "Name;size;colour;BIU", e.g. "Arial;8;0;000". A size of 0 is written as 8.
std::string FontToText(int size, const ObjectFont& font);

// Reads a font text into font. Parts are taken in order (name, size, colour, style digits);
// a missing part leaves that attribute as it is, parts beyond the fourth are ignored, and a
// name containing "ms sans" (any case) becomes "Arial". When the size or colour is not a
// whole number, returns false with a message in error and leaves font unchanged.
bool FontFromText(std::string_view text, ObjectFont& font, std::string* error = nullptr);

// The integer value of a decimal text (blanks around it allowed), or 1 when it is none.
int SafeStrToInt(std::string_view text);

// Letters, digits and "_", not starting with a digit: the names an object may have. Both
// programs take the element list apart at blanks and commas, so nothing else is allowed.
bool IsValidObjectName(std::string_view name);

}  // namespace qvr
