#include "convert/task_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "convert/output_text.h"
#include "design/design.h"
#include "respondents/respondent.h"
#include "text/errors.h"

namespace tallyforge {

namespace {

constexpr std::size_t kZeroRunValues = 32 * 1024;

// "0 0 0 ... " for up to kZeroRunValues values; longer runs are written in several pieces, so a version
// claiming billions of items costs no memory, only file size.
const std::array<char, 2 * kZeroRunValues>& ZeroRun() {
    static const auto run = [] {
        std::array<char, 2 * kZeroRunValues> text{};
        for (std::size_t i = 0; i < kZeroRunValues; ++i) {
            text[2 * i] = '0';
            text[2 * i + 1] = ' ';
        }
        return text;
    }();
    return run;
}

class LineComposer {
public:
    explicit LineComposer(OutputTextFile& out) : file(out) {}

    // Writes the values separated by single spaces and ends the line.
    template <std::size_t N>
    void NumbersLine(const std::array<std::int64_t, N>& values) {
        char* start = file.Reserve(N * 21 + 2);
        char* p = start;
        for (std::size_t i = 0; i < N; ++i) {
            if (i != 0) {
                *p++ = ' ';
            }
            p = std::to_chars(p, p + 20, values[i]).ptr;
        }
        *p++ = '\r';
        *p++ = '\n';
        file.Commit(static_cast<std::size_t>(p - start));
    }

    void Zeros(std::int64_t count) {
        const auto& run = ZeroRun();
        while (count > 0) {
            const auto take = std::min<std::int64_t>(count, static_cast<std::int64_t>(kZeroRunValues));
            file.WriteBytes(std::string_view(run.data(), static_cast<std::size_t>(2 * take)));
            count -= take;
        }
    }

    // The alternative line of an item: width values "%d ", sign in the item's own column.
    void AlternativeLine(std::int64_t width, std::int32_t item, bool worst) {
        if (item >= 1 && item <= width) {
            Zeros(item - 1);
            file.WriteBytes(worst ? std::string_view("-1 ") : std::string_view("1 "));
            Zeros(width - item);
        } else {
            Zeros(width);  // the last item is the reference, and any other number is coded like it
        }
        file.WriteBytes("\r\n");
    }

private:
    OutputTextFile& file;
};

std::int32_t ChoicePosition(const DesignSet& set, std::int32_t answer, bool answersAreAlternatives) {
    if (answersAreAlternatives) {
        return answer;
    }
    std::int32_t position = 0;
    for (std::int32_t j = 0; j < set.GetSize(); ++j) {
        if (set.ItemAt(j) == answer) {
            position = j + 1;  // the last position that shows the item wins
        }
    }
    return position;
}

}  // namespace

void WriteRespondentBlock(OutputTextFile& file, std::int32_t respondentNumber, const std::int32_t* answers,
                          std::int32_t answerCount, const DesignVersion& version, bool bestAndWorst,
                          bool answersAreAlternatives) {
    LineComposer out(file);
    const std::int32_t numSets = version.GetNumSets();
    const std::int32_t alternatives = version.GetItemsPerSet();
    const std::int64_t width = static_cast<std::int64_t>(version.GetNumItems()) - 1;
    const std::int64_t tasks = static_cast<std::int64_t>(numSets) * (bestAndWorst ? 2 : 1);
    const int tasksPerSet = bestAndWorst ? 2 : 1;

    out.NumbersLine(std::array<std::int64_t, 5>{respondentNumber, 0, width, tasks, 0});
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < numSets; ++i) {
        const DesignSet& set = version.GetSet(i);
        for (int task = 0; task < tasksPerSet; ++task) {
            const bool worst = task == 1;
            out.NumbersLine(std::array<std::int64_t, 2>{alternatives, 1});
            for (std::int32_t j = 0; j < alternatives; ++j) {
                if (width < 0) {
                    throw InvalidArgumentError();  // no layout exists for fewer than one item
                }
                out.AlternativeLine(width, set.ItemAt(j), worst);
            }
            if (k >= answerCount) {
                throw InvalidArgumentError();  // the job checks the count first; never read past the answers
            }
            const std::int32_t answer = answers[k++];
            out.NumbersLine(std::array<std::int64_t, 2>{ChoicePosition(set, answer, answersAreAlternatives), 99});
        }
    }
}

void WriteRespondentBlock(OutputTextFile& file, const RespondentRecord& record, const DesignVersion& version,
                          bool bestAndWorst, bool answersAreAlternatives) {
    std::vector<std::int32_t> answers(static_cast<std::size_t>(record.GetAnswerCount()));
    for (std::int32_t k = 0; k < record.GetAnswerCount(); ++k) {
        answers[static_cast<std::size_t>(k)] = record.GetAnswer(k);
    }
    WriteRespondentBlock(file, record.GetRespondentNumber(), answers.data(), record.GetAnswerCount(), version,
                         bestAndWorst, answersAreAlternatives);
}

}  // namespace tallyforge
