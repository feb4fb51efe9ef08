#pragma once

#include <string>
#include <utility>

namespace dorvan {

/// The root of all failures reported by exception. The class tells the kind of failure and the text describes it.
/// The outcome of a solve (infeasible, time limit, ...) is a status, never an exception.
class DvnException {
public:
  explicit DvnException(std::string text) : text(std::move(text)) {}
  DvnException(const DvnException&) = default;
  DvnException& operator=(const DvnException&) = default;
  virtual ~DvnException() = default;

  virtual std::string message() const { return text; }

private:
  std::string text;
};

/// The heap cannot supply a block.
class DvnMemoryException : public DvnException {
public:
  using DvnException::DvnException;
};

/// The state of an object forbids the operation: nothing is loaded, say, or the basis is singular.
class DvnStatusException : public DvnException {
public:
  using DvnException::DvnException;
};

/// An argument of a public operation lies outside its domain.
class DvnInterfaceException : public DvnException {
public:
  using DvnException::DvnException;
};

/// An internal invariant is broken.
class DvnInternalCodeException : public DvnException {
public:
  using DvnException::DvnException;
};

/// Reports a case that cannot occur under its message code, such as "XBASIS01".
[[noreturn]] void throwShouldNeverHappen(const char* code);

}  // namespace dorvan
