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

// Composed tasks are kept only while they are small: a version coded for millions of items is streamed.
constexpr std::uint64_t kMaxVersionCacheBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kMaxCacheBytes = std::uint64_t{32} << 20;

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

std::int64_t Width(const DesignVersion& version) {
    return static_cast<std::int64_t>(version.GetNumItems()) - 1;
}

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

// Writes into the task file, or into a string when a version's tasks are composed once for reuse.
class StringSink {
public:
    explicit StringSink(std::string& out) : text(out) {}
    void WriteBytes(std::string_view bytes) { text.append(bytes); }

private:
    std::string& text;
};

template <class Sink>
class LineComposer {
public:
    explicit LineComposer(Sink& out) : sink(out) {}

    // Writes the values separated by single spaces and ends the line.
    template <std::size_t N>
    void NumbersLine(const std::array<std::int64_t, N>& values) {
        char line[N * 21 + 2];
        char* p = line;
        for (std::size_t i = 0; i < N; ++i) {
            if (i != 0) {
                *p++ = ' ';
            }
            p = std::to_chars(p, p + 20, values[i]).ptr;
        }
        *p++ = '\r';
        *p++ = '\n';
        sink.WriteBytes(std::string_view(line, static_cast<std::size_t>(p - line)));
    }

    void Zeros(std::int64_t count) {
        const auto& run = ZeroRun();
        while (count > 0) {
            const auto take = std::min<std::int64_t>(count, static_cast<std::int64_t>(kZeroRunValues));
            sink.WriteBytes(std::string_view(run.data(), static_cast<std::size_t>(2 * take)));
            count -= take;
        }
    }

    // The alternative line of an item: width values "%d ", sign in the item's own column.
    void AlternativeLine(std::int64_t width, std::int32_t item, bool worst) {
        if (item >= 1 && item <= width) {
            Zeros(item - 1);
            sink.WriteBytes(worst ? std::string_view("-1 ") : std::string_view("1 "));
            Zeros(width - item);
        } else {
            Zeros(width);  // the last item is the reference, and any other number is coded like it
        }
        sink.WriteBytes("\r\n");
    }

    // A task line and the alternative lines of one set; InvalidArgumentError when a line is due and the
    // version has fewer than one item.
    void TaskLines(const DesignSet& set, std::int32_t alternatives, std::int64_t width, bool worst) {
        NumbersLine(std::array<std::int64_t, 2>{alternatives, 1});
        for (std::int32_t j = 0; j < alternatives; ++j) {
            if (width < 0) {
                throw InvalidArgumentError();  // no layout exists for fewer than one item
            }
            AlternativeLine(width, set.ItemAt(j), worst);
        }
    }

    // The block's header line: respondent, 0, the values per alternative line, the number of tasks, 0.
    void HeaderLine(std::int32_t respondentNumber, const DesignVersion& version, int tasksPerSet) {
        NumbersLine(std::array<std::int64_t, 5>{respondentNumber, 0, Width(version),
                                                std::int64_t{version.GetNumSets()} * tasksPerSet, 0});
    }

    void ChoiceLine(const DesignSet& set, std::int32_t answer, bool answersAreAlternatives) {
        NumbersLine(std::array<std::int64_t, 2>{ChoicePosition(set, answer, answersAreAlternatives), 99});
    }

private:
    Sink& sink;
};

}  // namespace

void WriteRespondentBlock(OutputTextFile& file, std::int32_t respondentNumber, const std::int32_t* answers,
                          std::int32_t answerCount, const DesignVersion& version, bool bestAndWorst,
                          bool answersAreAlternatives) {
    LineComposer<OutputTextFile> out(file);
    const std::int32_t numSets = version.GetNumSets();
    const std::int64_t width = Width(version);
    const int tasksPerSet = bestAndWorst ? 2 : 1;

    out.HeaderLine(respondentNumber, version, tasksPerSet);
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < numSets; ++i) {
        const DesignSet& set = version.GetSet(i);
        for (int task = 0; task < tasksPerSet; ++task) {
            out.TaskLines(set, version.GetItemsPerSet(), width, task == 1);
            if (k >= answerCount) {
                throw InvalidArgumentError();  // the job checks the count first; never read past the answers
            }
            out.ChoiceLine(set, answers[k++], answersAreAlternatives);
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

TaskBlockWriter::TaskBlockWriter(OutputTextFile& output, bool bestAndWorstAnswers, bool alternativesAnswers)
    : file(output), bestAndWorst(bestAndWorstAnswers), answersAreAlternatives(alternativesAnswers) {}

TaskBlockWriter::~TaskBlockWriter() = default;

const std::vector<std::string>* TaskBlockWriter::ComposedTasks(const DesignVersion& version, std::size_t key) {
    if (key >= cache.size()) {
        cache.resize(key + 1);
    }
    ComposedVersion& composed = cache[key];
    if (composed.decided) {
        return composed.cacheable ? &composed.tasks : nullptr;
    }
    composed.decided = true;
    const std::int64_t width = Width(version);
    const int tasksPerSet = bestAndWorst ? 2 : 1;
    const auto alternatives = static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0));
    // A task line, then per alternative the values with their spaces, a minus sign and the line end.
    const std::uint64_t taskBytes =
        16 + alternatives * (2 * static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0)) + 3);
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(version.GetNumSets()) * static_cast<std::uint64_t>(tasksPerSet) * taskBytes;
    if (width < 0 || bytes > kMaxVersionCacheBytes || cachedBytes + bytes > kMaxCacheBytes) {
        return nullptr;
    }
    composed.tasks.reserve(static_cast<std::size_t>(version.GetNumSets() * tasksPerSet));
    for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
        for (int task = 0; task < tasksPerSet; ++task) {
            std::string text;
            text.reserve(static_cast<std::size_t>(taskBytes));
            StringSink sink(text);
            LineComposer<StringSink>(sink).TaskLines(version.GetSet(i), version.GetItemsPerSet(), width, task == 1);
            composed.tasks.push_back(std::move(text));
        }
    }
    composed.cacheable = true;
    cachedBytes += bytes;
    return &composed.tasks;
}

void TaskBlockWriter::Write(std::int32_t respondentNumber, const std::int32_t* answers, std::int32_t answerCount,
                            const DesignVersion& version, std::size_t versionKey) {
    const std::vector<std::string>* tasks = ComposedTasks(version, versionKey);
    const int tasksPerSet = bestAndWorst ? 2 : 1;
    const std::int32_t numSets = version.GetNumSets();
    if (tasks == nullptr || answerCount < numSets * tasksPerSet) {
        WriteRespondentBlock(file, respondentNumber, answers, answerCount, version, bestAndWorst,
                             answersAreAlternatives);
        return;
    }
    LineComposer<OutputTextFile> out(file);
    out.HeaderLine(respondentNumber, version, tasksPerSet);
    std::size_t k = 0;
    for (std::int32_t i = 0; i < numSets; ++i) {
        const DesignSet& set = version.GetSet(i);
        for (int task = 0; task < tasksPerSet; ++task, ++k) {
            file.WriteBytes((*tasks)[k]);
            out.ChoiceLine(set, answers[k], answersAreAlternatives);
        }
    }
}

}  // namespace tallyforge
