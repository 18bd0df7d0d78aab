#pragma once
// The six ready-made answer sheets of "New From Template": complete sheet templates held in
// the program as resources, in the form an older writer of the designer made them (Extras
// rows first, no page-number size, black-title or footer keys, "border" as "1"/"0").
#include <string>
#include <vector>

namespace qvr {

// "Exam (1)", "Exam (2)", "Exam (3)", "Exam (4)", "Questionnaire", "Personal Details".
const std::vector<std::string>& BuiltinTemplateNames();
// The design lines of entry index (from 0); empty for an index out of range.
std::vector<std::string> BuiltinTemplateLines(int index);

}  // namespace qvr
