/*
 * Keeps the records in parallel arrays, with all answers end to end in one vector and answerStarts
 * marking where each record's answers begin. Add extends the arrays together, and At cuts a view
 * back out of them.
 */
#include "respondents/respondent.h"

#include "base/errors.h"

namespace tallyforge {

RespondentView RespondentList::At(std::int32_t position) const {
    if (position < 0 || position >= GetCount()) {
        throw InvalidArgumentError();
    }
    const auto p = static_cast<std::size_t>(position);
    // After records of 3 and 2 answers answerStarts is {0, 3, 5}, so position 1 gives the 2
    // answers from index 3.
    return {respondentNumbers[p], versionNumbers[p],
            std::span<const std::int32_t>(answers.data() + answerStarts[p], answerStarts[p + 1] - answerStarts[p])};
}

std::int32_t RespondentList::Add(const RespondentView& record) {
    const std::uint64_t used = (respondentNumbers.size() + versionNumbers.size()) * sizeof(std::int32_t) +
                               answerStarts.size() * sizeof(std::size_t) + answers.size() * sizeof(std::int32_t);
    RequireStorage(record.answers.size() * sizeof(std::int32_t) + 2 * sizeof(std::int32_t) + sizeof(std::size_t), 1,
                   used);
    const std::size_t oldAnswers = answers.size();
    const std::size_t oldCount = respondentNumbers.size();
    try {
        if (answerStarts.empty()) {
            answerStarts.push_back(0);
        }
        answers.insert(answers.end(), record.answers.begin(), record.answers.end());
        answerStarts.push_back(answers.size());
        respondentNumbers.push_back(record.respondentNumber);
        versionNumbers.push_back(record.versionNumber);
    } catch (...) {
        // Keep the arrays in step when a growth fails half-way.
        answers.resize(oldAnswers);
        // One start more than records stays; after a failed first Add that is the lone 0, which
        // the empty test above then finds in place.
        answerStarts.resize(oldCount + 1);
        respondentNumbers.resize(oldCount);
        versionNumbers.resize(oldCount);
        throw;
    }
    return static_cast<std::int32_t>(oldCount);
}

}  // namespace tallyforge
