/*
 * Checks which stream a message reaches, and which streams a copied or assigned DvnOut ends up
 * with. String streams stand in for the real ones, so their text and addresses can be compared.
 */
#include "dorvan/support/messages.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace dorvan {
namespace {

TEST(Messages, GoToTheStreamOfTheirLevelWhenTheVerbosityReachesIt) {
  std::array<std::ostringstream, DvnOut::FULL + 1> streams;
  DvnOut out;
  out.setLevel(DvnOut::NORMAL);
  for (int number = DvnOut::ERROR; number <= DvnOut::FULL; ++number) {
    const auto level = static_cast<DvnOut::Level>(number);
    out.setLevelStream(level, streams[level]);
    log(out, level, "level ", number);
    // A null output must be accepted and add nothing to the stream checked next.
    log(nullptr, level, "silence");
    EXPECT_EQ(streams[level].str(), level <= DvnOut::NORMAL ? "level " + std::to_string(number) : "");
  }
  EXPECT_EQ(out.getLevel(), DvnOut::NORMAL);
}

TEST(Messages, CopiesDoNotTakeTheWarningStream) {
  std::ostringstream errors, warnings, report;
  DvnOut source;
  source.setLevelStream(DvnOut::ERROR, errors);
  source.setLevelStream(DvnOut::WARNING, warnings);
  source.setLevelStream(DvnOut::NORMAL, report);

  const DvnOut copy(source);
  // The copy sends warnings to the source's error stream, whereas an assigned object keeps
  // standard error for both and takes over only the NORMAL stream.
  EXPECT_EQ(&copy.getStream(DvnOut::WARNING), &errors);
  DvnOut assigned;
  assigned = source;
  EXPECT_EQ(&assigned.getStream(DvnOut::ERROR), &std::cerr);
  EXPECT_EQ(&assigned.getStream(DvnOut::WARNING), &std::cerr);
  EXPECT_EQ(&assigned.getStream(DvnOut::NORMAL), &report);
}

}  // namespace
}  // namespace dorvan
