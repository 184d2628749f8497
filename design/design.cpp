/*
 * Holds a design as versions, each with sets of item numbers, and keeps counts and storage in
 * step. The version's setters check their arguments and the storage budget before they change
 * anything, and a failed allocation leaves the version as it was. Set indexes and item positions
 * start at 0 and are checked on access; versions are reached by index or by their number, which
 * need not be unique. A design also keeps a running byte total, so that each added version is
 * charged against what is already held.
 */
#include "design/design.h"

#include <algorithm>
#include <utility>

#include "text/errors.h"

namespace tallyforge {

namespace {

constexpr std::uint64_t kItemBytes = sizeof(std::int32_t);

// Refuses a layout of numSets sets of itemsPerSet items whose storage goes beyond the budget.
void RequireSetStorage(std::int32_t numSets, std::int32_t itemsPerSet) {
    // A negative count is taken as 0, since the cast to unsigned would turn it into a huge size.
    // Three sets of four items cost 3 * (sizeof(DesignSet) + 16) bytes.
    const auto perSet = sizeof(DesignSet) + kItemBytes * static_cast<std::uint64_t>(std::max(itemsPerSet, 0));
    RequireStorage(static_cast<std::uint64_t>(std::max(numSets, 0)), perSet);
}

}  // namespace

void DesignSet::Resize(std::int32_t n) {
    // Remaining positions keep their items and new ones hold 0. The size follows only after the
    // resize has succeeded, so ItemAt never reads past the vector.
    items.resize(static_cast<std::size_t>(n), 0);
    size = n;
}

std::int32_t& DesignSet::ItemAt(std::int32_t position) {
    if (position < 0 || position >= size) {
        throw InvalidArgumentError();
    }
    return items[static_cast<std::size_t>(position)];
}

std::int32_t DesignSet::ItemAt(std::int32_t position) const {
    if (position < 0 || position >= size) {
        throw InvalidArgumentError();
    }
    return items[static_cast<std::size_t>(position)];
}

void DesignVersion::SetNumSets(std::int32_t n) {
    // A negative itemsPerSet is kept only while there are no sets to size with it.
    if (n < 0 || (n > 0 && itemsPerSet < 0)) {
        throw InvalidArgumentError();
    }
    RequireSetStorage(n, itemsPerSet);
    const std::size_t oldCount = sets.size();
    const auto newCount = static_cast<std::size_t>(n);
    if (newCount <= oldCount) {
        sets.resize(newCount);
    } else {
        // Growing one set at a time is how the version-2 reader builds a version, so grow in place; a failed
        // allocation puts the list back as it was.
        try {
            sets.resize(newCount);
            for (std::size_t i = oldCount; i < newCount; ++i) {
                sets[i].Resize(std::max(itemsPerSet, 0));
            }
        } catch (...) {
            sets.resize(oldCount);
            throw;
        }
    }
    numSets = n;
}

void DesignVersion::SetItemsPerSet(std::int32_t n) {
    if (n < 0 && !sets.empty()) {
        throw InvalidArgumentError();
    }
    RequireSetStorage(numSets, n);
    // Works on a copy, so a resize that throws halfway cannot leave sets of different lengths; the
    // price is both lists in memory at once.
    std::vector<DesignSet> resized(sets);
    for (DesignSet& set : resized) {
        set.Resize(n);
    }
    sets = std::move(resized);
    itemsPerSet = n;
}

DesignSet& DesignVersion::GetSet(std::int32_t index) {
    if (index < 0 || index >= numSets) {
        throw InvalidArgumentError();
    }
    return sets[static_cast<std::size_t>(index)];
}

const DesignSet& DesignVersion::GetSet(std::int32_t index) const {
    if (index < 0 || index >= numSets) {
        throw InvalidArgumentError();
    }
    return sets[static_cast<std::size_t>(index)];
}

std::uint64_t DesignVersion::StorageBytes() const noexcept {
    return sizeof(DesignVersion) +
           static_cast<std::uint64_t>(sets.size()) *
               (sizeof(DesignSet) + kItemBytes * static_cast<std::uint64_t>(std::max(itemsPerSet, 0)));
}

DesignVersion& Design::VersionAt(std::int32_t index) {
    if (index < 0 || index >= GetVersionCount()) {
        throw InvalidArgumentError();
    }
    return versions[static_cast<std::size_t>(index)];
}

const DesignVersion& Design::VersionAt(std::int32_t index) const {
    if (index < 0 || index >= GetVersionCount()) {
        throw InvalidArgumentError();
    }
    return versions[static_cast<std::size_t>(index)];
}

std::int32_t Design::FindVersion(std::int32_t number) const noexcept {
    // With duplicate numbers the first version added wins.
    for (std::size_t i = 0; i < versions.size(); ++i) {
        if (versions[i].GetNumber() == number) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

DesignVersion Design::GetVersion(std::int32_t number) const {
    const std::int32_t index = FindVersion(number);
    if (index < 0) {
        throw InvalidArgumentError();
    }
    return versions[static_cast<std::size_t>(index)];
}

std::int32_t Design::AddVersion(const DesignVersion& version) {
    return AddVersion(DesignVersion(version));
}

std::int32_t Design::AddVersion(DesignVersion&& version) {
    // Measured while the version still holds its sets, before the move can empty it.
    const std::uint64_t bytes = version.StorageBytes();
    RequireStorage(1, bytes, storageBytes);
    versions.push_back(std::move(version));
    // Charged only once the version is in the list, so a throwing push_back leaves the total
    // right.
    storageBytes += bytes;
    return static_cast<std::int32_t>(versions.size() - 1);
}

void Design::RemoveAll() noexcept {
    versions.clear();
    storageBytes = 0;
}

}  // namespace tallyforge
