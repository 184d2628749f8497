#pragma once

// The respondents of one file in file order: each one's number, version number and answers.

#include <cstdint>
#include <span>
#include <vector>

namespace tallyforge {

// One respondent as it lies in a RespondentList: no copy of the answers.
struct RespondentView {
    std::int32_t respondentNumber = 0;
    std::int32_t versionNumber = 0;
    std::span<const std::int32_t> answers;
};

// The records are kept in flat arrays, so that a file of a million respondents costs a few bytes per
// answer instead of an allocation per record.
class RespondentList {
public:
    std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(respondentNumbers.size()); }
    // The record at a position, valid until the list changes; InvalidArgumentError outside 0..count-1.
    RespondentView At(std::int32_t position) const;
    // Appends a copy and returns its position. OutOfMemoryError beyond the storage budget.
    std::int32_t Add(const RespondentView& record);

private:
    std::vector<std::int32_t> respondentNumbers;
    std::vector<std::int32_t> versionNumbers;
    std::vector<std::size_t> answerStarts;  // one more entry than records once the first is added
    std::vector<std::int32_t> answers;
};

}  // namespace tallyforge
