#pragma once

namespace dorvan {

class DvnSolver;

/// Builds the basis from which an uninitialized solver starts, in place of the slack basis or a loaded one.
class DvnStarter {
public:
  /// `name` must outlive the starter.
  explicit DvnStarter(const char* name) : name_(name) {}
  virtual ~DvnStarter() = default;

  /// A copy made with new.
  virtual DvnStarter* duplicate() const = 0;

  virtual const char* name() const { return name_; }

  /// Chooses a basis for the solver's LP and loads it into the solver.
  virtual void buildStartBasis(DvnSolver& solver) = 0;

  virtual bool checkConsistency() const { return true; }

protected:
  DvnStarter(const DvnStarter&) = default;
  DvnStarter& operator=(const DvnStarter&) = default;

  const char* name_;
};

}  // namespace dorvan
