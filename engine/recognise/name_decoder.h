#pragma once
// The statistical name decoder for name grids on photocopy paper, where a grey background
// defeats the mark threshold: every bubble's darkness is measured, each letter gets a
// threshold from its own mean darkness over the grid, and each position takes the darkest
// letter that stands out.
#include <string>
#include <vector>

namespace qvr {

// darkness: line 0 the grid's letters in row order; each further line one position (grid
// column, left to right) as comma text of its cells' darkness, top row first. A blank cell
// takes the value of the same letter at the position before (0 at the first position).
// minimumBlackStep is the sensitivity slider's position.
//
// Per letter c: M = (sum of its cells) div (positions), T = round((F + 1.1) * M) with
// F = minimumBlackStep * 0.02 + 0.04, A = (A * c + T) div (c + 1), the running mean of the
// thresholds so far. A cell of darkness d becomes its position's letter when d > T, d is
// above the position's best so far and d > 2 * A; positions without a letter add nothing.
// A cell that is not a whole number throws std::invalid_argument. An empty grid gives "".
std::string DecodeName(const std::vector<std::string>& darkness, int minimumBlackStep);

}  // namespace qvr
