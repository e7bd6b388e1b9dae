// Root may read and write anything, so tests of permission refusals run as the ordinary user
// "nobody": in a child process, or in a test program that has nothing else to do as root.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <functional>

#include "ChildProcess.h"

namespace termulo_test {

// Gives up root's rights for good. True when the process now runs as an ordinary user, also
// when it never ran as root.
inline bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
      setuid(nobody->pw_uid) != 0) {
    return false;
  }
  // Changing the user makes the process undumpable, which would stop LeakSanitizer from looking
  // at it at the end.
  prctl(PR_SET_DUMPABLE, 1);
  // Root's home and runtime folder are closed to that user.
  unsetenv("XDG_RUNTIME_DIR");
  setenv("HOME", nobody->pw_dir, 1);
  return true;
}

// The exit code of a child that could not become an ordinary user.
inline constexpr int kNoOrdinaryUser = 125;

// RunInChild, with the child running as an ordinary user.
inline ChildResult RunAsOrdinaryUser(const std::function<int(int report)>& body) {
  return RunInChild([&body](int report) {
    if (!BecomeOrdinaryUser()) return kNoOrdinaryUser;
    return body(report);
  });
}

inline bool CouldNotBecomeOrdinaryUser(const ChildResult& child) {
  return child.exited && child.code == kNoOrdinaryUser;
}

}  // namespace termulo_test
