#pragma once

// What the libFuzzer targets share: the input as bytes, and a finding turned into a crash, which makes
// libFuzzer keep the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_checks.h"

namespace tallyforge::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void StopOnFinding(const Finding& finding) {
    if (!finding.empty()) {
        std::fprintf(stderr, "FINDING: %s\n", finding.c_str());
        std::abort();
    }
}

}  // namespace tallyforge::fuzz
