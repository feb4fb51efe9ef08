/*
 * Moves solution entries back to their places as rows and columns return to the LP, and copies the
 * steps that undo the reductions. Rows and columns share one backward sweep, which passes each
 * shifted position to moveRow or moveCol, so that values, duals and statuses travel together.
 */
#include "dorvan/presolve/poststep.h"

#include <algorithm>

#include "dorvan/lp/lp.h"

namespace dorvan {
namespace {

/// Calls `move(from, to)` for every survivor that a removal had shifted, last first so that none is overwritten.
template <class Move>
void spreadSurvivors(std::span<const int> removed, int count, Move move) {
  int gapsBelow = static_cast<int>(removed.size());
  // With count 5 and {1, 3} removed, 2 goes to 4 and 1 goes to 2. The sweep ends at gap 1, since
  // position 0 never shifted. Freed positions keep old values until the step fills them.
  for (int to = count - 1; gapsBelow > 0; --to) {
    if (to == removed[gapsBelow - 1])
      --gapsBelow;
    else
      move(to - gapsBelow, to);
  }
}

}  // namespace

void PostsolveSolution::resize(int rowCount, int colCount) {
  x.setDimension(colCount);
  r.setDimension(colCount);
  colStatus.resize(colCount, VarStatus::UNDEFINED);
  s.setDimension(rowCount);
  y.setDimension(rowCount);
  rowStatus.resize(rowCount, VarStatus::UNDEFINED);
}

void PostsolveSolution::restoreRows(std::span<const int> removed, int count) {
  spreadSurvivors(removed, count, [this](int from, int to) { moveRow(from, to); });
}

void PostsolveSolution::restoreCols(std::span<const int> removed, int count) {
  spreadSurvivors(removed, count, [this](int from, int to) { moveCol(from, to); });
}

void PostsolveSolution::moveRow(int from, int to) {
  s[to] = s[from];
  y[to] = y[from];
  rowStatus[to] = rowStatus[from];
}

void PostsolveSolution::moveCol(int from, int to) {
  x[to] = x[from];
  r[to] = r[from];
  colStatus[to] = colStatus[from];
}

PostsolveStep::PostsolveStep(const char* name, const DvnLPBase<double>& lp)
    : name_(name), colCount(lp.colCount()), rowCount(lp.rowCount()) {}

bool PostsolveStep::basisSizeMatches(std::span<const VarStatus> rows, std::span<const VarStatus> cols) const {
  const auto basicAmong = [](std::span<const VarStatus> statuses) {
    return std::count(statuses.begin(), statuses.end(), VarStatus::BASIC);
  };
  // The arrays may be longer than this LP, so only their leading part counts.
  return basicAmong(rows.first(rowCount)) + basicAmong(cols.first(colCount)) == rowCount;
}

PostsolveHistory::PostsolveHistory(const PostsolveHistory& other) {
  steps.reserve(other.steps.size());
  for (const auto& step : other.steps) steps.push_back(step->duplicate());
}

PostsolveHistory& PostsolveHistory::operator=(const PostsolveHistory& other) {
  // Copying first leaves the old steps intact if a duplicate throws, and makes self-assignment
  // harmless. The old steps die with `copy`.
  PostsolveHistory copy(other);
  steps.swap(copy.steps);
  return *this;
}

}  // namespace dorvan
