/*
 * Converts between doubles and the text forms the system uses: rounding to int, parsing with
 * either decimal mark regardless of locale, pattern formatting and a short general form.
 * FormatFloat reads the pattern for digit counts and grouping and asks RoundedDigits for the
 * digits rounded at the widest fraction, then trims and pads them. RoundedDigits works on a long
 * fixed expansion of the stored binary value, so ties are judged on what is actually stored.
 */
#include "engine/core/numbers.h"

#include <cmath>
#include <charconv>
#include <string>

namespace qvr {

// nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5 gives
// 2, 3.5 gives 4.
int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

bool TryParseDecimal(std::string_view text, double& out) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  if (b == e) return false;
  std::string s(text.substr(b, e - b));
  int marks = 0;
  for (char& c : s) {
    // Both marks become "." before counting, so "1,5" parses like "1.5" and "1,2.3" fails as two
    // marks.
    if (c == ',') c = '.';
    if (c == '.') ++marks;
    // Any other character, such as a letter or an inner blank, rejects the text at once: "12px"
    // fails on "p".
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
    if (!ok) return false;
  }
  if (marks > 1) return false;
  // from_chars ignores the process locale (a Qt program switches it to the user's).
  const char* first = s.c_str();
  // from_chars does not accept a leading "+", so it is stepped over; "+3" then reads as 3.
  if (*first == '+') ++first;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, s.c_str() + s.size(), v);
  // The whole text must be consumed and the result finite; on any failure out is left unchanged.
  if (ec != std::errc() || ptr != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

double ParseDecimal(std::string_view text, double def) {
  double v = 0;
  return TryParseDecimal(text, v) ? v : def;
}

namespace {

// Digits of |value| rounded at `decimals` places, halves away from zero, judged on the
// exact binary value. Returns the digits without a decimal mark and the count of integer
// digits.
std::string RoundedDigits(double value, int decimals, int& intDigits) {
  char buf[512];
  // 25 extra digits past the kept places make frac[decimals] the true next digit of the binary
  // value: 2.675 expands to 2.67499..., so it is not rounded up.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals + 25);
  std::string s(buf, res.ptr);
  if (s.find('.') == std::string::npos) s += '.';
  const size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1);
  std::string digits = intPart + frac.substr(0, static_cast<size_t>(decimals));
  // Only the first dropped digit decides: "5" or more rounds up in magnitude, which is away from
  // zero because fabs removed the sign.
  const bool up = frac[static_cast<size_t>(decimals)] >= '5';
  if (up) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    // Every digit was 9. 99.999 at two places gives "9999", then "0000", then "10000"; the "0"
    // added to intPart raises the integer digit count from 2 to 3.
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      intPart.insert(intPart.begin(), '0');
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  intDigits = static_cast<int>(intPart.size());
  return digits;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  // A pattern may carry a negative section after ";"; only the first is used here.
  const size_t semi = pattern.find(';');
  if (semi != std::string_view::npos) pattern = pattern.substr(0, semi);
  const size_t dot = pattern.find('.');
  const std::string_view intSpec = pattern.substr(0, dot);
  const std::string_view fracSpec = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  int minInt = 0;
  bool grouping = false;
  for (char c : intSpec) {
    // Each "0" before the mark is an integer digit always shown, and a "," anywhere turns on
    // grouping: "#,##0" gives minInt 1.
    if (c == '0') ++minInt;
    if (c == ',') grouping = true;
  }
  int minFrac = 0, maxFrac = 0;
  for (char c : fracSpec) {
    // A "0" after the mark is always shown and a "#" only when not a trailing zero: "0.##" gives
    // minFrac 0 and maxFrac 2.
    if (c == '0') {
      ++minFrac;
      ++maxFrac;
    } else if (c == '#') {
      ++maxFrac;
    }
  }
  int intDigits = 0;
  std::string digits = RoundedDigits(value, maxFrac, intDigits);
  std::string intPart = digits.substr(0, static_cast<size_t>(intDigits));
  std::string frac = digits.substr(static_cast<size_t>(intDigits));
  while (intPart.size() > 1 && intPart[0] == '0') intPart.erase(0, 1);
  // With no required integer digit a lone zero is dropped, so "#.##" shows 0.5 as ".5".
  if (intPart == "0" && minInt == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
  while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
  // Judged on the rounded digits, so -0.4 under "0" rounds to zero and shows no minus sign.
  bool zero = true;
  for (char c : digits)
    if (c != '0') zero = false;
  if (grouping && intPart.size() > 3) {
    std::string g;
    const int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
      // A comma goes before each digit that has a multiple of three digits after it. For "1234567"
      // (n = 7) that is before positions 1 and 4, giving "1,234,567".
      if (i && (n - i) % 3 == 0) g += ',';
      g += intPart[static_cast<size_t>(i)];
    }
    intPart = g;
  }
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += intPart;
  if (!frac.empty()) {
    out += '.';
    out += frac;
  }
  // An empty result, such as 0 under "#", still shows "0".
  if (out.empty() || out == "-") out = "0";
  return out;
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  char buf[64];
  // Fifteen significant digits in general form, so 0.1+0.2 prints as "0.3" rather than its full
  // stored value.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    const bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    // The exponent loses its "+" and leading zeros: "1e+20" becomes "1E20" and "1e-05" becomes
    // "1E-5".
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  return s;
}

}  // namespace qvr
