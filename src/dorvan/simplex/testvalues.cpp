// The test values that the pricers compare, and the lists of their violations. A full recomputation decides whether
// the lists are worth keeping; between two of them each step refreshes only what it moved.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

using enum VectorStatus;

/// How many recomputations go without a list after one overflowed.
constexpr int DENSE_ROUNDS = 5;
/// Beyond this dimension a refresh asks for the entries it reads this many moved entries ahead.
constexpr int LARGER_THAN_CACHES = 1 << 14;
constexpr int AHEAD = 16;

// The compiler turns a choice between two doubles into a jump, which mispredicts where the choice follows no pattern.
// These two choose by a mask instead.

/// x when keep holds, else 0.
double onlyIf(bool keep, double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & -static_cast<std::uint64_t>(keep));
}

double choose(bool first, double a, double b) {
  const std::uint64_t mask = -static_cast<std::uint64_t>(first);
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
}

/// A test value that is a difference of the price and one limit: price - limit for sign 1, limit - price for -1.
struct Measure {
  std::int8_t limit = 0;  ///< 0 lower, 1 upper, 2 objective
  std::int8_t sign = 0;   ///< 0 for a status that the full case analysis must handle
};
constexpr int LOWEST_STATUS = static_cast<int>(PRIMAL_FIXED);
using Measures = std::array<Measure, static_cast<int>(DUAL_UNDEFINED) - LOWEST_STATUS + 1>;

constexpr Measures measuresFor(bool rows) {
  Measures measures{};
  const auto set = [&](VectorStatus status, int limit, int sign) {
    measures[static_cast<int>(status) - LOWEST_STATUS] = {static_cast<std::int8_t>(limit),
                                                          static_cast<std::int8_t>(sign)};
  };
  set(DUAL_AT_LOWER, 1, -1);
  set(DUAL_AT_UPPER, 0, 1);
  set(PRIMAL_AT_LOWER, 2, rows ? -1 : 1);
  set(PRIMAL_AT_UPPER, 2, rows ? 1 : -1);
  return measures;
}
constexpr Measures ROW_MEASURES = measuresFor(true);
constexpr Measures COLUMN_MEASURES = measuresFor(false);

/// The test values of ENTER for all rows or all columns: how far a nonbasic price is from proving optimality.
class PriceTests {
public:
  PriceTests(const DvnSolver& solver, DvnId::Kind kind)
      : representation(solver.representation),
        rows(kind == DvnId::ROW),
        statuses(solver.descriptor.statuses(kind).data()),
        prices((kind == solver.vectorKind() ? solver.Pvec : solver.CoPvec).data()),
        lower((rows ? solver.lhsVector() : solver.lowerVector()).data()),
        upper((rows ? solver.rhsVector() : solver.upperVector()).data()),
        objective((rows ? solver.maxRowObjectiveVector() : solver.maxObjectiveVector()).data()) {}

  bool isBasic(int i) const { return isBasicIn(representation, statuses[i]); }
  /// Asks for what the test value of entry i reads, except the two limits that its status may not need.
  void prefetch(int i) const {
    __builtin_prefetch(statuses + i);
    __builtin_prefetch(prices + i);
    __builtin_prefetch(objective + i);
  }
  double operator()(int i) const { return isBasic(i) ? 0.0 : measuredValue(i); }

  double valueFor(int i, VectorStatus status) const { return valueAt(i, status, prices[i]); }

  double valueAt(int i, VectorStatus status, double price) const {
    switch (status) {
      case DUAL_FREE:
      case DUAL_AT_BOTH: return price < lower[i] ? price - lower[i] : upper[i] - price;
      case DUAL_AT_LOWER: return upper[i] - price;
      case DUAL_AT_UPPER: return price - lower[i];
      case PRIMAL_AT_LOWER: return rows ? objective[i] - price : price - objective[i];
      case PRIMAL_AT_UPPER: return rows ? price - objective[i] : objective[i] - price;
      case PRIMAL_FREE_AT_ZERO: return -std::abs(objective[i] - price);
      default: return 0.0;
    }
  }

private:
  /// valueAt() without its jump on the status, whose values mix along a long list in no order that a predictor
  /// learns: a table gives the limit and which way round to subtract. The two operands trade places by a mask, so
  /// that the result is that of the very subtraction in valueAt(), down to the sign of a zero.
  double measuredValue(int i) const {
    const VectorStatus status = statuses[i];
    const Measure measure = measures[static_cast<int>(status) - LOWEST_STATUS];
    if (measure.sign == 0) [[unlikely]]
      return valueAt(i, status, prices[i]);
    const auto price = std::bit_cast<std::uint64_t>(prices[i]);
    const auto limit = std::bit_cast<std::uint64_t>(limits[measure.limit][i]);
    const std::uint64_t swapped = measure.sign < 0 ? ~std::uint64_t{0} : 0;
    return std::bit_cast<double>((price & ~swapped) | (limit & swapped)) -
           std::bit_cast<double>((limit & ~swapped) | (price & swapped));
  }

  Representation representation;
  bool rows;
  const VectorStatus* statuses;
  const double* prices;
  const double* lower;
  const double* upper;
  const double* objective;
  const double* limits[3] = {lower, upper, objective};
  const Measures& measures = rows ? ROW_MEASURES : COLUMN_MEASURES;
};

/// The test values of LEAVE: how far each basic value is within its bounds.
class PositionTests {
public:
  explicit PositionTests(const DvnSolver& solver)
      : values(solver.Fvec.data()), lower(solver.LBbound.data()), upper(solver.UBbound.data()) {}

  /// Both limits are read, so that the choice between them needs no branch.
  double operator()(int k) const {
    const double value = values[k];
    const double up = upper[k];
    const double low = lower[k];
    return choose(value > up, up - value, value - low);
  }

private:
  const double* values;
  const double* lower;
  const double* upper;
};

void announceSparsePricing(const DvnOut* out, const TestSide& side) {
  if (!shows(out, DvnOut::HIGH)) return;
  std::ostringstream share;
  share << std::setw(6) << std::fixed << std::setprecision(4)
        << static_cast<double>(side.infeasible.size()) / side.values.dimension();
  log(out, DvnOut::HIGH, " --- using ", side.hyper ? "hypersparse" : "sparse", " pricing, sparsity: ", share.str(),
      '\n');
}

enum class Walk { UPWARD, DOWNWARD };

/// Makes room for `count` more indices, so that a loop can append them through data() without a call.
int* roomFor(DIdxSet& list, int count) {
  if (list.capacity() - list.size() < count) list.setCapacity(std::max(list.size() + count, 2 * list.capacity()));
  return list.data();
}

/// The walk fixes the order of the list, and so the ties in pricing.
template <class Tests>
void recomputeSide(const DvnSolver& solver, const TestSide& side, const Tests testAt, double tol, Walk walk) {
  const int count = side.values.dimension();
  // A share below 0 lets the list overflow at its first violation, as one of 0 does.
  const int threshold = std::max(static_cast<int>(count * solver.sparsePricingFactor), 0);
  double* const values = side.values.data();
  ViolationMark* const marks = side.marks.data();
  if (side.changes != nullptr) side.changes->noteAll(count);
  const auto positionAt = [&](int k) { return walk == Walk::UPWARD ? k : count - 1 - k; };
  bool listing = side.denseRounds == 0;
  double sum = 0.0;
  int k = 0;

  side.infeasible.clear();
  if (listing) {
    // Which positions are violated follows no pattern that a predictor learns. So every position is written to the
    // end of the list, and only a violation moves that end on; the loop stops just after the list overflows.
    int* const listed = roomFor(side.infeasible, std::min(count, threshold + 1));
    int size = 0;
    while (k < count) {
      const int i = positionAt(k++);
      const double test = values[i] = testAt(i);
      const bool violated = test < -tol;
      sum -= onlyIf(violated, test);
      marks[i] = violated ? LISTED : NOT_LISTED;
      listed[size] = i;
      size += violated;
      if (size > threshold) [[unlikely]]
        break;
    }
    side.infeasible.setSize(size);
    if (size > threshold) {
      log(solver.messageOut, DvnOut::HIGH, " --- using dense pricing\n");
      side.denseRounds = DENSE_ROUNDS;
      side.sparse = listing = false;
    }
  }
  for (; k < count; ++k) {
    const int i = positionAt(k);
    const double test = values[i] = testAt(i);
    sum -= onlyIf(test < -tol, test);
  }
  side.violationSum = sum;
  side.violationSumValid = true;

  if (side.sparse) return;
  if (listing && !side.infeasible.empty()) {
    announceSparsePricing(solver.messageOut, side);
    side.sparse = true;
  } else {
    --side.denseRounds;  // Below 0 it never returns: a side that starts without violations is priced densely for good.
  }
}

/// Stores changed test values of one side and keeps its sum and lists in step; books them when it goes. A step may
/// move every value of a side, so the loop that stores them must not call out: with a call in it, the sum and the
/// bounds would live on the stack. Room for `most` new list entries is therefore made up front.
class Refresh {
public:
  Refresh(const TestSide& side, double tol, bool listsUpdates, int most)
      : side(side),
        values(side.values.data()),
        marks(side.marks.data()),
        changes(side.changes),
        sum(side.violationSum),
        limit(-tol),
        sparse(side.sparse),
        listUpdates(sparse && listsUpdates),
        infeasible(sparse ? roomFor(side.infeasible, most) : nullptr),
        infeasibleCount(side.infeasible.size()),
        updated(listUpdates ? roomFor(side.updated, most) : nullptr),
        updatedCount(side.updated.size()) {
    if (changes != nullptr && !changes->notesEach(most)) {
      changes->noteAll();
      changes = nullptr;
    }
  }
  Refresh(const Refresh&) = delete;
  ~Refresh() {
    if (side.violationSumValid) side.violationSum = sum;
    if (sparse) side.infeasible.setSize(infeasibleCount);
    if (listUpdates) side.updated.setSize(updatedCount);
  }

  /// Returns whether the new value is a violation.
  bool store(int i, double value) {
    const double old = values[i];
    values[i] = value;
    if (changes != nullptr) changes->note(i);
    const bool isViolation = value < limit;
    if (!sparse) {
      // Without the lists, violations are many, and which values are follows no pattern that a predictor learns. So
      // the sum takes no branch on it: adding 0 leaves it as it is.
      sum += onlyIf(old < limit, old);
      sum -= onlyIf(isViolation, value);
      return isViolation;
    }
    if (old < limit) sum += old;
    if (!isViolation) return false;
    sum -= value;
    if (marks[i] == NOT_LISTED) {
      infeasible[infeasibleCount++] = i;
      marks[i] = LISTED;
    }
    if (listUpdates) updated[updatedCount++] = i;
    return true;
  }

  void storePriceTest(int i, const PriceTests& tests) {
    if (tests.isBasic(i)) {
      values[i] = 0.0;
      if (changes != nullptr) changes->note(i);
      marks[i] = NOT_LISTED;
    } else if (!store(i, tests(i)) && sparse) {
      marks[i] = NOT_LISTED;
    }
  }

private:
  TestSide side;
  double* values;
  ViolationMark* marks;
  TestChanges* changes;
  double sum;
  double limit;
  bool sparse;
  bool listUpdates;
  int* infeasible;
  int infeasibleCount;
  int* updated;
  int updatedCount;
};

void refreshPriceTests(const TestSide& side, const PriceTests tests, SSVectorBase<double>& delta, double tol) {
  delta.buildIndex();
  side.updated.clear();
  Refresh refresh(side, tol, side.hyper, delta.size());
  const int* const moved = delta.indexData();
  if (delta.dimension() <= LARGER_THAN_CACHES) {
    for (int k = delta.size() - 1; k >= 0; --k) refresh.storePriceTest(moved[k], tests);
    return;
  }
  // The moved entries land anywhere in a vector that outgrows the caches: ask for them some entries ahead.
  for (int k = delta.size() - 1; k >= 0; --k) {
    if (k >= AHEAD) {
      tests.prefetch(moved[k - AHEAD]);
      __builtin_prefetch(side.values.data() + moved[k - AHEAD]);
    }
    refresh.storePriceTest(moved[k], tests);
  }
}

}  // namespace

double DvnSolver::vectorTestValue(int i, VectorStatus vectorStatus) const {
  return PriceTests(*this, vectorKind()).valueFor(i, vectorStatus);
}

double DvnSolver::coVectorTestValue(int i, VectorStatus vectorStatus) const {
  return PriceTests(*this, coVectorKind()).valueFor(i, vectorStatus);
}

double DvnSolver::testValueAtPrice(const DvnId& id, VectorStatus status, double price) const {
  return PriceTests(*this, id.kind()).valueAt(indexOf(id), status, price);
}

double DvnSolver::recomputeTestEntry(int i) { return theTest[i] = PriceTests(*this, vectorKind())(i); }

void DvnSolver::recomputeTest() {
  recomputeSide(*this, vectorTests(), PriceTests(*this, vectorKind()), leavetol(), Walk::UPWARD);
}

void DvnSolver::recomputeCoTest() {
  recomputeSide(*this, coVectorTests(), PriceTests(*this, coVectorKind()), leavetol(), Walk::DOWNWARD);
}

void DvnSolver::recomputeFtest() {
  vecViolationSum = 0.0;
  vecViolationSumValid = true;
  recomputeSide(*this, positionTests(), PositionTests(*this), entertol(), Walk::UPWARD);
}

void DvnSolver::recomputeTestValues() {
  if (algorithmType == LEAVE) return recomputeFtest();
  recomputeCoTest();
  recomputeTest();
}

void DvnSolver::recomputeEnterPricing() {
  recomputePvec();
  recomputeTestValues();
}

void DvnSolver::refreshChangedTests() {
  refreshPriceTests(vectorTests(), PriceTests(*this, vectorKind()), Pvec.delta(), leavetol());
}

void DvnSolver::refreshChangedCoTests() {
  refreshPriceTests(coVectorTests(), PriceTests(*this, coVectorKind()), CoPvec.delta(), leavetol());
}

void DvnSolver::refreshTestsMovedByFlips() {
  const PriceTests coTests(*this, coVectorKind());
  const PriceTests tests(*this, vectorKind());
  const std::span<const int> flipped = coSolve3Result->indices();
  {
    Refresh coRefresh(coVectorTests(), leavetol(), enterHyperPricing, static_cast<int>(flipped.size()));
    for (const int i : flipped) coRefresh.storePriceTest(i, coTests);
  }
  if (pricingMode != PRICE_ALL) return;
  int moved = 0;
  for (const int i : flipped) moved += coVectorSet().memberAt(i).size();
  Refresh refresh(vectorTests(), leavetol(), enterHyperPricing, moved);
  for (const int i : flipped) {
    for (const auto& entry : coVectorSet().memberAt(i)) refresh.storePriceTest(entry.index, tests);
  }
}

void DvnSolver::refreshChangedFtests() {
  updatedInfeasibleSet.clear();
  {
    const PositionTests tests(*this);
    Refresh refresh(positionTests(), entertol(), leaveHyperPricing, Fvec.delta().size());
    const int* const moved = Fvec.delta().indexData();
    for (int k = Fvec.delta().size() - 1; k >= 0; --k) refresh.store(moved[k], tests(moved[k]));
  }
  refreshFtestsMovedByFlips();
}

void DvnSolver::refreshFtestsMovedByFlips() {
  if (!solve3Result) return;
  const PositionTests tests(*this);
  Refresh refresh(positionTests(), entertol(), false, solve3Result->size());
  for (const int k : solve3Result->indices()) refresh.store(k, tests(k));
}

}  // namespace dorvan
