#pragma once

// The facade's settings. Each is named by an enumerator, which is its key in upper case, and is described once, in the
// table of its type in settings.cpp: look there for what it means and which values it takes.

#include <array>
#include <cstddef>
#include <string_view>

namespace dorvan {

enum class BoolSetting {
  LIFTING,
  EQTRANS,
  TESTDUALINF,
  RATFAC,
  DECOMPOSITIONDUALSIMPLEX,
  COMPUTEDEGEN,
  USECOMPDUAL,
  EXPLICITVIOL,
  ACCEPTCYCLING,
  RATREC,
  POWERSCALING,
  RATFACJUMP,
  ROWBOUNDFLIPS,
  PERSISTENTSCALING,
  FULLPERTURBATION,
};

enum class IntSetting {
  OBJSENSE,
  REPRESENTATION,
  ALGORITHM,
  FACTOR_UPDATE_TYPE,
  FACTOR_UPDATE_MAX,
  ITERLIMIT,
  REFLIMIT,
  STALLREFLIMIT,
  DISPLAYFREQ,
  VERBOSITY,
  SIMPLIFIER,
  SCALER,
  STARTER,
  PRICER,
  RATIOTESTER,
  SYNCMODE,
  READMODE,
  SOLVEMODE,
  CHECKMODE,
  TIMER,
  HYPERPRICING,
  RATFAC_MINSTALLS,
  LEASTSQ_MAXROUNDS,
  SOLUTION_POLISHING,
  DECOMP_ITERLIMIT,
  DECOMP_MAXADDEDROWS,
  DECOMP_DISPLAYFREQ,
  DECOMP_VERBOSITY,
};

enum class RealSetting {
  FEASTOL,
  OPTTOL,
  EPSILON_ZERO,
  EPSILON_FACTORIZATION,
  EPSILON_UPDATE,
  EPSILON_PIVOT,
  INFTY,
  TIMELIMIT,
  OBJLIMIT_LOWER,
  OBJLIMIT_UPPER,
  FPFEASTOL,
  FPOPTTOL,
  MAXSCALEINCR,
  LIFTMINVAL,
  LIFTMAXVAL,
  SPARSITY_THRESHOLD,
  REPRESENTATION_SWITCH,
  RATREC_FREQ,
  MINRED,
  REFAC_BASIS_NNZ,
  REFAC_UPDATE_FILL,
  REFAC_MEM_FACTOR,
  LEASTSQ_ACRCY,
  OBJ_OFFSET,
};

inline constexpr int BOOL_SETTING_COUNT = static_cast<int>(BoolSetting::FULLPERTURBATION) + 1;
inline constexpr int INT_SETTING_COUNT = static_cast<int>(IntSetting::DECOMP_VERBOSITY) + 1;
inline constexpr int REAL_SETTING_COUNT = static_cast<int>(RealSetting::OBJ_OFFSET) + 1;

// The values of the int settings that offer a choice. Those of objsense, factor_update_type, verbosity, timer and
// solution_polishing are the enumerations of the components that they configure.
enum RepresentationChoice { REPR_AUTO, REPR_COLUMN, REPR_ROW };
enum AlgorithmChoice { ALGO_PRIMAL, ALGO_DUAL };
enum PresolveChoice { PRESOLVE_OFF, PRESOLVE_AUTO };
enum ScalingChoice {
  SCALING_NONE,
  SCALING_UNI_EQUILIBRIUM,
  SCALING_BI_EQUILIBRIUM,
  SCALING_GEOMETRIC,
  SCALING_ITERATED_GEOMETRIC,
  SCALING_LEAST_SQUARES
};
enum CrashChoice { CRASH_NONE, CRASH_WEIGHT, CRASH_SUM, CRASH_VECTOR };
enum PricingChoice { PRICING_AUTO, PRICING_DANTZIG, PRICING_PARMULT, PRICING_DEVEX, PRICING_QUICKSTEEP, PRICING_STEEP };
enum RatioTestChoice { RATIO_TEXTBOOK, RATIO_HARRIS, RATIO_FAST, RATIO_BOUNDFLIPPING };
enum SyncMode {
  SYNC_REAL_ONLY,  ///< only the real LP is kept; changes of the rational LP are ignored
  SYNC_AUTO,       ///< every change goes to both LPs
  SYNC_MANUAL      ///< a change goes only to the LP that it names
};
enum ReadMode { READ_FLOATING, READ_RATIONAL };
enum SolveMode {
  SOLVE_FLOATING,
  SOLVE_AUTO,  ///< exact when feastol or opttol is below 1e-9
  SOLVE_RATIONAL
};
enum CheckMode {
  CHECK_FLOATING,
  CHECK_AUTO,  ///< in the number type that the problem was read in
  CHECK_RATIONAL
};
enum HyperPricingMode { HYPER_OFF, HYPER_AUTO, HYPER_ALWAYS };

template <class Value>
struct SettingInfo {
  std::string_view key;
  Value initialValue;
  Value lowerBound;
  Value upperBound;
  std::string_view helpText;

  /// False for a NaN.
  bool admits(Value value) const { return value >= lowerBound && value <= upperBound; }
};

extern const std::array<SettingInfo<bool>, BOOL_SETTING_COUNT> BoolSettingTable;
extern const std::array<SettingInfo<int>, INT_SETTING_COUNT> IntSettingTable;
extern const std::array<SettingInfo<double>, REAL_SETTING_COUNT> RealSettingTable;

inline const SettingInfo<bool>& infoOn(BoolSetting s) { return BoolSettingTable[static_cast<std::size_t>(s)]; }
inline const SettingInfo<int>& infoOn(IntSetting s) { return IntSettingTable[static_cast<std::size_t>(s)]; }
inline const SettingInfo<double>& infoOn(RealSetting s) { return RealSettingTable[static_cast<std::size_t>(s)]; }

/// Calls `visit` with every bool, then every int, then every real setting, each in the order of its table.
template <class Visitor>
void forEachSetting(Visitor visit) {
  for (int i = 0; i < BOOL_SETTING_COUNT; ++i) visit(static_cast<BoolSetting>(i));
  for (int i = 0; i < INT_SETTING_COUNT; ++i) visit(static_cast<IntSetting>(i));
  for (int i = 0; i < REAL_SETTING_COUNT; ++i) visit(static_cast<RealSetting>(i));
}

/// A value for every setting; a new record holds the initial ones. The random seed is not among them.
struct SettingValues {
  SettingValues();

  SettingValues& assign(const SettingValues& other) { return *this = other; }
  bool operator==(const SettingValues&) const = default;

  bool& operator[](BoolSetting s) { return boolValues[static_cast<std::size_t>(s)]; }
  int& operator[](IntSetting s) { return intValues[static_cast<std::size_t>(s)]; }
  double& operator[](RealSetting s) { return realValues[static_cast<std::size_t>(s)]; }
  bool operator[](BoolSetting s) const { return boolValues[static_cast<std::size_t>(s)]; }
  int operator[](IntSetting s) const { return intValues[static_cast<std::size_t>(s)]; }
  double operator[](RealSetting s) const { return realValues[static_cast<std::size_t>(s)]; }

  std::array<bool, BOOL_SETTING_COUNT> boolValues{};
  std::array<int, INT_SETTING_COUNT> intValues{};
  std::array<double, REAL_SETTING_COUNT> realValues{};
};

}  // namespace dorvan
