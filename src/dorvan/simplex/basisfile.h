#pragma once

// The MPS basis format. It lists how a basis differs from the one in which all rows are basic and all columns are at
// their lower bounds:
//
//     NAME  dorvan.bas
//      XU x3             C1      column x3 is basic, in place of row C1, which is at its right-hand side
//      XL x4             C2      the same with the row at its left-hand side
//      UL x5                     column x5 is at its upper bound
//      LL x6                     column x6 is at its lower bound (read, never written)
//     ENDATA

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "dorvan/lp/lp.h"
#include "dorvan/lp/varstatus.h"

namespace dorvan {

/// A basis to be written. Without statuses the file has no records.
struct BasisRecords {
  std::string_view title = "dorvan.bas";
  std::span<const VarStatus> rows = {};
  std::span<const VarStatus> cols = {};
  std::function<std::string(int)> rowName = {};
  std::function<std::string(int)> colName = {};
  bool padUpperRecords = false;  ///< pad the name in a UL record as in the others
};

/// Pairs the basic columns with the nonbasic rows in order. A basic column left without a row gets no record.
void writeBasisRecords(std::ostream& out, const BasisRecords& basis);

/// The table, or null if a basis file could not hold one of its names: then all rows, or all columns, go by their
/// default names, as in a problem written in MPS format.
const NameTable* basisNames(const NameTable* names);

/// "C" or "x" and the index, with '_' appended as long as the table holds the name for another row or column, as in a
/// written problem.
std::string basisDefaultName(char letter, int index, const NameTable* names);

/// The name that the table, if any, holds for the row's or column's id, or else "C" or "x" and the index.
std::string basisRowName(const DvnLPBase<double>& lp, int i, const NameTable* rowNames);
std::string basisColName(const DvnLPBase<double>& lp, int j, const NameTable* colNames);

}  // namespace dorvan
