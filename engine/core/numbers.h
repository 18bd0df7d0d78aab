#pragma once
// Numbers as the system counts and shows them.
#include <string>
#include <string_view>

namespace qvr {

// round(x): nearest integer, an exact half to the even neighbour.
int RoundHalfEven(double x);
// Integer division truncating toward zero.
inline int Div(int a, int b) { return a / b; }

// Parses a decimal written with "." or "," as the decimal mark, whatever the locale.
// Blanks around it are allowed. Returns false when the text is not a number.
bool TryParseDecimal(std::string_view text, double& out);
// The value, or def when the text is not a number.
double ParseDecimal(std::string_view text, double def = 0.0);

// Formats by a pattern such as "#0.00", "0.##", "0", "#,##0.00": the stored binary value is rounded to the nearest at the shown number of
// decimals, halves away from zero; "." is the decimal mark and "," the thousands mark.
std::string FormatFloat(std::string_view pattern, double value);
// The shortest text that reads back as the same value, with "." as the decimal mark.
std::string FloatToStr(double value);

}  // namespace qvr
