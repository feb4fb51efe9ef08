// Problem, basis and state files. The formats themselves belong to the LP and to the solver.

#include "dorvan/facade/dorvan.h"
#include "dorvan/simplex/basisfile.h"
#include "dorvan/support/nametable.h"
#include "dorvan/support/outputfile.h"

namespace dorvan {
namespace {

// A table may be missing or shorter than the LP: with 3 names, index 3 already gets a default name
// made from the letter.
std::string nameAt(const NameTable* names, int k, char genericLetter) {
  return names != nullptr && k < names->size() ? names->nameAt(k) : basisDefaultName(genericLetter, k, names);
}

}  // namespace

bool Dorvan::readProblemFile(const char* fileName, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  runStats.resetAll();
  // Basis and solutions go before the read, so a failed read does not leave results of the
  // previous problem behind.
  dropBasis();
  invalidateSolutions();
  // Only the pointers are kept, even if the read fails, so the tables must live as long as the
  // facade may look names up in them.
  rowNameSet = rowNames;
  colNameSet = colNames;
  return settings[IntSetting::READMODE] == READ_RATIONAL ? readRationalProblem(fileName, rowNames, colNames, intVars)
                                                         : readRealProblem(fileName, rowNames, colNames, intVars);
}

template <class R>
bool Dorvan::readInto(DvnLPBase<R>& lp, const char* fileName, NameTable* rowNames, NameTable* colNames,
                      DIdxSet* intVars) {
  const ScopedTimer timing(*runStats.readTimer);
  if (!lp.readFromFile(fileName, rowNames, colNames, intVars)) return false;
  // The sense in the file overrides the setting, whereas the offset goes the other way, from the
  // setting into the LP.
  setIntSetting(IntSetting::OBJSENSE, lp.sense());
  lp.setObjOffset(settings[RealSetting::OBJ_OFFSET]);
  return true;
}

bool Dorvan::readRealProblem(const char* fileName, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  emptyRealProblem();
  if (!readInto(realProblem(), fileName, rowNames, colNames, intVars)) {
    // A failed read may have filled part of the LP, so it is emptied again, in automatic mode
    // together with the rational one.
    emptyRealProblem();
    return false;
  }
  // In manual mode the rational LP stays as it is until refreshRationalFromReal is called.
  if (syncMode() == SYNC_AUTO) copyRealIntoRational(true);
  return true;
}

bool Dorvan::readRationalProblem(const char* fileName, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  clearRationalProblem();
  const bool sound = readInto(*rationalProblem, fileName, rowNames, colNames, intVars);
  if (sound) {
    recomputeBoundKinds();
    // This includes the mode with a real LP only. There the rational LP serves just to read the
    // file exactly and is destroyed below, so the copy has to be made first.
    if (syncMode() != SYNC_MANUAL) copyRationalIntoReal(true);
  } else {
    emptyRationalProblem();
  }
  if (syncMode() == SYNC_REAL_ONLY) destroyRationalProblem();
  return sound;
}

bool Dorvan::writeRealProblemFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames,
                                  const DIdxSet* intVars, bool unscale) const {
  // Filled only if the LP is scaled; otherwise unscaledRealProblem returns the LP itself and
  // nothing is copied. It must outlive the reference that it backs.
  DvnLPBase<double> scratch;
  return (unscale ? unscaledRealProblem(scratch) : realProblem()).writeToFile(fileName, rowNames, colNames, intVars);
}

bool Dorvan::writeRationalProblemFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames,
                                      const DIdxSet* intVars) const {
  // The mode is tested first because with a real LP only there is no rational LP to dereference,
  // and the result is then false.
  return syncMode() != SYNC_REAL_ONLY && rationalProblem->writeToFile(fileName, rowNames, colNames, intVars);
}

bool Dorvan::writeDualOfRealProblem(const char* fileName, const NameTable*, const NameTable*, const DIdxSet*) const {
  DvnLPBase<double> scratch;
  DvnLPBase<double> dual;
  dual.messageOut = realProblem().messageOut;
  unscaledRealProblem(scratch).buildDualProblem(dual);
  return dual.writeToFile(fileName);
}

bool Dorvan::loadBasisFromFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames) {
  dropBasis();
  const ScopedTimer timing(*runStats.readTimer);
  ensureRealProblemLoaded();
  // The basis now lives in the solver, and the stored status arrays are not filled here.
  // holdRealProblemApart exports it before the solver gives up this LP.
  basisStored = mainSolver.loadBasisFromFile(fileName, rowNames, colNames);
  // Whatever a failed load left in the solver is thrown away, so that solver and flag agree that
  // there is no basis.
  if (!basisStored) mainSolver.discardBasis();
  return basisStored;
}

bool Dorvan::saveBasisToFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames,
                             bool lpFormat) const {
  // While the LP is held apart, the solver may contain a presolved or scaled one, whose basis
  // would not fit the file. The records below are therefore built from the stored statuses.
  if (realProblemLoaded()) return mainSolver.saveBasisToFile(fileName, rowNames, colNames, lpFormat);

  BasisRecords records{.title = fileName,
                       .rowName = [rowNames = basisNames(rowNames)](int i) { return nameAt(rowNames, i, 'C'); },
                       .colName = [colNames = basisNames(colNames)](int j) { return nameAt(colNames, j, 'x'); },
                       .padUpperRecords = true};
  Array<VarStatus> rows;
  if (basisStored) {
    // A copy, since the loop below alters statuses for the file while the stored basis must stay
    // as it is. A row with only an upper side that rests there, for example, is written as
    // ON_LOWER.
    rows = storedRowStatus;
    // In the LP format's variant only a ranged row is said to be at its upper side.
    for (int i = 0; lpFormat && i < realRowCount(); ++i)
      if (rows[i] == VarStatus::ON_UPPER && realRowKindAt(i) != RANGED) rows[i] = VarStatus::ON_LOWER;
    records.rows = rows;
    records.cols = storedColStatus;
  }
  return writeOutputFile(fileName, [&](std::ostream& out) { writeBasisRecords(out, records); });
}

template <class R>
void Dorvan::writeState(const DvnLPBase<R>* lp, const std::string& baseName, const NameTable* rowNames,
                        const NameTable* colNames, bool lpFormat) const {
  // The files share the base name: "run" gives run.set, run.mps or run.lp, and run.bas. Failures
  // to write the problem or the basis are not reported to the caller.
  writeSettingsFile((baseName + ".set").c_str());
  if (lp != nullptr) lp->writeToFile((baseName + (lpFormat ? ".lp" : ".mps")).c_str(), rowNames, colNames);
  saveBasisToFile((baseName + ".bas").c_str(), rowNames, colNames, lpFormat);
}

void Dorvan::writeStateReal(const char* baseName, const NameTable* rowNames, const NameTable* colNames,
                            bool lpFormat) const {
  DvnLPBase<double> scratch;
  writeState(&unscaledRealProblem(scratch), baseName, rowNames, colNames, lpFormat);
}

void Dorvan::writeStateRational(const char* baseName, const NameTable* rowNames, const NameTable* colNames,
                                bool lpFormat) const {
  // With a real LP only, the null pointer makes writeState skip the problem file, so just the
  // settings and the basis are written.
  writeState(syncMode() == SYNC_REAL_ONLY ? nullptr : rationalProblem.get(), baseName, rowNames, colNames, lpFormat);
}

}  // namespace dorvan
