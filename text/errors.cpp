/*
 * Builds exceptions that hold their text as given and in UTF-8, and checks storage requests
 * against a byte budget.
 */
#include "text/errors.h"

#include <utility>

#include "text/encoding.h"

namespace tallyforge {

DescribedError::DescribedError(std::u16string text) : description(std::move(text)), narrow(ToUtf8(description)) {}

InvalidArgumentError::InvalidArgumentError() : DescribedError(kInvalidArgumentText) {}

OutOfMemoryError::OutOfMemoryError() : DescribedError(kOutOfMemoryText) {}

void RequireStorage(std::uint64_t count, std::uint64_t elementSize, std::uint64_t alreadyUsed) {
    if (alreadyUsed > kStorageBudgetBytes) {
        throw OutOfMemoryError();
    }
    const std::uint64_t room = kStorageBudgetBytes - alreadyUsed;
    // Dividing the room avoids the overflow that count * elementSize could cause; a zero
    // elementSize passes.
    if (elementSize != 0 && count > room / elementSize) {
        throw OutOfMemoryError();
    }
}

}  // namespace tallyforge
