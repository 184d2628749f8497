#pragma once

// The size of a file before it is written, so that a file that cannot fit on its disk is refused before a
// byte of it is written. Counted from what every respondent of a version shares, never by composing the file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tallyforge {

class UserInteraction;

// A count of bytes that stops at the largest value instead of wrapping round: a design of absurd counts gives
// a file too large for any disk, never a small one.
class ByteCount {
public:
    ByteCount() = default;
    explicit ByteCount(std::uint64_t bytes) : total(bytes) {}

    ByteCount& operator+=(ByteCount more) {
        total = more.total > kMost - total ? kMost : total + more.total;
        return *this;
    }
    // `times` pieces of `bytes` each.
    static ByteCount Times(std::uint64_t times, ByteCount bytes) {
        return ByteCount(times != 0 && bytes.total > kMost / times ? kMost : times * bytes.total);
    }
    std::uint64_t Get() const noexcept { return total; }

private:
    static constexpr std::uint64_t kMost = UINT64_MAX;
    std::uint64_t total = 0;
};

// The characters of a number written in decimal, its minus sign included.
inline std::uint64_t DecimalLength(std::int64_t value) {
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t length = value < 0 ? 2 : 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++length;
    }
    return length;
}

// The characters of the numbers 1 to n written in decimal, one after the other.
std::uint64_t DecimalLengthsUpTo(std::int64_t n);

// A size as messages show it: "512 bytes" below 1000 bytes, else one decimal and a unit of powers of 1000
// ("2.1 GB"). A size that a file needs is rounded up and the space that a disk has rounded down, so that a
// file said not to fit never shows a size within the space.
enum class SizeRounding { Up, Down };
std::u16string ReadableSize(std::uint64_t bytes, SizeRounding rounding);

// How a file's size is counted: exactly, or as a bound that is never below it and costs next to nothing, as it
// takes no answer into account.
enum class SizeCount { Exact, Bound };

// Inside a job, before the output file is created: when the file, of bytes(SizeCount::Exact), would not fit
// in the space left where the output path points, the user is told `tooLarge` with the two sizes and
// ConversionAborted is thrown. Nothing is checked where the space is not known or does not bound the file (a
// device); the exact size is counted only when the bound does not fit.
void RefuseWithoutRoom(UserInteraction& ui, std::u16string_view outputPath,
                       const std::function<std::uint64_t(SizeCount)>& bytes, std::u16string_view tooLarge);

}  // namespace tallyforge
