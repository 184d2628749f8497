/*
 * Works out decimal lengths and readable sizes, and stops a job whose output would not fit in the
 * space available.
 */
#include "convert/output_size.h"

#include <optional>

#include "base/failure.h"
#include "base/messages.h"
#include "files/file_system.h"
#include "text/text_ops.h"

namespace tallyforge {

// Adds up the digits of 1 to n one length at a time: for 12, nine numbers of one digit and three
// of two give 15. Zero gives 0.
std::uint64_t DecimalLengthsUpTo(std::int64_t n) {
    std::uint64_t total = 0;
    std::int64_t first = 1;  // the first number of `digits` digits
    for (int digits = 1; first <= n; ++digits, first *= 10) {
        // Comparing with n / 10 avoids computing first * 10 where it could overflow; the break
        // below does the same for the loop's own step.
        const std::int64_t last = first > n / 10 ? n : first * 10 - 1;
        total += static_cast<std::uint64_t>(last - first + 1) * static_cast<std::uint64_t>(digits);
        if (last == n) {
            break;
        }
    }
    return total;
}

std::u16string ReadableSize(std::uint64_t bytes, SizeRounding rounding) {
    if (bytes < 1000) {
        return FormatText(messages::kSizeInBytes, {static_cast<std::int64_t>(bytes)});
    }
    std::size_t unit = 0;
    std::uint64_t unitBytes = 1000;
    std::uint64_t tenths = 0;
    for (;;) {
        const std::uint64_t tenth = unitBytes / 10;
        // Rounding can itself reach the next unit: 999950 bytes rounded up make 10000 tenths, so
        // the loop moves on and gives 1.0, while rounded down they stay at 999.9.
        tenths = bytes / tenth + (rounding == SizeRounding::Up && bytes % tenth != 0 ? 1 : 0);
        if (tenths < 10000 || unit + 1 == messages::kSizeUnits.size()) {
            break;  // below 1000 of this unit, rounding included
        }
        ++unit;
        unitBytes *= 1000;
    }
    const std::string number = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ";
    return std::u16string(number.begin(), number.end()) + std::u16string(messages::kSizeUnits[unit]);
}

void RefuseWithoutRoom(UserInteraction& ui, std::u16string_view outputPath,
                       const std::function<std::uint64_t(SizeCount)>& bytes, std::u16string_view tooLarge) {
    const std::optional<std::uint64_t> space = SpaceForFile(outputPath);
    // Unknown space lets the job go on. The exact size is asked for only when the bound does not
    // fit.
    if (!space || bytes(SizeCount::Bound) <= *space) {
        return;
    }
    if (const std::uint64_t exact = bytes(SizeCount::Exact); exact > *space) {
        // Opposite roundings keep the two sizes apart: 1201 bytes needed and 1200 free read as 1.3
        // and 1.2.
        ReportAndAbort(ui, FormatText(tooLarge, {ReadableSize(exact, SizeRounding::Up),
                                                 ReadableSize(*space, SizeRounding::Down)}));
    }
}

}  // namespace tallyforge
