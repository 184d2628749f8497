// The hierarchical Bayes sampler on a fuzzed study, against a conversion of the same files.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_target.h"
#include "testing/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tallyforge::testing::TempDir dir;
    tallyforge::fuzz::StopOnFinding(tallyforge::fuzz::CheckHb(tallyforge::fuzz::AsText(data, size), dir));
    return 0;
}
