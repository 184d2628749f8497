// A whole conversion from a fuzzed design file and respondent file into a task file.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_target.h"
#include "testing/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tallyforge::testing::TempDir dir;
    tallyforge::fuzz::StopOnFinding(tallyforge::fuzz::CheckConversion(tallyforge::fuzz::AsText(data, size), dir));
    return 0;
}
