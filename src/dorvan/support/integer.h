#pragma once

#include <gmp.h>

namespace dorvan {

/// Owns a GMP integer, which starts as 0.
class Integer {
public:
  Integer() { mpz_init(value_); }
  Integer(const Integer&) = delete;
  Integer& operator=(const Integer&) = delete;
  ~Integer() { mpz_clear(value_); }

  operator mpz_ptr() { return value_; }
  mpz_ptr operator->() { return value_; }

private:
  mpz_t value_;
};

}  // namespace dorvan
