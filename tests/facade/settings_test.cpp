/*
 * Checks how settings are accepted, refused, applied, printed and stored. Values reach a
 * TestFacade through typed setters, through assignment text such as "int:pricer=1", or through a
 * settings file, and the tests read them back from currentSettings, from the names of the selected
 * components or from the printed output. courseOfSolve serves to show that a setting has an
 * effect: it reduces a solve to text without clock times, so that two runs can be compared. Since
 * takeOutput hands over what was printed since its last call, the order of actions and checks
 * matters.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "tests/facade/problems.h"
#include "tests/support/tempfile.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

TEST(Settings, RefusedValuesChangeNothing) {
  TestFacade facade;
  EXPECT_FALSE(facade.setIntSetting(IntSetting::OBJSENSE, 0));
  // The value 6 is one above 5, the highest verbosity.
  EXPECT_FALSE(facade.setIntSetting(IntSetting::VERBOSITY, 6));
  // The count itself is one past the last valid index, so the setter must check the index before
  // using it.
  EXPECT_FALSE(facade.setIntSetting(static_cast<IntSetting>(INT_SETTING_COUNT), 1));
  // The infinity threshold has the range [1e10, 1e100], and 1e9 lies just below it.
  EXPECT_FALSE(facade.setRealSetting(RealSetting::INFTY, 1e9));
  // Comparisons with NaN are false, so a check that looks only for values outside the range would
  // let it pass.
  EXPECT_FALSE(facade.setRealSetting(RealSetting::FEASTOL, std::nan("")));
  EXPECT_EQ(facade.currentSettings(), SettingValues());
  EXPECT_TRUE(facade.applySettings(SettingValues()));
  // Neither the refusals nor the accepted defaults print anything.
  EXPECT_EQ(facade.takeOutput(), "");
}

TEST(Settings, ChoicesSelectTheirComponents) {
  struct Case {
    IntSetting setting;
    const char* (Dorvan::*name)() const;
    // The position in the list is the value of the setting, so entry 0 is the name expected for
    // choice 0.
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {IntSetting::SIMPLIFIER, &Dorvan::simplifierName, {"none", "MainSM"}},
      {IntSetting::SCALER,
       &Dorvan::scalerName,
       {"none", "uni-Equilibrium", "bi-Equilibrium", "Geometric", "Geometric", "Least squares"}},
      {IntSetting::STARTER, &Dorvan::starterName, {"none", "Weight", "Sum", "Vector"}},
      {IntSetting::PRICER, &Dorvan::pricerName, {"Auto", "Dantzig", "ParMult", "Devex", "Steep", "SteepEx"}},
      {IntSetting::RATIOTESTER, &Dorvan::ratiotesterName, {"Default", "Harris", "Fast", "Bound Flipping"}}};
  TestFacade facade;
  for (const Case& c : cases) {
    for (int choice = 0; choice < std::ssize(c.names); ++choice) {
      ASSERT_TRUE(facade.setIntSetting(c.setting, choice));
      EXPECT_EQ((facade.*c.name)(), c.names[choice]);
    }
    // Restoring has to replace the component of the last choice as well as the stored number. For
    // the starter, "Vector" must give way to the name at the setting's initial value.
    facade.restoreInitialSettings(false);
    EXPECT_EQ((facade.*c.name)(), c.names[infoOn(c.setting).initialValue]);
  }
}

/// All that a solve tells at the highest verbosity, less the times.
std::string courseOfSolve(const DvnLPBase<double>& lp, const std::string& settings) {
  TestFacade facade(lp, "int:verbosity=5 int:timer=0 " + settings);
  facade.solveProblem();
  std::stringstream report;
  // Printed output and run statistics go into one stream, which the two loops below read one after
  // the other.
  report << facade.takeOutput();
  facade.writeRunStatistics(report);
  std::string course;
  // Up to the line "Total time", lines that mention time are dropped and the others kept. The loop
  // consumes that line without keeping it, since the condition fails after it has been read.
  for (std::string line; std::getline(report, line) && !line.starts_with("Total time");)
    if (line.find("time") == std::string::npos) course += line + '\n';
  // What follows the total is mostly timing, so here the rule is reversed and only lines with the
  // two listed beginnings are kept.
  for (std::string line; std::getline(report, line);)
    if (line.starts_with("LU ") || line.starts_with("  Average")) course += line + '\n';
  return course;
}

TEST(Settings, ThoseOfTheSimplexMethodChangeTheCourseOfASolve) {
  const DvnLPBase<double> lp = inOtherUnits(randomLp(3, LpKind::DEGENERATE, {50, 60, 0.2}), 3);
  // Each pair is a context and the setting under test. The context is present in both runs, so a
  // difference comes from the setting alone. The least squares options, for example, need scaler
  // 5, the least squares scaler, to have any influence.
  const std::pair<std::string, std::string> contextAndSetting[] = {{"", "bool:computedegen=true"},
                                                                   {"", "int:representation=2"},
                                                                   {"", "real:representation_switch=0.1"},
                                                                   {"", "int:algorithm=0"},
                                                                   {"", "int:factor_update_type=0"},
                                                                   {"", "int:factor_update_max=5"},
                                                                   {"", "int:displayfreq=3"},
                                                                   {"", "real:refac_basis_nnz=1"},
                                                                   {"", "real:refac_update_fill=1"},
                                                                   {"", "real:sparsity_threshold=0"},
                                                                   {"int:representation=2", "bool:rowboundflips=true"},
                                                                   {"int:scaler=5", "int:leastsq_maxrounds=1"},
                                                                   {"int:scaler=5", "real:leastsq_acrcy=1"}};
  for (const auto& [context, setting] : contextAndSetting)
    EXPECT_TRUE(courseOfSolve(lp, context + ' ' + setting) != courseOfSolve(lp, context)) << setting;
  // Two runs with equal settings must give equal text. Otherwise the differences found above could
  // be chance and would prove nothing.
  EXPECT_EQ(courseOfSolve(lp, ""), courseOfSolve(lp, "")) << "the comparison must not see the clock";
}

TEST(Settings, TheEpsilonsBelongToTheThread) {
  // The tolerances are read through static functions without a facade, which shows that they live
  // outside it.
  const auto epsilons = [] {
    using T = ThreadTolerances;
    return std::vector{T::zeroEps(), T::factorEps(), T::updateEps(), T::pivotEps()};
  };
  // The initial values are taken before the facade exists, because its constructor changes them.
  const std::vector<double> initial = epsilons();
  TestFacade facade("real:epsilon_zero=.1 real:epsilon_factorization=.2 real:epsilon_update=.3 real:epsilon_pivot=.4");
  EXPECT_THAT(epsilons(), testing::ElementsAre(0.1, 0.2, 0.3, 0.4));
  facade.restoreInitialSettings();
  EXPECT_EQ(epsilons(), initial);
}

TEST(Settings, ThePresentValueIsAppliedAgainOnlyOnRequest) {
  TestFacade facade(smallLp());
  facade.solveProblem();
  // smallLp already maximizes, so this sets the value that is present. With false as the last
  // argument nothing happens and the solution stays; with true the value is applied again, which
  // drops the solution but keeps the basis.
  facade.setIntSetting(IntSetting::OBJSENSE, SENSE_MAX, false);
  EXPECT_TRUE(facade.primalAvailable());
  facade.setIntSetting(IntSetting::OBJSENSE, SENSE_MAX, true);
  EXPECT_FALSE(facade.primalAvailable());
  EXPECT_TRUE(facade.basisAvailable());
}

TEST(Settings, ARecordThatAsksForARationalLpGetsOne) {
  SettingValues values;
  values[IntSetting::SYNCMODE] = SYNC_AUTO;
  // The rational LP has to come into being whether or not the record is applied with init.
  for (const bool init : {true, false}) {
    TestFacade facade(smallLp());
    EXPECT_TRUE(facade.applySettings(values, init));
    // The side of row 1 goes from 6 to 7 in the real LP. The two problems agree afterwards only if
    // the rational one exists and follows the change.
    facade.setRealRhsAt(1, 7);
    EXPECT_TRUE(facade.checkLpAgreement());
  }
}

TEST(SettingText, AcceptedFormsSetTheirValue) {
  // Each text is paired with the listing of changed settings it should produce. A listing leaves
  // out defaults, so the values differ from them: lifting is false by default and is set to true.
  // Text without an assignment gives an empty listing. The hexadecimal 0x1p-20 is 2^-20, printed
  // with six digits as 9.53674e-07. The subnormal 1e-310 is still a nonzero double and is
  // accepted, and 4294967295 is 2^32 - 1, the largest 32-bit seed.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {" \t# int:pricer = 1", ""},
      {"bool:lifting=TRUE", "bool:lifting = true\n\n"},
      {"boolean : lifting = t\r", "bool:lifting = true\n\n"},
      {"bool:lifting=1", "bool:lifting = true\n\n"},
      {"bool:ratfac=False", "bool:ratfac = false\n\n"},
      {"bool:ratfac=f", "bool:ratfac = false\n\n"},
      {"bool:ratfac=0", "bool:ratfac = false\n\n"},
      {"int:iterlimit = 1000000 # comment", "int:iterlimit = 1000000\n\n"},
      {"int:objsense=-1", "int:objsense = -1\n\n"},
      {"int:verbosity=+4", "int:verbosity = 4\n\n"},
      {"real:feastol=.25#", "real:feastol = 0.25\n\n"},
      {"real:opttol=5E-7", "real:opttol = 5e-07\n\n"},
      {"real:opttol=0x1p-20", "real:opttol = 9.53674e-07\n\n"},
      {"real:epsilon_zero=1e-310", "real:epsilon_zero = 1e-310\n\n"},
      {"uint:random_seed=4294967295", "uint:random_seed = 4294967295\n\n"}};
  for (const auto& [text, listing] : cases) {
    // A new facade for each case keeps earlier changes out of the listing.
    TestFacade facade;
    EXPECT_TRUE(facade.parseSettingAssignment(text)) << text;
    facade.printChangedSettings();
    EXPECT_EQ(facade.takeOutput(), listing) << text;
  }
}

TEST(SettingText, RefusedFormsSayWhy) {
  // Several numbers are picked because a careless conversion would accept them. 4294967297 is 2^32
  // + 1 and becomes 1 when cut to 32 bits, 3.7 would truncate to 3, and 1e-400 underflows to 0
  // while 1e400 overflows. Leading digits must not be enough either, as in 4abc or 1e-6x.
  const std::pair<const char*, std::string> cases[] = {
      {"int", "no ':' separating parameter type and name"},
      {"int pricer=1", "no ':' separating parameter type and name"},
      {"int: #", "no parameter name"},
      {"int:pricer", "no '=' after parameter name"},
      {"int:pricer= ", "no parameter value"},
      {"int:pricer=1 2", "additional character '2' after parameter value"},
      {"int:pricer=1#x", "additional character 'x' after parameter value"},
      {"text:pricer=1", "invalid parameter type <text> for parameter <pricer>"},
      {"int:price=1", "unknown parameter name <price>"},
      {"bool:lifting=2", "invalid value <2> for bool parameter <lifting>"},
      {"bool:ratfac=yes", "invalid value <yes> for bool parameter <ratfac>"},
      {"bool:lifting=1.5", "invalid value <1.5> for bool parameter <lifting>"},
      {"bool:lifting=truly", "invalid value <truly> for bool parameter <lifting>"},
      {"int:objsense=0", "invalid value <0> for int parameter <objsense>"},
      {"int:iterlimit=4294967297", "invalid value <4294967297> for int parameter <iterlimit>"},
      {"int:verbosity=1e-400", "invalid value <1e-400> for int parameter <verbosity>"},
      {"int:verbosity=3.7", "invalid value <3.7> for int parameter <verbosity>"},
      {"int:verbosity=4abc", "invalid value <4abc> for int parameter <verbosity>"},
      {"int:verbosity=0x3", "invalid value <0x3> for int parameter <verbosity>"},
      {"int:verbosity=+-3", "invalid value <+-3> for int parameter <verbosity>"},
      {"real:feastol=small", "invalid value <small> for real parameter <feastol>"},
      {"real:feastol=1e-6x", "invalid value <1e-6x> for real parameter <feastol>"},
      {"real:feastol=1e-400", "invalid value <1e-400> for real parameter <feastol>"},
      {"real:timelimit=1e400", "invalid value <1e400> for real parameter <timelimit>"},
      {"real:feastol=nan", "invalid value <nan> for real parameter <feastol>"}};
  TestFacade facade;
  for (const auto& [text, reason] : cases) {
    EXPECT_FALSE(facade.parseSettingAssignment(text));
    EXPECT_EQ(facade.takeOutput(), "Error parsing setting string: " + reason + ".\n");
    EXPECT_FALSE(facade.readSettingLine(text, 7));
    EXPECT_EQ(facade.takeOutput(), "Error parsing settings file: " + reason + " in line 7.\n");
  }
  // Seeds have one message for any fault, including the unknown name in the first text. The value
  // -1 matters because C's unsigned conversions wrap it to a large number, and 4294967296 is 2^32,
  // one too many for 32 bits.
  for (const char* text : {"uint:seed=1", "uint:random_seed=-1", "uint:random_seed=4294967296",
                           "uint:random_seed=17abc", "uint:random_seed=1e3"}) {
    EXPECT_FALSE(facade.parseSettingAssignment(text));
    EXPECT_EQ(facade.takeOutput(), "Error parsing setting string for uint parameter <random_seed>.\n");
  }
  // The facade served all cases, so this shows that none of them left a trace. The seed is
  // compared separately.
  EXPECT_EQ(facade.currentSettings(), SettingValues());
  EXPECT_EQ(facade.randomSeed(), 0U);
}

TEST(SettingsFile, BringsBackEveryValue) {
  const TempFolder folder;
  const std::string path = folder.path("all.set");
  // The text covers all four types. The offset has eight significant digits and would come back as
  // 1234570 if the file kept only six; 1/3 below needs full double precision.
  TestFacade source("bool:ratrec=false int:pricer=3 real:obj_offset=1234567.5 uint:random_seed=17");
  source.setRealSetting(RealSetting::OPTTOL, 1.0 / 3);
  for (const bool onlyChanged : {false, true}) {
    ASSERT_TRUE(source.writeSettingsFile(path.c_str(), onlyChanged));
    // A complete file must overwrite values that the source leaves at their defaults, so that
    // target starts with two of them changed. A file of changes says nothing about them, so that
    // target must start from the defaults.
    TestFacade target(onlyChanged ? "" : "int:decomp_verbosity=2 bool:lifting=true");
    EXPECT_TRUE(target.readSettingsFile(path.c_str()));
    EXPECT_EQ(target.currentSettings(), source.currentSettings());
    EXPECT_EQ(target.randomSeed(), 17U);
  }
}

TEST(SettingsFile, DescribesEachSettingThatItLists) {
  const TempFolder folder;
  const std::string path = folder.path("changed.set");
  ASSERT_TRUE(TestFacade("bool:lifting=true int:displayfreq=5 real:infty=1e20").writeSettingsFile(path.c_str(), true));
  // After the version line each setting has a block: an empty line, its description, its range and
  // default, and the assignment in the form the parser accepts. Settings at their default are left
  // out.
  EXPECT_EQ(contentsOf(path), "# Dorvan version 3.0.0\n"
                              "\n# should lifting be used to reduce range of nonzero matrix coefficients?\n"
                              "# range {true, false}, default false\nbool:lifting = true\n"
                              "\n# display frequency\n# range [1,2147483647], default 200\nint:displayfreq = 5\n"
                              "\n# infinity threshold\n# range [1e+10,1e+100], default 1e+100\nreal:infty = 1e+20\n");
}

TEST(SettingsFile, FailsAtTheFirstBadLine) {
  const TempFolder folder;
  TestFacade facade;
  // The file is replaced at each call but the facade is the same, so settings from earlier reads
  // remain.
  const auto read = [&](const std::string& text) {
    return facade.readSettingsFile(folder.write("a.set", text).c_str());
  };

  // A comment line of 499 characters is accepted here and one of 500 is refused below. The text
  // also has an empty line ending in a carriage return, and a last line without a newline that
  // must still take effect.
  EXPECT_TRUE(read(std::string(499, '#') + "\n\r\nint:scaler=1"));
  EXPECT_EQ(facade.intSetting(IntSetting::SCALER), 1);

  EXPECT_FALSE(read("int:pricer=1\nint:none=1\nint:scaler=3\n"));
  EXPECT_THAT(facade.takeOutput(), EndsWith("<none> in line 2.\n"));
  EXPECT_EQ(facade.intSetting(IntSetting::PRICER), 1);
  EXPECT_EQ(facade.intSetting(IntSetting::SCALER), 1);

  EXPECT_FALSE(read("\n" + std::string(500, '#')));
  EXPECT_THAT(facade.takeOutput(), EndsWith("line 2 in settings file exceeds 498 characters.\n"));

  EXPECT_FALSE(facade.readSettingsFile(folder.path("missing.set").c_str()));
  EXPECT_THAT(facade.takeOutput(), AllOf(StartsWith("Loading settings file <"), HasSubstr("Error opening")));
}

}  // namespace
}  // namespace dorvan::test
