/*
 * Checks that StepSpinPosition moves one step towards upper or lower and stops at that end, even
 * when lower is the larger.
 */
#include "desktop/verify_params.h"

#include <gtest/gtest.h>

namespace tallyforge {
namespace {

TEST(StepSpinPosition, StaysInsideTheRangeWhicheverEndIsLarger) {
    struct Case {
        std::int32_t position, lower, upper;
        bool up;
        std::int32_t expected;
    };
    // From 1000 in 1200..1000, down gives 1001, towards lower. At 2147483647 it stays put, where
    // one more step would overflow.
    const Case cases[] = {
        {12, 12, 1000, true, 13},       {12, 12, 1000, false, 12},
        {1000, 12, 1000, true, 1000},   {1200, 1200, 1000, true, 1199},
        {1000, 1200, 1000, true, 1000}, {1000, 1200, 1000, false, 1001},
        {1000, 1000, 1000, true, 1000}, {2147483647, 2147483647, 1000, false, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.position << " in " << c.lower << ".." << c.upper << (c.up ? " up" : " down"));
        EXPECT_EQ(StepSpinPosition(c.position, c.lower, c.upper, c.up), c.expected);
    }
}

}  // namespace
}  // namespace tallyforge
