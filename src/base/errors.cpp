/*
 * Builds the errors that carry a user text and refuses storage beyond the budget.
 */
#include "base/errors.h"

#include <utility>

#include "base/encoding.h"
#include "base/messages.h"

namespace tallyforge {

// The parameter is already moved from when narrow is built, so description must stay declared
// before narrow.
DescribedError::DescribedError(std::u16string text) : description(std::move(text)), narrow(ToUtf8(description)) {}

InvalidArgumentError::InvalidArgumentError() : DescribedError(std::u16string(messages::kInvalidArgument)) {}

OutOfMemoryError::OutOfMemoryError() : DescribedError(std::u16string(messages::kOutOfMemory)) {}

void RequireStorage(std::uint64_t count, std::uint64_t elementSize, std::uint64_t alreadyUsed) {
    if (alreadyUsed > kStorageBudgetBytes) {
        throw OutOfMemoryError();
    }
    const std::uint64_t room = kStorageBudgetBytes - alreadyUsed;
    // Dividing keeps the test free of overflow; a count of exactly room / elementSize still
    // passes.
    if (elementSize != 0 && count > room / elementSize) {
        throw OutOfMemoryError();
    }
}

}  // namespace tallyforge
