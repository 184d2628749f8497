#include "testing/unprivileged.h"

namespace tallyforge::testing {

// Tests that need an unprivileged user skip themselves on Windows (tests/support/platform.h); this only
// keeps them building.
std::string RunAsNobody(const std::function<bool()>&) {
    return "Windows has no unprivileged user to switch to";
}

bool MakeReachable(const std::string&) {
    return true;
}

}  // namespace tallyforge::testing
