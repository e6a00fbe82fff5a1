#pragma once
// Other accounts of a POSIX system, played by child processes, for the tests
// of folders that several accounts share. Taking an account needs root; the
// account needs no entry in the password file.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace plovenka::test {

// The exit status of a child that could not take the account.
inline constexpr int kNoAccount = 100;

// Runs `steps` in a child process as account `uid` (its own group of the same
// number, and the supplementary `groups`): the exit status is what `steps`
// gives, 0 when all went well; kNoAccount when the account could not be
// taken, 99 when `steps` threw, -1 when the child did not end normally.
inline int asAccount(uid_t uid, const std::vector<gid_t>& groups,
                     const std::function<int()>& steps) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    int status = kNoAccount;
    if (::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(uid, uid, uid) == 0 &&
        ::setresuid(uid, uid, uid) == 0) {
      try {
        status = steps();
      } catch (...) {
        status = 99;
      }
    }
    ::_exit(status);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace plovenka::test
