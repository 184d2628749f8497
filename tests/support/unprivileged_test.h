#pragma once

// The unprivileged runner of the testing library for a GoogleTest body: assertion failures inside the
// unprivileged part fail the test.

#include <gtest/gtest.h>

#include <functional>

#include "testing/unprivileged.h"

namespace tallyforge::testing {

inline void RunUnprivileged(const std::function<void()>& body) {
    const std::string problem = RunAsNobody([&] {
        body();
        return !::testing::Test::HasFailure();
    });
    EXPECT_EQ(problem, "");
}

}  // namespace tallyforge::testing
