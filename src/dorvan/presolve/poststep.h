#pragma once

#include <memory>
#include <span>

#include "dorvan/lp/varstatus.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/vector.h"

namespace dorvan {

template <class R>
class DvnLPBase;

/// A solution and its basis on their way back from the reduced LP to the original one.
///
/// The arrays have the size of the original LP throughout; the LP of the moment occupies their front. Duals are in
/// minimization form whatever the LP's sense, so at an optimum a variable at its lower limit has a dual value >= 0.
/// Between any two steps s = Ax and r = c - A'y hold for the LP of the moment. Steps rely on that instead of keeping
/// copies of the rows and columns that stay in the LP.
struct PostsolveSolution {
  DVectorBase<double> x;  ///< column values
  DVectorBase<double> r;  ///< reduced costs
  DVectorBase<double> s;  ///< row activities
  DVectorBase<double> y;  ///< dual values
  Array<VarStatus> colStatus;
  Array<VarStatus> rowStatus;
  bool isOptimal = false;  ///< for the reduced LP

  /// Keeps the leading entries; new ones are zero and UNDEFINED.
  void resize(int rowCount, int colCount);

  /// Frees position `i` for a row that returns: the row that filled its hole goes back to position `last`.
  void restoreRow(int i, int last) { moveRow(i, last); }
  void restoreCol(int j, int last) { moveCol(j, last); }

  /// Frees the ascending positions `removed` among `count` rows, which had closed ranks when those left together.
  void restoreRows(std::span<const int> removed, int count);
  void restoreCols(std::span<const int> removed, int count);

  /// Makes row `i` basic, as a row that restricts nothing is.
  void setSlackRow(int i, double activity) {
    s[i] = activity;
    y[i] = 0.0;
    rowStatus[i] = VarStatus::BASIC;
  }

private:
  void moveRow(int from, int to);
  void moveCol(int from, int to);
};

/// The record of one reduction: it turns a solution of the LP just after the reduction into one of the LP just before.
class PostsolveStep : public HeapAllocated {
public:
  virtual ~PostsolveStep() = default;

  virtual const char* name() const { return name_; }
  virtual std::unique_ptr<PostsolveStep> duplicate() const = 0;
  virtual void undo(PostsolveSolution& solution) const = 0;

  /// Whether the statuses have as many basic members as the LP had rows before this reduction.
  virtual bool basisSizeMatches(std::span<const VarStatus> rows, std::span<const VarStatus> cols) const;

protected:
  /// `lp` must still hold the rows and columns that the reduction removes.
  PostsolveStep(const char* name, const DvnLPBase<double>& lp);
  PostsolveStep(const PostsolveStep&) = default;

  int lastRow() const { return rowCount - 1; }
  int lastCol() const { return colCount - 1; }

  const char* name_;
  int colCount;
  int rowCount;
};

/// Gives the step class `Step` its `duplicate`.
template <class Step, class Base = PostsolveStep>
class CopyableStep : public Base {
public:
  using Base::Base;

  std::unique_ptr<PostsolveStep> duplicate() const final {
    return std::make_unique<Step>(static_cast<const Step&>(*this));
  }
};

/// The steps of one presolve in the order in which they were recorded. A copy has steps of its own.
class PostsolveHistory {
public:
  PostsolveHistory() = default;
  PostsolveHistory(const PostsolveHistory& other);
  PostsolveHistory& operator=(const PostsolveHistory& other);

  template <class Step, class... Args>
  void record(const Args&... args) {
    steps.push_back(std::make_unique<Step>(args...));
  }

  int size() const { return static_cast<int>(steps.size()); }
  const PostsolveStep& operator[](int k) const { return *steps[k]; }

  void dropLast() { steps.pop_back(); }
  void clear() { steps.clear(); }

private:
  Array<std::unique_ptr<PostsolveStep>> steps;
};

}  // namespace dorvan
