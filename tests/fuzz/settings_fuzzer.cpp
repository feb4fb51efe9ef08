#include <iostream>

#include "dorvan/facade/dorvan.h"
#include "tests/fuzz/fuzzer.h"
#include "tests/support/tempfile.h"

namespace dorvan::test {

/// Whatever the text, as a file or as an option, every setting stays in its range and survives being written and read.
AssertionResult check(const std::string& input) {
  static const TempFolder folder;
  std::cout.rdbuf(nullptr);
  Dorvan facade;
  facade.readSettingsFile(folder.write("given.set", input).c_str());
  facade.parseSettingAssignment(input.c_str());

  const std::string written = folder.path("written.set");
  Dorvan copy;
  if (!facade.writeSettingsFile(written.c_str(), true) || !copy.readSettingsFile(written.c_str()))
    return AssertionFailure() << "cannot read back\n" << contentsOf(written);

  AssertionResult result(copy.randomSeed() == facade.randomSeed());
  forEachSetting([&](auto setting) {
    const auto value = facade.currentSettings()[setting];
    if (!infoOn(setting).admits(value) || copy.currentSettings()[setting] != value)
      result = AssertionFailure() << infoOn(setting).key << " = " << value;
  });
  return result;
}

}  // namespace dorvan::test
