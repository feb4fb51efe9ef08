/*
 * Holds the tables that define the settings of the solver: one each for switches, integers and
 * real numbers, giving every setting its name, initial value, bounds and help text. A new
 * SettingValues takes its values from these initial values, and the facade's setters consult the
 * same information before they accept an integer or a real number. The tables are constant
 * expressions, so they are ready before any dynamic initialization runs and a SettingValues may be
 * built at that stage. Nothing here acts on a setting; that happens in the setters or where a
 * value is used.
 */
#include "dorvan/facade/settings.h"

#include <climits>

#include "dorvan/support/tolerances.h"

namespace dorvan {

// Each entry: key, initial value, lower bound, upper bound, help text.

constexpr std::array<SettingInfo<bool>, BOOL_SETTING_COUNT> BoolSettingTable{{
    {"lifting", false, false, true, "should lifting be used to reduce range of nonzero matrix coefficients?"},
    {"eqtrans", false, false, true, "should LP be transformed to equality form before a rational solve?"},
    {"testdualinf", false, false, true,
     "should dual infeasibility be tested in order to try to return a dual solution even if primal infeasible?"},
    {"ratfac", true, false, true, "should a rational factorization be performed after iterative refinement?"},
    {"decompositiondualsimplex", false, false, true,
     "should the decomposition based dual simplex be used to solve the LP?"},
    {"computedegen", false, false, true, "should the degeneracy be computed for each basis?"},
    {"usecompdual", false, false, true,
     "should the dual of the complementary problem be used in the decomposition simplex?"},
    {"explicitviol", false, false, true,
     "Should be violations of the original problem be explicitly computed in the decomposition simplex?"},
    {"acceptcycling", false, false, true, "should cycling solutions be accepted during iterative refinement?"},
    {"ratrec", true, false, true, "apply rational reconstruction after each iterative refinement?"},
    {"powerscaling", true, false, true, "round scaling factors for iterative refinement to powers of two?"},
    {"ratfacjump", false, false, true, "continue iterative refinement with exact basic solution if not optimal?"},
    {"rowboundflips", false, false, true, "use bound flipping also for row representation?"},
    {"persistentscaling", true, false, true, "should persistent scaling be used?"},
    {"fullperturbation", false, false, true, "should perturbation be applied to the entire problem?"},
}};

// The array size comes from INT_SETTING_COUNT: an entry too many does not compile, but one too few
// leaves a value-initialized entry at the end without an error. Initial values are handed back to
// the setters by restoreInitialSettings, so each has to lie within its own bounds, and several sit
// right on one: iterlimit starts at its lower bound -1, which means no limit. Bounds describe one
// unbroken range and cannot leave out a value inside it; that is why setIntSetting itself refuses
// 0 for objsense. Where the help text lists numbered choices, the setters cast the number to an
// enum or use it to pick a component, so the numbering must agree with those.
constexpr std::array<SettingInfo<int>, INT_SETTING_COUNT> IntSettingTable{{
    {"objsense", 1, -1, 1, "objective sense (-1 - minimize, +1 - maximize)"},
    {"representation", 0, 0, 2,
     "type of computational form (0 - auto, 1 - column representation, 2 - row representation)"},
    {"algorithm", 1, 0, 1, "type of algorithm (0 - primal, 1 - dual)"},
    {"factor_update_type", 1, 0, 1, "type of LU update (0 - eta update, 1 - Forrest-Tomlin update)"},
    {"factor_update_max", 200, 0, INT_MAX, "maximum number of LU updates without fresh factorization"},
    {"iterlimit", -1, -1, INT_MAX, "iteration limit (-1 - no limit)"},
    {"reflimit", -1, -1, INT_MAX, "refinement limit (-1 - no limit)"},
    {"stallreflimit", -1, -1, INT_MAX, "stalling refinement limit (-1 - no limit)"},
    {"displayfreq", 200, 1, INT_MAX, "display frequency"},
    {"verbosity", 3, 0, 5, "verbosity level (0 - error, 1 - warning, 2 - debug, 3 - normal, 4 - high, 5 - full)"},
    {"simplifier", 1, 0, 1, "simplifier (0 - off, 1 - auto)"},
    {"scaler", 2, 0, 5,
     "scaling (0 - off, 1 - uni-equilibrium, 2 - bi-equilibrium, 3 - geometric, 4 - iterated geometric, 5 - least "
     "squares)"},
    {"starter", 0, 0, 3,
     "crash basis generated when starting from scratch (0 - none, 1 - weight, 2 - sum, 3 - vector)"},
    {"pricer", 0, 0, 5, "pricing method (0 - auto, 1 - dantzig, 2 - parmult, 3 - devex, 4 - quicksteep, 5 - steep)"},
    {"ratiotester", 3, 0, 3, "method for ratio test (0 - textbook, 1 - harris, 2 - fast, 3 - boundflipping)"},
    {"syncmode", 0, 0, 2, "mode for synchronizing real and rational LP (0 - store only real LP, 1 - auto, 2 - manual)"},
    {"readmode", 0, 0, 1, "mode for reading LP files (0 - floating-point, 1 - rational)"},
    {"solvemode", 1, 0, 2,
     "mode for iterative refinement strategy (0 - floating-point solve, 1 - auto, 2 - exact rational solve)"},
    {"checkmode", 1, 0, 2,
     "mode for a posteriori feasibility checks (0 - floating-point check, 1 - auto, 2 - exact rational check)"},
    {"timer", 1, 0, 2, "type of timer (1 - cputime, aka. usertime, 2 - wallclock time, 0 - no timing)"},
    {"hyperpricing", 1, 0, 2, "mode for hyper sparse pricing (0 - off, 1 - auto, 2 - always)"},
    {"ratfac_minstalls", 2, 0, INT_MAX,
     "minimum number of stalling refinements since last pivot to trigger rational factorization"},
    {"leastsq_maxrounds", 50, 0, INT_MAX, "maximum number of conjugate gradient iterations in least square scaling"},
    {"solution_polishing", 0, 0, 2, "mode for solution polishing (0 - off, 1 - max basic slack, 2 - min basic slack)"},
    {"decomp_iterlimit", 100, 1, INT_MAX,
     "the number of iterations before the decomposition simplex initialisation solve is terminated"},
    {"decomp_maxaddedrows", 500, 1, INT_MAX,
     "maximum number of rows that are added to the reduced problem when using the decomposition based simplex"},
    {"decomp_displayfreq", 50, 1, INT_MAX,
     "the frequency that the decomposition based simplex status output is displayed."},
    {"decomp_verbosity", 0, 0, 5,
     "the verbosity of decomposition based simplex (0 - error, 1 - warning, 2 - debug, 3 - normal, 4 - high, 5 - "
     "full)."},
}};

// Several settings use `infinity` as a bound or as the initial value to say that there is no
// limit. What counts as unlimited is decided by comparison with the infty setting, for example in
// limitRationalFactorTime: a timelimit of 3600 is below infty and takes effect, while the initial
// value is not below it and sets no limit. If infty is lowered to 1e10, a time limit of 1e11
// counts as none as well. Tolerances have 0 as their lower bound, except fpfeastol and fpopttol,
// which stop at 1e-12. The integers written here, such as 1024, are constants that convert to
// double exactly, so the braces accept them without a narrowing error.
constexpr std::array<SettingInfo<double>, REAL_SETTING_COUNT> RealSettingTable{{
    {"feastol", 1e-6, 0, 1, "primal feasibility tolerance"},
    {"opttol", 1e-6, 0, 1, "dual feasibility tolerance"},
    {"epsilon_zero", 1e-16, 0, 1, "general zero tolerance"},
    {"epsilon_factorization", 1e-20, 0, 1, "zero tolerance used in factorization"},
    {"epsilon_update", 1e-16, 0, 1, "zero tolerance used in update of the factorization"},
    {"epsilon_pivot", 1e-10, 0, 1, "pivot zero tolerance used in factorization"},
    {"infty", infinity, 1e10, infinity, "infinity threshold"},
    {"timelimit", infinity, 0, infinity, "time limit in seconds"},
    {"objlimit_lower", -infinity, -infinity, infinity, "lower limit on objective value"},
    {"objlimit_upper", infinity, -infinity, infinity, "upper limit on objective value"},
    {"fpfeastol", 1e-9, 1e-12, 1,
     "working tolerance for feasibility in floating-point solver during iterative refinement"},
    {"fpopttol", 1e-9, 1e-12, 1,
     "working tolerance for optimality in floating-point solver during iterative refinement"},
    {"maxscaleincr", 1e25, 1, infinity, "maximum increase of scaling factors between refinements"},
    {"liftminval", 0.000976562, 0, 0.1,
     "lower threshold in lifting (nonzero matrix coefficients with smaller absolute value will be reformulated)"},
    {"liftmaxval", 1024, 10, infinity,
     "upper threshold in lifting (nonzero matrix coefficients with larger absolute value will be reformulated)"},
    {"sparsity_threshold", 0.6, 0, 1,
     "sparse pricing threshold (#violations < dimension * SPARSITY_THRESHOLD activates sparse pricing)"},
    {"representation_switch", 1.2, 0, infinity,
     "threshold on number of rows vs. number of columns for switching from column to row representations in auto mode"},
    {"ratrec_freq", 1.2, 1, infinity, "geometric frequency at which to apply rational reconstruction"},
    {"minred", 1e-4, 0, 1, "minimal reduction (sum of removed rows/cols) to continue simplification"},
    {"refac_basis_nnz", 10, 1, 100,
     "refactor threshold for nonzeros in last factorized basis matrix compared to updated basis matrix"},
    {"refac_update_fill", 5, 1, 100,
     "refactor threshold for fill-in in current factor update compared to fill-in in last factorization"},
    {"refac_mem_factor", 1.5, 1, 10,
     "refactor threshold for memory growth in factorization since last refactorization"},
    {"leastsq_acrcy", 1000, 1, infinity,
     "accuracy of conjugate gradient method in least squares scaling (higher value leads to more iterations)"},
    {"obj_offset", 0, -infinity, infinity, "objective offset to be used"},
}};

// Starts with the initial value of every setting that forEachSetting visits, so a fresh object is
// complete and can be changed in a few places and then given to applySettings. Building one
// changes no solver state.
SettingValues::SettingValues() {
  // The generic lambda is instantiated once for each kind of setting, and the type of `setting`
  // selects both the matching table entry and the matching storage. One body thus serves bool, int
  // and double, and a new entry in a table needs no further line here.
  forEachSetting([this](auto setting) { (*this)[setting] = infoOn(setting).initialValue; });
}

}  // namespace dorvan
