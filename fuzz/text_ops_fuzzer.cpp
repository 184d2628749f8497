// The text operations over arbitrary one-byte text.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tallyforge::fuzz::StopOnFinding(tallyforge::fuzz::CheckTextOps(tallyforge::fuzz::AsText(data, size)));
    return 0;
}
