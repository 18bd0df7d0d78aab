/*
 * Gives one shared default ResultsServices object, made on first use.
 */
#include "engine/seam/results_services.h"

namespace qvr {

ResultsServices& NullResultsServices() {
  static ResultsServices none;
  return none;
}

}  // namespace qvr
