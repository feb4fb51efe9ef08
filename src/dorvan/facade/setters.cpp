// Changing settings. A setting that has no effect here is read where it is used.

#include "dorvan/facade/components.h"
#include "dorvan/facade/dorvan.h"

namespace dorvan {
namespace {

template <class Setting>
bool isKnown(Setting setting, int count) {
  // One comparison covers both ends: a negative number becomes a huge unsigned one, so -1 fails
  // just like a number equal to `count`.
  return static_cast<unsigned>(setting) < static_cast<unsigned>(count);
}

// These overloads let the generic lambdas below call the setter that fits the type of the setting.
bool set(Dorvan& facade, BoolSetting s, bool value, bool init) { return facade.setBoolSetting(s, value, init); }
bool set(Dorvan& facade, IntSetting s, int value, bool init) { return facade.setIntSetting(s, value, init); }
bool set(Dorvan& facade, RealSetting s, double value, bool init) { return facade.setRealSetting(s, value, init); }

}  // namespace

unsigned Dorvan::randomSeed() const { return mainSolver.random.getSeed(); }

void Dorvan::setRandomSeed(unsigned seed) { mainSolver.random.reseed(seed); }

bool Dorvan::setBoolSetting(BoolSetting setting, bool value, bool init) {
  if (!isKnown(setting, BOOL_SETTING_COUNT)) return false;
  // An unchanged value is not applied again unless `init` is set, which forces the solver parts to
  // be brought in line with the stored value.
  if (!init && value == settings[setting]) return true;
  if (setting == BoolSetting::ROWBOUNDFLIPS) components->boundFlipTester.flipRowBounds = value;
  if (setting == BoolSetting::FULLPERTURBATION) mainSolver.fullPerturbation = value;
  settings[setting] = value;
  return true;
}

bool Dorvan::setIntSetting(IntSetting setting, int value, bool init) {
  if (!isKnown(setting, INT_SETTING_COUNT)) return false;
  if (!init && value == settings[setting]) return true;
  // The range of the sense runs from -1 to 1, so the 0 in the middle has to be refused separately.
  // The test precedes any change, and a refused value leaves everything as it was.
  if (!infoOn(setting).admits(value) || (setting == IntSetting::OBJSENSE && value == 0)) return false;
  // Applied before it is stored, so code reached from here still finds the old value in
  // `settings`.
  applyIntSetting(setting, value);
  settings[setting] = value;
  return true;
}

bool Dorvan::setRealSetting(RealSetting setting, double value, bool init) {
  if (!isKnown(setting, REAL_SETTING_COUNT)) return false;
  if (!init && value == settings[setting]) return true;
  if (!infoOn(setting).admits(value)) return false;
  applyRealSetting(setting, value);
  settings[setting] = value;
  return true;
}

void Dorvan::applyIntSetting(IntSetting setting, int value) {
  using enum IntSetting;
  switch (setting) {
    case OBJSENSE:
      // Both LPs get the new sense so that they stay the same problem. The stored solutions belong
      // to the old sense and are dropped.
      realProblem().setSense(static_cast<ObjSense>(value));
      if (rationalProblem) rationalProblem->setSense(static_cast<ObjSense>(value));
      invalidateSolutions();
      break;
    case FACTOR_UPDATE_TYPE: realFactor.setUpdateKind(static_cast<UpdateKind>(value)); break;
    case FACTOR_UPDATE_MAX: mainSolver.maxUpdates = value; break;
    case DISPLAYFREQ: mainSolver.displayFreq = value; break;
    case VERBOSITY: messages.setLevel(static_cast<DvnOut::Level>(value)); break;
    case SIMPLIFIER: activeSimplifier = components->simplifier(value); break;
    case SCALER: activeScaler = components->scaler(value); break;
    case STARTER: activeStarter = components->starter(value); break;
    case PRICER: mainSolver.attachPricer(components->pricer(value)); break;
    case RATIOTESTER: mainSolver.attachRatioTester(components->ratioTester(value)); break;
    case SYNCMODE: applySyncMode(value); break;
    case TIMER: mainSolver.setTimerKind(static_cast<Timer::Kind>(value)); break;
    case LEASTSQ_MAXROUNDS:
      // Reaches only the scaler active at this moment; without one the number is merely stored.
      if (activeScaler != nullptr) activeScaler->setIntSetting(value);
      break;
    case SOLUTION_POLISHING: mainSolver.polishingMode = static_cast<PolishingMode>(value); break;
    default: break;
  }
}

// Storing only the real LP discards the rational one, manual mode creates one without copying
// here, and automatic mode copies the real LP. That copy is skipped if a rational LP exists and
// the mode was not real-only.
void Dorvan::applySyncMode(int mode) {
  if (mode == SYNC_REAL_ONLY)
    destroyRationalProblem();
  else if (mode == SYNC_MANUAL)
    createRationalProblem();
  else if (syncMode() == SYNC_REAL_ONLY || !rationalProblem)
    copyRealIntoRational(true);
}

void Dorvan::applyRealSetting(RealSetting setting, double value) {
  using enum RealSetting;
  switch (setting) {
    case FEASTOL: exactFeastol = value; break;
    case OPTTOL: exactOpttol = value; break;
    case EPSILON_ZERO: ThreadTolerances::setZeroEps(value); break;
    case EPSILON_FACTORIZATION: ThreadTolerances::setFactorEps(value); break;
    case EPSILON_UPDATE: ThreadTolerances::setUpdateEps(value); break;
    case EPSILON_PIVOT: ThreadTolerances::setPivotEps(value); break;
    case INFTY:
      // The exact infinities serve the rational side. Which bounds count as infinite depends on
      // this threshold, so the bound kinds of an existing rational LP are recomputed after the
      // change.
      exactInfinity = value;
      exactNegInfinity = -value;
      if (rationalProblem) recomputeBoundKinds();
      break;
    case MAXSCALEINCR: exactMaxScaleIncr = value; break;
    case LEASTSQ_ACRCY:
      if (activeScaler != nullptr) activeScaler->setRealSetting(value);
      break;
    case OBJ_OFFSET:
      realProblem().setObjOffset(value);
      if (rationalProblem) rationalProblem->setObjOffset(value);
      break;
    default: break;
  }
}

bool Dorvan::applySettings(const SettingValues& values, bool init) {
  // The values are stored before the loop, so without `init` a setter finds its value already
  // present and returns at once. With `init` each value is checked and passed on.
  settings.assign(values);
  bool accepted = true;
  // `&=` does not short-circuit: one refused value makes the result false, but the remaining
  // settings are still handled.
  forEachSetting([&](auto setting) { accepted &= set(*this, setting, settings[setting], init); });
  // Even without `init`: in these modes every change counts on a rational LP.
  if (syncMode() != SYNC_REAL_ONLY && !rationalProblem) applySyncMode(syncMode());
  return accepted;
}

void Dorvan::restoreInitialSettings(bool init) {
  // Goes through the setters, so side effects happen too: returning the sync mode to its initial 0
  // destroys the rational LP.
  forEachSetting([&](auto setting) { set(*this, setting, infoOn(setting).initialValue, init); });
}

}  // namespace dorvan
