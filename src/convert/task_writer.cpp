#include "convert/task_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "base/errors.h"
#include "design/design.h"
#include "files/output_file.h"

namespace tallyforge {

namespace {

constexpr std::size_t kZeroRunValues = 32 * 1024;

// Composed tasks are kept only while they are small: a version coded for millions of items is streamed.
constexpr std::uint64_t kMaxVersionCacheBytes = std::uint64_t{1} << 20;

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
        if (const std::int64_t column = ItemColumn(item, width); column != 0) {
            Zeros(column - 1);
            sink.WriteBytes(worst ? std::string_view("-1 ") : std::string_view("1 "));
            Zeros(width - column);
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

    void ChoiceLine(const DesignSet& set, std::int32_t answer, AnswerCoding coding) {
        NumbersLine(std::array<std::int64_t, 2>{ChoicePosition(set, answer, coding), 99});
    }

private:
    Sink& sink;
};

}  // namespace

std::int32_t ChoicePosition(const DesignSet& set, std::int32_t answer, AnswerCoding coding) {
    if (coding == AnswerCoding::Positions) {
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

std::int64_t ItemColumn(std::int32_t item, std::int64_t width) {
    return item >= 1 && item <= width ? item : 0;
}

TaskFileWriter::TaskFileWriter(OutputTextFile& output, const Design& studyDesign, AnswerType answerType,
                               AnswerCoding coding, std::uint64_t cacheBytes)
    : file(output),
      design(studyDesign),
      tasksPerSet(TasksPerSet(answerType)),
      answerCoding(coding),
      cache(static_cast<std::size_t>(studyDesign.GetVersionCount())),
      cacheLeft(cacheBytes) {}

TaskFileWriter::~TaskFileWriter() = default;

const std::vector<std::string>* TaskFileWriter::ComposedTasks(std::int32_t versionIndex) {
    ComposedVersion& composed = cache[static_cast<std::size_t>(versionIndex)];
    if (composed.decided) {
        return composed.tasks.empty() ? nullptr : &composed.tasks;
    }
    composed.decided = true;
    const DesignVersion& version = design.VersionAt(versionIndex);
    const std::int64_t width = Width(version);
    const auto alternatives = static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0));
    // A task line, then per alternative the values with their spaces, a minus sign and the line end.
    const std::uint64_t taskBytes =
        16 + alternatives * (2 * static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0)) + 3);
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(version.GetNumSets()) * static_cast<std::uint64_t>(tasksPerSet) * taskBytes;
    if (width < 0 || version.GetNumSets() == 0 || bytes > kMaxVersionCacheBytes || bytes > cacheLeft) {
        return nullptr;
    }
    composed.tasks.reserve(static_cast<std::size_t>(version.GetNumSets()) * static_cast<std::size_t>(tasksPerSet));
    for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
        for (int task = 0; task < tasksPerSet; ++task) {
            std::string text;
            text.reserve(static_cast<std::size_t>(taskBytes));
            StringSink sink(text);
            LineComposer<StringSink>(sink).TaskLines(version.GetSet(i), version.GetItemsPerSet(), width, task == 1);
            composed.tasks.push_back(std::move(text));
        }
    }
    cacheLeft -= bytes;
    return &composed.tasks;
}

std::int64_t TaskFileWriter::Write(std::int32_t respondentNumber, std::span<const std::int32_t> answers,
                                   std::int32_t versionIndex) {
    const DesignVersion& version = design.VersionAt(versionIndex);
    const std::int32_t numSets = version.GetNumSets();
    const std::int64_t tasks = std::int64_t{numSets} * tasksPerSet;
    if (static_cast<std::int64_t>(answers.size()) < tasks) {
        throw InvalidArgumentError();  // the job checks the count first; never read past the answers
    }
    const std::vector<std::string>* composed = ComposedTasks(versionIndex);
    const std::int64_t width = Width(version);
    LineComposer<OutputTextFile> out(file);
    out.HeaderLine(respondentNumber, version, tasksPerSet);
    std::size_t k = 0;
    for (std::int32_t i = 0; i < numSets; ++i) {
        const DesignSet& set = version.GetSet(i);
        for (int task = 0; task < tasksPerSet; ++task, ++k) {
            if (composed != nullptr) {
                file.WriteBytes((*composed)[k]);
            } else {
                out.TaskLines(set, version.GetItemsPerSet(), width, task == 1);
            }
            out.ChoiceLine(set, answers[k], answerCoding);
        }
    }
    return tasks;
}

}  // namespace tallyforge
