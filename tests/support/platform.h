#pragma once

// What some tests need that Windows does not have, decided here and nowhere else. A test that needs one
// begins with TALLYFORGE_SKIP_WITHOUT(need): where the platform lacks it the test is reported as skipped,
// with the reason. Tests whose code cannot even be built there live in *_posix_test.cpp files instead (see
// tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <string_view>

namespace tallyforge::testing {

enum class Need {
    UnprivilegedUser,      // Unix permissions, and a user that they keep out (tests run as root in CI)
    DevFull,               // a device on which every write fails as on a full disk
    NamesFreedOnDeletion,  // a deleted file's name is free at once, even while a reader has it open
};

// Why this platform cannot run a test that needs it; empty when it can.
constexpr std::string_view MissingOnThisPlatform(Need need) {
#ifdef _WIN32
    switch (need) {
        case Need::UnprivilegedUser:
            return "Windows has neither Unix permissions nor the unprivileged user that tests switch to";
        case Need::DevFull:
            return "Windows has no /dev/full";
        case Need::NamesFreedOnDeletion:
            return "on Windows a file deleted while open keeps its name until closed, and opening it is refused";
    }
#endif
    static_cast<void>(need);
    return {};
}

}  // namespace tallyforge::testing

#define TALLYFORGE_SKIP_WITHOUT(need)                                                                              \
    if (constexpr std::string_view missing = ::tallyforge::testing::MissingOnThisPlatform(need); !missing.empty()) \
    GTEST_SKIP() << missing
