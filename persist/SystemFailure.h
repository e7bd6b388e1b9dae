// How the platform's file code keeps a failure: the kind and the errno value that says why.
#pragma once

#include <system_error>

#include "StateFailure.h"

namespace termulo {

// Keeps `kind` and the errno value `error` in `failure`; false, for the caller to return.
inline bool Fail(StateFailure& failure, StateFailureKind kind, int error = 0) {
  failure = {};
  failure.kind = kind;
  if (error != 0) failure.error = std::error_code(error, std::generic_category());
  return false;
}

}  // namespace termulo
