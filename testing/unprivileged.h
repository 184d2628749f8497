#pragma once

// Runs a piece of a test without root's rights, so that permission checks are exercised in CI, which runs
// as root. Files the piece uses must be reachable by any user (see MakeReachable).

#include <functional>
#include <string>

namespace tallyforge::testing {

// Runs body directly when the process is not root; otherwise in a child process that has become the
// unprivileged user "nobody" (uid and gid 65534). Returns what went wrong: empty when body ran and returned
// true.
std::string RunAsNobody(const std::function<bool()>& body);

// Lets every user pass through the folder (mode 0755), as temporary folders are private by default; false
// when that fails.
bool MakeReachable(const std::string& folder);

}  // namespace tallyforge::testing
