// Chooses the format in which an LP is read or written.

#include <string_view>

#include "dorvan/lp/format/gzstream.h"
#include "dorvan/lp/lp.h"
#include "dorvan/support/messages.h"
#include "dorvan/support/outputfile.h"

namespace dorvan {

template <class R>
bool DvnLPBase<R>::readAnyFormat(std::istream& in, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  // An MPS file opens with a comment or with NAME. Neither can open a file in the LP format.
  const int first = in.peek();
  // peek() leaves the character in the stream, so the chosen reader still sees the whole input.
  // Empty input goes to the LP reader, which rejects it because no section has begun.
  return first == '*' || first == 'N' ? readMPSFormat(in, rowNames, colNames, intVars)
                                      : readLPFormat(in, rowNames, colNames, intVars);
}

template <class R>
bool DvnLPBase<R>::readFromFile(const char* fileName, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  igzstream in(fileName);
  // Returns before a reader has run, so the LP keeps its old content.
  if (!in) return false;

  const bool parsed = readAnyFormat(in, rowNames, colNames, intVars);
  // Asked whether or not parsing succeeded: a reader that stopped at its end marker may have
  // accepted data whose damage shows only further on.
  if (in.endsIntact()) return parsed;

  logError("File ", fileName, " is damaged or cannot be read\n");
  // The reader may have stored rows and columns already, and a problem from a damaged file must
  // not remain in the LP.
  makeEmpty();
  return false;
}

template <class R>
bool DvnLPBase<R>::writeToFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames,
                               const DIdxSet* intVars) const {
  const std::string_view name = fileName;
  // The test is case-sensitive and looks only at the end: "a.mps" is written as MPS, but "a.MPS",
  // "a.mps.gz" and a bare ".mps" in the LP format.
  const bool mps = name.ends_with(".mps") && name != ".mps";
  return writeOutputFile(fileName, [&](std::ostream& out) {
    if (mps) {
      writeMPSFormat(out, rowNames, colNames, intVars);
    } else {
      writeLPFormat(out, rowNames, colNames, intVars);
    }
  });
}

template bool DvnLPBase<double>::readAnyFormat(std::istream&, NameTable*, NameTable*, DIdxSet*);
template bool DvnLPBase<Rational>::readAnyFormat(std::istream&, NameTable*, NameTable*, DIdxSet*);
template bool DvnLPBase<double>::readFromFile(const char*, NameTable*, NameTable*, DIdxSet*);
template bool DvnLPBase<Rational>::readFromFile(const char*, NameTable*, NameTable*, DIdxSet*);
template bool DvnLPBase<double>::writeToFile(const char*, const NameTable*, const NameTable*, const DIdxSet*) const;
template bool DvnLPBase<Rational>::writeToFile(const char*, const NameTable*, const NameTable*, const DIdxSet*) const;

}  // namespace dorvan
