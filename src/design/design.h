#pragma once

// The design model: versions of the questionnaire, their sets and the item numbers each set shows.
// Plain values with deep copies; the setters of DesignVersion keep every set sized to itemsPerSet.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tallyforge {

class DesignSet {
public:
    std::int32_t GetSize() const noexcept { return size; }
    // The item number at a position, for reading and writing; InvalidArgumentError outside 0..size-1.
    std::int32_t& ItemAt(std::int32_t position);
    std::int32_t ItemAt(std::int32_t position) const;

private:
    friend class DesignVersion;
    void Resize(std::int32_t n);

    std::int32_t size = 0;
    std::vector<std::int32_t> items;
};

class DesignVersion {
public:
    std::int32_t GetNumber() const noexcept { return number; }
    void SetNumber(std::int32_t n) noexcept { number = n; }
    std::int32_t GetNumSets() const noexcept { return numSets; }
    // Resizes the sets to n, each sized to itemsPerSet; InvalidArgumentError for a negative n, or for any
    // sets while itemsPerSet is negative.
    void SetNumSets(std::int32_t n);
    std::int32_t GetItemsPerSet() const noexcept { return itemsPerSet; }
    // Resizes every set to n slots; InvalidArgumentError for a negative n when the version has sets.
    void SetItemsPerSet(std::int32_t n);
    std::int32_t GetNumItems() const noexcept { return numItems; }
    void SetNumItems(std::int32_t n) noexcept { numItems = n; }
    // The set at an index, for reading and changing; InvalidArgumentError outside 0..numSets-1.
    DesignSet& GetSet(std::int32_t index);
    const DesignSet& GetSet(std::int32_t index) const;

    // Bytes of storage the version holds, for the storage budget.
    std::uint64_t StorageBytes() const noexcept;

private:
    std::int32_t number = 0;
    std::int32_t numSets = 0;
    std::int32_t itemsPerSet = 0;
    std::int32_t numItems = 0;
    std::vector<DesignSet> sets;
};

class Design {
public:
    std::int32_t GetVersionCount() const noexcept { return static_cast<std::int32_t>(versions.size()); }
    // The version at a position, for reading and changing; InvalidArgumentError outside 0..count-1.
    DesignVersion& VersionAt(std::int32_t index);
    const DesignVersion& VersionAt(std::int32_t index) const;
    // Appends the version and returns its position. OutOfMemoryError when the design would outgrow the budget.
    std::int32_t AddVersion(DesignVersion version);

private:
    std::vector<DesignVersion> versions;
    std::uint64_t storageBytes = 0;
};

// Finds a respondent's version by its number: the first version with that number from the start of the
// list, as a design with two versions of one number is read. Built once per conversion.
class VersionLookup {
public:
    explicit VersionLookup(const Design& design);
    // The position of the first version with that number, or -1.
    std::int32_t Find(std::int32_t number) const;

private:
    std::unordered_map<std::int32_t, std::int32_t> positions;
};

// Bytes that one set of itemsPerSet items takes in the model, for the storage budget.
std::uint64_t SetStorageBytes(std::int32_t itemsPerSet) noexcept;
// Refuses a layout of numSets sets of itemsPerSet items whose storage goes beyond the budget.
void RequireSetStorage(std::int32_t numSets, std::int32_t itemsPerSet);

}  // namespace tallyforge
