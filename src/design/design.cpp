/*
 * Keeps the design model consistent and within its storage budget. The sets of a version are
 * resized through SetNumSets and SetItemsPerSet, which check their argument and the budget before
 * they allocate and store the new count last, so numSets still matches the list when a call
 * throws. Design adds up the bytes of the versions appended to it, and VersionLookup indexes their
 * numbers for repeated searches.
 */
#include "design/design.h"

#include <algorithm>
#include <utility>

#include "base/errors.h"

namespace tallyforge {

std::uint64_t SetStorageBytes(std::int32_t itemsPerSet) noexcept {
    return sizeof(DesignSet) + sizeof(std::int32_t) * static_cast<std::uint64_t>(std::max(itemsPerSet, 0));
}

void RequireSetStorage(std::int32_t numSets, std::int32_t itemsPerSet) {
    RequireStorage(static_cast<std::uint64_t>(std::max(numSets, 0)), SetStorageBytes(itemsPerSet));
}

void DesignSet::Resize(std::int32_t n) {
    // Slots that remain keep their items; new ones start at 0, which is outside the item numbers
    // 1..n that the balance measures count.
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
    // Checked before the list changes, so a refusal leaves the version as it was.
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
    // Works on a copy: if an allocation fails halfway, the original sets still all have
    // itemsPerSet slots. A negative n gets here only when there are no sets, so Resize never sees
    // it.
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
    return sizeof(DesignVersion) + static_cast<std::uint64_t>(sets.size()) * SetStorageBytes(itemsPerSet);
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

std::int32_t Design::AddVersion(DesignVersion version) {
    // Measured before the move below, which can leave the argument without its sets. The running
    // total grows only once push_back has succeeded.
    const std::uint64_t bytes = version.StorageBytes();
    RequireStorage(1, bytes, storageBytes);
    versions.push_back(std::move(version));
    storageBytes += bytes;
    return static_cast<std::int32_t>(versions.size() - 1);
}

VersionLookup::VersionLookup(const Design& design) {
    // With versions numbered 5, 7, 5 the map holds 5 at position 0 and 7 at position 1. It is a
    // snapshot: versions added or renumbered later are not seen.
    for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
        positions.emplace(design.VersionAt(p).GetNumber(), p);  // a later version of the same number is not kept
    }
}

std::int32_t VersionLookup::Find(std::int32_t number) const {
    const auto found = positions.find(number);
    return found == positions.end() ? -1 : found->second;
}

}  // namespace tallyforge
