#pragma once

// What the two problem readers are held to.

#include "dorvan/support/exceptions.h"
#include "tests/fuzz/fuzzer.h"
#include "tests/lp/format/problemtext.h"

namespace dorvan::test {

enum class Format { MPS, LP };

/// Whether a line is too long for the reader of this format, as a very long name or fraction can make it.
inline bool hasOverlongLine(const std::string& text, Format format) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > (format == Format::MPS ? 255 : 8191)) return true;
  }
  return false;
}

template <class R>
bool hasCrossedSides(const DvnLPBase<R>& lp) {
  for (int i = 0; i < lp.rowCount(); ++i) {
    if (lp.lhsAt(i) > lp.rhsAt(i)) return true;
  }
  return false;
}

/// The problem, written in this format, reads back with all its columns. The LP format may split rows.
template <class R>
AssertionResult readsBack(const NamedLp<R>& problem, Format format) {
  const DvnLPBase<R>& lp = problem.lp;
  if (format == Format::MPS && hasCrossedSides(lp)) return AssertionSuccess();
  const std::string text = format == Format::MPS ? problem.asMps() : problem.asLp();
  if (hasOverlongLine(text, format)) return AssertionSuccess();

  const NamedLp<R> copy(text);
  const auto kept = [format](int before, int after) {
    return format == Format::MPS ? after == before : after >= before;
  };
  return AssertionResult(copy.ok && copy.lp.colCount() == lp.colCount() && kept(lp.rowCount(), copy.lp.rowCount()) &&
                         kept(lp.nonzeroCount(), copy.lp.nonzeroCount()))
         << problem.summary() << "\nwas written as\n"
         << text << "and read back as\n"
         << copy.summary();
}

template <class R>
AssertionResult checkProblemAs(const std::string& input, Format format) {
  NamedLp<R> problem;
  problem.read(input, format == Format::MPS ? &DvnLPBase<R>::readMPSFormat : &DvnLPBase<R>::readLPFormat);
  AssertionResult result = isRefusedOrSound(problem);
  if (result && problem.ok) result = readsBack(problem, Format::MPS);
  if (result && problem.ok) result = readsBack(problem, Format::LP);
  return result;
}

inline AssertionResult checkProblem(const std::string& input, Format format) {
  const AssertionResult real = checkProblemAs<double>(input, format);
  return real ? checkProblemAs<Rational>(input, format) : real;
}

}  // namespace dorvan::test
