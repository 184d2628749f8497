#pragma once

// One respondent's number, version number and answers, and the records of one file in file order.

#include <cstdint>
#include <span>
#include <vector>

namespace tallyforge {

class RespondentRecord {
public:
    RespondentRecord() = default;
    virtual ~RespondentRecord() = default;
    RespondentRecord(const RespondentRecord&) = default;
    RespondentRecord& operator=(const RespondentRecord&) = default;
    RespondentRecord(RespondentRecord&&) noexcept = default;
    RespondentRecord& operator=(RespondentRecord&&) noexcept = default;

    std::int32_t GetRespondentNumber() const noexcept { return respondentNumber; }
    void SetRespondentNumber(std::int32_t n) noexcept { respondentNumber = n; }
    std::int32_t GetVersionNumber() const noexcept { return versionNumber; }
    void SetVersionNumber(std::int32_t n) noexcept { versionNumber = n; }
    std::int32_t GetAnswerCount() const noexcept { return static_cast<std::int32_t>(answers.size()); }
    // Resizes the answers, new ones 0; InvalidArgumentError for a negative n.
    void SetAnswerCount(std::int32_t n);
    // InvalidArgumentError outside 0..count-1.
    std::int32_t GetAnswer(std::int32_t position) const;
    void SetAnswer(std::int32_t position, std::int32_t value);

private:
    friend class RespondentList;

    std::int32_t respondentNumber = 0;
    std::int32_t versionNumber = 0;
    std::vector<std::int32_t> answers;
};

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
    RespondentList() = default;
    virtual ~RespondentList() = default;
    RespondentList(const RespondentList&) = default;
    RespondentList& operator=(const RespondentList&) = default;
    RespondentList(RespondentList&&) noexcept = default;
    RespondentList& operator=(RespondentList&&) noexcept = default;

    std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(respondentNumbers.size()); }
    // The record at a position, valid until the list changes; InvalidArgumentError outside 0..count-1.
    RespondentView At(std::int32_t position) const;
    // Appends a copy and returns its position. OutOfMemoryError beyond the storage budget.
    std::int32_t Add(const RespondentRecord& record);
    std::int32_t Add(const RespondentView& record);
    void RemoveAll() noexcept;

private:
    std::vector<std::int32_t> respondentNumbers;
    std::vector<std::int32_t> versionNumbers;
    std::vector<std::size_t> answerStarts;  // one more entry than records once the first is added
    std::vector<std::int32_t> answers;
};

}  // namespace tallyforge
