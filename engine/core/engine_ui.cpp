/*
 * Writes error messages to standard error by default and keeps one shared default EngineUi.
 */
#include "engine/core/engine_ui.h"

#include <cstdio>

namespace qvr {

void EngineUi::ErrorMessage(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

EngineUi& NullEngineUi() {
  static EngineUi sink;
  return sink;
}

}  // namespace qvr
