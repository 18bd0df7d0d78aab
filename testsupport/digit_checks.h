// What the tests of the number reader check of a number read: every digit is the one written
// in its place or a blank, never another digit. A wrong digit is trusted and puts a number on
// the wrong pupil; a blank shows that the digit was not read.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

namespace qvr::testsupport {

inline ::testing::AssertionResult RightOrBlank(std::string_view written, std::string_view read) {
  if (read.size() != written.size())
    return ::testing::AssertionFailure() << "\"" << read << "\" has " << read.size() << " characters for \""
                                         << written << "\"";
  for (size_t i = 0; i < written.size(); ++i)
    if (read[i] != written[i] && read[i] != ' ')
      return ::testing::AssertionFailure() << "\"" << written << "\" read as \"" << read << "\": the "
                                           << written[i] << " in place " << i + 1 << " as " << read[i];
  return ::testing::AssertionSuccess() << "\"" << written << "\" read as \"" << read << "\"";
}

}  // namespace qvr::testsupport
