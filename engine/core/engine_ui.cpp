#include "engine/core/engine_ui.h"

namespace qvr {

EngineUi& NullEngineUi() {
  static EngineUi sink;
  return sink;
}

}  // namespace qvr
