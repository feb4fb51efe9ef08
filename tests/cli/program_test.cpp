// Runs the built program as a user would.

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/tempfile.h"

namespace dorvan::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// GoogleTest builds a new fixture for each test, so files written by one test never reach another,
// while runs within a test share the folder and can read what earlier runs wrote.
class Program : public testing::Test {
protected:
  struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
  };

  Program() {
    // Both rows bind at the optimum: 2x + y = 1 and x + 2y = 1 give x = y = 1/3 and the objective
    // 2/3. A third has no exact double, so rational output can be told from real output.
    folder.write("thirds.lp", "Maximize\n obj: x + y\nSubject To\n a: 2 x + y <= 1\n b: x + 2 y <= 1\nEnd\n");
    folder.write("infeasible.lp", "Minimize\n obj: x\nSubject To\n a: x + y <= 1\n b: x + y >= 2\nEnd\n");
    // Here x may grow without end as long as y follows it, for instance x = y + 1.
    folder.write("unbounded.lp", "Maximize\n obj: x\nSubject To\n a: x - y <= 1\nEnd\n");
    folder.write("broken.lp", "Maximize\n obj: x\nSubject To\n a: x +\n");
    folder.write("good.set", "int:pricer = 3\nint:scaler = 4 # a comment\nint:simplifier = 1\n");
    // The first line is valid and the second names no parameter, so loading this file has to fail
    // although part of it can be used.
    folder.write("bad.set", "int:pricer = 3\nint:nonsense = 1\n");
    folder.write("fraction.set", "int:verbosity = 3.7\n");
    // No column of thirds.lp is called nobody, though its row a exists.
    folder.write("bad.bas", "NAME  bad\n XU nobody         a\nENDATA\n");
  }

  /// The arguments may name the files above; the folder is the working directory.
  Outcome run(const std::string& arguments) const { return shell("\"$dorvan\" " + arguments + " >out"); }

  /// Runs a shell command in the folder, in which $dorvan names the program. Its standard error is kept; standard
  /// output goes where the command sends it.
  Outcome shell(const std::string& command) const {
    // A command may send its output elsewhere; without this, the outcome would then show the
    // output of an earlier run.
    std::filesystem::remove(folder.path("out"));
    // The braces put the standard error of the whole command into one file, and the newline before
    // the closing brace ends the command whatever its last character is. Since cd comes first,
    // relative names, out and err all lie in the folder.
    const std::string line =
        "cd '" + folder.path("") + "' && dorvan='" DORVAN_PROGRAM "' && { " + command + "\n} 2>err";
    // The result of system() is a wait status that has to be decoded. A program killed by a signal
    // usually shows up as the shell's own exit status above 128, so a crash passes for neither 0
    // nor 1.
    const int result = std::system(line.c_str());
    return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, contentsOf(folder.path("out")),
            contentsOf(folder.path("err"))};
  }

  TempFolder folder;
};

/// The names of the files in the folder, besides the program's output.
std::set<std::string> filesIn(const TempFolder& folder) {
  // A directory is listed in no particular order; the set makes two listings comparable.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path(""))) names.insert(entry.path().filename());
  names.erase("out");
  names.erase("err");
  return names;
}

TEST_F(Program, ReportsWhatItWasAskedFor) {
  // Each case pairs arguments with pieces of standard output, whose order is not checked.
  // Infeasible, unbounded and interrupted solves also exit with 0. In the case with two --loadset
  // options, -s0 and -g0 win over the file's 1 and 4 wherever they stand, and the second file must
  // go unread, as bad.set alone makes a run fail. The option -g3x counts as 3.
  const std::pair<std::string, std::vector<const char*>> cases[] = {
      {"thirds.lp ignored",
       {"Dorvan version 3.0.0", "[rational: GMP ", "Reading (real) LP file <thirds.lp> . . .\n",
        "LP has 2 rows 2 columns and 4 nonzeros.", "problem is solved [optimal]", "6.66666667e-01"}},
      {"-x -y thirds.lp",
       {"\nPrimal solution (name, value):\nx\t        0.33333333333333",
        "All other variables are zero (within 1.0e-16). Solution has 2 nonzero entries.\n",
        "\nDual solution (name, value):\na\t        0.33333333333333",
        "All other dual values are zero (within 1.0e-16).\n"}},
      {"-x --real:epsilon_zero=1e-9 thirds.lp", {"x\t        0.333333333\n", "(within 1.0e-09)"}},
      {"-x --real:epsilon_zero=0 thirds.lp", {"x\t        0.33333333333333"}},
      {"-X -Y thirds.lp", {"No primal (rational) solution available.\nNo dual (rational) solution available.\n"}},
      {"-x unbounded.lp", {"[unbounded]", "\nPrimal ray (name, value):\n", "All other entries are zero"}},
      {"-y infeasible.lp", {"[infeasible]", "\nDual ray (name, value):\na\t"}},
      {"-c thirds.lp", {"Primal solution feasible in original problem", "Dual solution feasible in original problem"}},
      {"-c --int:checkmode=2 thirds.lp", {"Primal solution feasible in original problem"}},
      {"-q thirds.lp", {"Statistics\n==========\n\n", "Iterations"}},
      {"-s0 -i0 thirds.lp", {"iteration limit reached"}},
      {"-t2 -g3x thirds.lp", {"int:scaler = 3\n", "real:timelimit = 2\n"}},
      {"-t+3 -i250 -f1e-7 -o5E-7 thirds.lp",
       {"int:iterlimit = 250\nreal:feastol = 1e-07\nreal:opttol = 5e-07\nreal:timelimit = 3\n"}},
      {"-s0 --loadset=good.set -g0 --loadset=bad.set thirds.lp",
       {"int:simplifier = 0\nint:scaler = 0\nint:pricer = 3\n"}},
      {"--readmode=1 -X thirds.lp", {"Reading (rational) LP file", "Primal solution (name, value):\nx\t"}},
      {"--readmode=1 --solvemode=2 -f0 -o0 -X -Y thirds.lp", {"Solved to optimality.\n", "x\t1/3\n", "a\t1/3\n"}},
      {"-x -q --bool:decompositiondualsimplex=true thirds.lp", {"x\t        0.33333333333333", "Decomp. Iterations"}},
  };
  // The checks are expectations, not assertions, so one failing case does not hide the rest; the
  // streamed arguments tell which one failed.
  for (const auto& [arguments, lines] : cases) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 0) << arguments << '\n' << outcome.err;
    for (const char* line : lines) EXPECT_THAT(outcome.out, HasSubstr(line)) << arguments;
  }
}

TEST_F(Program, FailsWithAMessage) {
  // Several numbers probe the edges of parsing: 4294967297 is 2^32 + 1 and would turn into 1 if
  // cut to 32 bits, 1e400 overflows a double and 1e-400 underflows. The folder named no does not
  // exist, so opening a file there fails, whereas /dev/full opens normally and fails only when
  // data is written out.
  const std::pair<const char*, const char*> cases[] = {
      {"", "missing input file\n\nusage: "},
      {"-x", "missing input file"},
      {"- thirds.lp", "invalid option \"-\"\n\nusage: "},
      {"-q5 thirds.lp", "invalid option \"-q5\""},
      {"-v thirds.lp", "invalid option \"-v\""},
      {"-- thirds.lp", "invalid option \"--\""},
      {"-z1 thirds.lp", "invalid option \"-z1\""},
      {"-p9 thirds.lp", "invalid option \"-p9\""},
      {"-f2 thirds.lp", "invalid option \"-f2\""},
      {"-i4294967297 thirds.lp", "invalid option \"-i4294967297\""},
      {"-iabc thirds.lp", "invalid option \"-iabc\""},
      {"-i1e6 thirds.lp", "invalid option \"-i1e6\""},
      {"-tabc thirds.lp", "invalid option \"-tabc\""},
      {"-tnan thirds.lp", "invalid option \"-tnan\""},
      {"-t1e400 thirds.lp", "invalid option \"-t1e400\""},
      {"-t0.5 thirds.lp", "invalid option \"-t0.5\""},
      {"-fabc thirds.lp", "invalid option \"-fabc\""},
      {"-f1e-400 thirds.lp", "invalid option \"-f1e-400\""},
      {"-o1e-6x thirds.lp", "invalid option \"-o1e-6x\""},
      {"--int:verbosity=4abc thirds.lp", "invalid option \"--int:verbosity=4abc\""},
      {"--loadset=fraction.set thirds.lp", "invalid option \"--loadset=fraction.set\""},
      {"--int:nonsense=1 thirds.lp", "invalid option \"--int:nonsense=1\""},
      {"--loadset=bad.set thirds.lp", "invalid option \"--loadset=bad.set\""},
      {"--loadset=absent.set thirds.lp", "invalid option \"--loadset=absent.set\""},
      {"--int:syncmode=2 thirds.lp", "Error: manual synchronization is invalid on command line."},
      {"absent.lp", "Error while reading file <absent.lp>.\n"},
      {"broken.lp", "Error while reading file <broken.lp>.\n"},
      {"--readbas=bad.bas thirds.lp", "Error while reading file <bad.bas>.\n"},
      {"--writefile=no/folder.lp thirds.lp", "Error while writing file <no/folder.lp>.\n"},
      {"--writefile=/dev/full thirds.lp", "Error while writing file </dev/full>.\n"},
      {"--writedual=/dev/full thirds.lp", "Error while writing dual file </dev/full>.\n"},
      {"--writebas=/dev/full thirds.lp", "Error while writing file </dev/full>.\n"},
  };
  for (const auto& [arguments, message] : cases) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 1) << arguments;
    EXPECT_THAT(outcome.err, HasSubstr(message)) << arguments;
  }
}

TEST_F(Program, NamesWhatItIgnores) {
  const Outcome outcome = run("thirds.lp -x --writefile=never.lp");
  EXPECT_EQ(outcome.status, 0);
  // Compared as a whole, so that no other message may appear on standard error.
  EXPECT_EQ(outcome.err, "Ignored after the problem file: -x --writefile=never.lp\n");
  EXPECT_THAT(outcome.out, Not(HasSubstr("Primal solution")));
  EXPECT_EQ(run("thirds.lp").err, "");

  EXPECT_THAT(run("").err, AllOf(HasSubstr("LP or MPS format depending on extension\n"),
                                 HasSubstr("(0 - error, 1 - warning, 2 - debug, 3 - normal, 4 - high, 5 - full)\n")));
}

TEST_F(Program, ReadsBackTheFilesItWrites) {
  // An assertion, because the runs below read these files.
  ASSERT_EQ(run("--writefile=p.mps --writedual=dual.lp --writebas=p.bas --writebas=second.bas thirds.lp").status, 0);
  // Of two --writebas options only the first takes effect.
  EXPECT_EQ(contentsOf(folder.path("second.bas")), "");
  // The maximum 2/3 comes back from the MPS file with its sign turned. The space that starts the
  // next pattern rules out a minus sign there.
  EXPECT_THAT(run("p.mps").out, HasSubstr("-6.66666667e-01"));
  EXPECT_THAT(run("dual.lp").out, HasSubstr(" 6.66666667e-01"));
  // The saved basis is already optimal, so a solve that really starts from it needs no iteration.
  EXPECT_THAT(run("--readbas=p.bas thirds.lp").out, HasSubstr("Iterations          : 0\n"));
}

TEST_F(Program, SavesSettingsWithoutAProblem) {
  // With settings to save, a missing problem file is no error. The option -p4 sets the pricer,
  // which therefore has to appear in the file of changes, while the untouched scaler appears only
  // in the full one.
  ASSERT_EQ(run("-p4 --saveset=all.set --diffset=changed.set").status, 0);
  EXPECT_THAT(contentsOf(folder.path("all.set")), HasSubstr("int:scaler = 2\n"));
  EXPECT_THAT(contentsOf(folder.path("changed.set")), Not(HasSubstr("int:scaler")));
  EXPECT_THAT(run("--loadset=changed.set thirds.lp").out, HasSubstr("int:pricer = 4\n"));
}

TEST_F(Program, FailsWhenAWriteFails) {
  // These go through shell() because run() always sends standard output to a file. The redirection
  // >&- closes standard output altogether, and thirds.lp/inside.lp treats a regular file as a
  // folder.
  const std::pair<const char*, const char*> cases[] = {
      {"\"$dorvan\" -x thirds.lp >/dev/full", "Error writing the report to standard output\n"},
      {"\"$dorvan\" -x thirds.lp >&-", "Error writing the report to standard output\n"},
      {"\"$dorvan\" --diffset=/dev/full -p1 >/dev/null", "Error writing modified parameters to file </dev/full>\n"},
      {"\"$dorvan\" --saveset=no/folder.set >/dev/null", "Error writing parameters to file <no/folder.set>\n"},
      {"\"$dorvan\" --writefile=thirds.lp/inside.lp thirds.lp >/dev/null", "Error while writing file <thirds.lp/"},
  };
  for (const auto& [command, message] : cases) {
    const Outcome outcome = shell(command);
    EXPECT_EQ(outcome.status, 1) << command;
    EXPECT_THAT(outcome.err, HasSubstr(message)) << command;
  }
  // A folder that its owner may not write to; the superuser writes anywhere.
  if (geteuid() != 0) {
    std::filesystem::create_directory(folder.path("locked"));
    // Read and execute permission remain, so the path can still be followed and only the creation
    // of a file in it fails.
    std::filesystem::permissions(folder.path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(run("--writebas=locked/p.bas thirds.lp").status, 1);
  }

  // The solve goes on after a settings file that could not be written.
  const Outcome unsaved = run("--saveset=/dev/full thirds.lp");
  // The failed save still decides the exit status, even though the solve succeeds.
  EXPECT_EQ(unsaved.status, 1);
  EXPECT_THAT(unsaved.out, HasSubstr("[optimal]"));
}

TEST_F(Program, LeavesTheOldFileWhenAWriteFailsPartWay) {
  // Large enough to outgrow the limit on the size of a file, and solved without presolving so that every column
  // stands in the basis file.
  std::string wide = "Minimize\n obj: x0";
  // Starts a new line before every hundredth name, as in x100, to keep the lines of the objective
  // short.
  for (int j = 1; j < 2000; ++j) wide += (j % 100 == 0 ? "\n + x" : " + x") + std::to_string(j);
  wide += "\nSubject To\n";
  // One row for each column. Rows 1000 to 1999 take 19 bytes each, so they alone make 19,000
  // bytes, while ulimit -f 4 allows 2 or 4 kilobytes, depending on the shell's block size.
  for (int j = 0; j < 2000; ++j) wide += " r" + std::to_string(j) + ": x" + std::to_string(j) + " >= 1\n";
  folder.write("wide.lp", wide + "End\n");

  const std::pair<const char*, const char*> cases[] = {
      {"--writefile=kept.lp", "kept.lp"},  {"--writefile=kept.mps", "kept.mps"}, {"--writedual=kept.lp", "kept.lp"},
      {"--writebas=kept.bas", "kept.bas"}, {"--saveset=kept.set", "kept.set"},
  };
  // The parentheses confine the limit and the trap to a subshell. An ignored signal stays ignored
  // across exec, so the program sees a failed write instead of being killed.
  for (const auto& [option, file] : cases) {
    folder.write(file, "old text\n");
    // Taken after the old file is written and before the run, so that the comparison below also
    // finds any temporary file left behind.
    const std::set<std::string> files = filesIn(folder);
    // Writing past the limit fails with an error, as on a full disk, once the signal that it raises is ignored.
    const Outcome outcome =
        shell(std::string("(trap '' XFSZ; ulimit -f 4; exec \"$dorvan\" -v1 -s0 ") + option + " wide.lp >/dev/null)");
    EXPECT_EQ(outcome.status, 1) << option;
    EXPECT_THAT(outcome.err, HasSubstr(file)) << option;
    // Holds only if the target is left untouched until the new text is complete.
    EXPECT_EQ(contentsOf(folder.path(file)), "old text\n") << option;
    EXPECT_EQ(filesIn(folder), files) << option;
    std::filesystem::remove(folder.path(file));
  }
}

TEST_F(Program, WritesDevicesAndPipesAsTheyAre) {
  // Opening a pipe for writing blocks until someone reads it, so cat has to start in the
  // background first. The wait lets it finish copying before copied.lp is examined.
  const Outcome piped = shell(
      "mkfifo pipe.lp && { cat pipe.lp >copied.lp & \"$dorvan\" --writefile=pipe.lp thirds.lp >/dev/null; wait; }");
  EXPECT_EQ(piped.status, 0) << piped.err;
  // Replacing the target by renaming a finished file over it would leave a regular file here.
  EXPECT_TRUE(std::filesystem::is_fifo(folder.path("pipe.lp")));
  EXPECT_THAT(contentsOf(folder.path("copied.lp")), HasSubstr("Maximize\n"));

  EXPECT_EQ(
      run("--writefile=/dev/null --writedual=/dev/null --writebas=/dev/null --saveset=/dev/null thirds.lp").status, 0);
}

TEST_F(Program, IsSilentAfterItsBannerAtALowVerbosity) {
  // The value 10 has to act as a low level, much as -g3x acts as 3 above. Matching the end of the
  // output proves that -x, -y and -c print nothing after the banner.
  EXPECT_THAT(run("-v10 -x -y -c thirds.lp").out, testing::EndsWith("by the Dorvan project\n\n"));
}

}  // namespace
}  // namespace dorvan::test
