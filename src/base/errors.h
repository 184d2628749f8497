#pragma once

// The errors that carry a text for the user, and the storage budget that turns absurd counts into
// "Out of memory." before Linux's overcommit can let an allocation succeed and the process be killed later.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace tallyforge {

// Base of every error whose description is shown to the user as it stands.
class DescribedError : public std::exception {
public:
    explicit DescribedError(std::u16string description);
    const std::u16string& GetDescription() const noexcept { return description; }
    const char* what() const noexcept override { return narrow.c_str(); }

private:
    std::u16string description;
    std::string narrow;  // UTF-8 copy for what()
};

// A position or number outside its container, or a negative size.
class InvalidArgumentError : public DescribedError {
public:
    InvalidArgumentError();
};

// Storage that cannot be had, or that would go beyond the model's budget.
class OutOfMemoryError : public DescribedError {
public:
    OutOfMemoryError();
};

// Upper bound for the storage that one design or one respondent list may take. A desktop survey study is
// far below it (10,000 versions x 100 sets x 50 items is about 240 MiB with the model's per-set overhead),
// while a header claiming billions of sets or items is refused at once instead of being overcommitted.
inline constexpr std::uint64_t kStorageBudgetBytes = std::uint64_t{1} << 30;

// Throws OutOfMemoryError when count elements of elementSize bytes, added to alreadyUsed bytes, would go
// beyond the budget. Counts are taken as unsigned 64-bit so that no product can wrap.
void RequireStorage(std::uint64_t count, std::uint64_t elementSize, std::uint64_t alreadyUsed = 0);

}  // namespace tallyforge
