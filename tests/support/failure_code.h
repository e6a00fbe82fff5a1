#pragma once
// The failure code an operation throws, for tests of fallible operations.

#include "base/failure.h"

namespace plovenka::test {

// The code of the Failure that `op` throws; 0 when it succeeds.
int failureCode(auto&& op) {
  try {
    op();
  } catch (const Failure& failure) {
    return number(failure.code);
  }
  return 0;
}

}  // namespace plovenka::test
