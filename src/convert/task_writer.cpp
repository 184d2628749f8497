#include "convert/task_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "convert/study.h"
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

    // The alternative line of an item: columns values "%d ", the sign in the item's own column.
    void AlternativeLine(std::int64_t columns, std::int32_t item, TaskKind kind) {
        if (const std::int64_t column = ItemColumn(item, columns); column != 0) {
            Zeros(column - 1);
            sink.WriteBytes(kind == TaskKind::Worst ? std::string_view("-1 ") : std::string_view("1 "));
            Zeros(columns - column);
        } else {
            Zeros(columns);  // the last item is the reference, and any other number is coded like it
        }
        sink.WriteBytes("\r\n");
    }

    // A task line and the alternative lines of one set; InvalidArgumentError when a line is due and the
    // version has fewer than one item.
    void TaskLines(const DesignVersion& version, std::int32_t setIndex, TaskKind kind) {
        const std::int32_t alternatives = version.GetItemsPerSet();
        const std::int64_t columns = ItemColumns(version);
        const DesignSet& set = version.GetSet(setIndex);
        NumbersLine(std::array<std::int64_t, 2>{alternatives, 1});
        for (std::int32_t j = 0; j < alternatives; ++j) {
            if (columns < 0) {
                throw InvalidArgumentError();  // no layout exists for fewer than one item
            }
            AlternativeLine(columns, set.ItemAt(j), kind);
        }
    }

    // The block's header line: respondent, 0, the values per alternative line, the number of tasks, 0.
    void HeaderLine(std::int32_t respondentNumber, const DesignVersion& version, int tasksPerSet) {
        NumbersLine(std::array<std::int64_t, 5>{respondentNumber, 0, ItemColumns(version),
                                                std::int64_t{version.GetNumSets()} * tasksPerSet, 0});
    }

    void ChoiceLine(const CodedTask& task) { NumbersLine(std::array<std::int64_t, 2>{task.choiceLine, 99}); }

private:
    Sink& sink;
};

}  // namespace

TaskFileWriter::TaskFileWriter(OutputTextFile& output, const Design& design, AnswerType answerType,
                               AnswerCoding answerCoding, std::uint64_t cacheBytes)
    : file(output), coding(design, answerType, answerCoding), compositions(design.GetVersionCount(), cacheBytes) {}

TaskFileWriter::~TaskFileWriter() = default;

const TaskFileWriter::ComposedTasks* TaskFileWriter::Composed(std::int32_t versionIndex) {
    const DesignVersion& version = coding.GetDesign().VersionAt(versionIndex);
    const int tasksPerSet = coding.GetTasksPerSet();
    const std::int64_t columns = ItemColumns(version);
    const auto alternatives = static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0));
    // A task line, then per alternative the values with their spaces, a minus sign and the line end.
    const std::uint64_t taskBytes =
        16 + alternatives * (2 * static_cast<std::uint64_t>(std::max<std::int64_t>(columns, 0)) + 3);
    const auto bytes = [&]() -> std::optional<std::uint64_t> {
        const std::uint64_t total =
            static_cast<std::uint64_t>(version.GetNumSets()) * static_cast<std::uint64_t>(tasksPerSet) * taskBytes;
        if (columns < 0 || version.GetNumSets() == 0 || total > kMaxVersionCacheBytes) {
            return std::nullopt;
        }
        return total;
    };
    return compositions.Get(versionIndex, bytes, [&](ComposedTasks& tasks) {
        tasks.reserve(static_cast<std::size_t>(version.GetNumSets()) * static_cast<std::size_t>(tasksPerSet));
        for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
            for (int k = 0; k < tasksPerSet; ++k) {
                std::string text;
                text.reserve(static_cast<std::size_t>(taskBytes));
                StringSink sink(text);
                LineComposer<StringSink>(sink).TaskLines(version, i, k == 0 ? TaskKind::Best : TaskKind::Worst);
                tasks.push_back(std::move(text));
            }
        }
    });
}

std::int64_t TaskFileWriter::Write(std::int32_t respondentNumber, std::span<const std::int32_t> answers,
                                   std::int32_t versionIndex) {
    const DesignVersion& version = coding.GetDesign().VersionAt(versionIndex);
    const std::int64_t tasks = std::int64_t{version.GetNumSets()} * coding.GetTasksPerSet();
    if (static_cast<std::int64_t>(answers.size()) < tasks) {
        throw InvalidArgumentError();  // the job checks the count first; never read past the answers
    }
    const ComposedTasks* composed = Composed(versionIndex);
    LineComposer<OutputTextFile> out(file);
    out.HeaderLine(respondentNumber, version, coding.GetTasksPerSet());
    const CodedRespondent respondent =
        coding.Respondent(0, {respondentNumber, version.GetNumber(), answers}, versionIndex);
    coding.ForEachTask(respondent, [&](const CodedTask& task) {
        if (composed != nullptr) {
            file.WriteBytes((*composed)[static_cast<std::size_t>(task.task)]);
        } else {
            out.TaskLines(version, task.set, task.kind);
        }
        out.ChoiceLine(task);
    });
    return tasks;
}

namespace {

// What every respondent of the version writes but its respondent number and choice lines: the header line
// without the number, the task and alternative lines, and the choice lines' " 99" and line ends.
ByteCount VersionBytes(const DesignVersion& version, int tasksPerSet) {
    const std::int64_t columns = ItemColumns(version);
    const std::int64_t tasks = std::int64_t{version.GetNumSets()} * tasksPerSet;
    // "R 0 W T 0\r\n" but R; then per task "A 1\r\n" and " 99\r\n" after the chosen position.
    ByteCount bytes(3 + DecimalLength(columns) + 1 + DecimalLength(tasks) + 4);
    bytes +=
        ByteCount::Times(static_cast<std::uint64_t>(tasks), ByteCount(DecimalLength(version.GetItemsPerSet()) + 4 + 5));
    if (columns < 0) {
        return bytes;  // no alternative line can be written; the job refuses such a version's respondents
    }
    // Per alternative "0 " for each column and the line end; a worst task's "-1 " is one byte longer than "1 ".
    const ByteCount line(2 * static_cast<std::uint64_t>(columns) + 2);
    const auto alternatives = static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0));
    bytes += ByteCount::Times(static_cast<std::uint64_t>(tasks), ByteCount::Times(alternatives, line));
    if (tasksPerSet == 2) {
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            const DesignSet& set = version.GetSet(s);
            for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
                bytes += ByteCount(ItemColumn(set.ItemAt(j), columns) != 0 ? 1u : 0u);
            }
        }
    }
    return bytes;
}

}  // namespace

std::uint64_t TaskFileBytes(const Study& study, AnswerType answerType, AnswerCoding answerCoding, SizeCount count) {
    const TaskCoding coding(study.design, answerType, answerCoding);
    std::vector<ByteCount> versionBytes;
    versionBytes.reserve(static_cast<std::size_t>(study.design.GetVersionCount()));
    for (std::int32_t v = 0; v < study.design.GetVersionCount(); ++v) {
        const DesignVersion& version = study.design.VersionAt(v);
        versionBytes.push_back(VersionBytes(version, coding.GetTasksPerSet()));
        if (count == SizeCount::Bound) {
            const auto tasks =
                static_cast<std::uint64_t>(version.GetNumSets()) * static_cast<std::uint64_t>(coding.GetTasksPerSet());
            versionBytes.back() += ByteCount::Times(tasks, ByteCount(DecimalLength(INT32_MIN)));
        }
    }
    ByteCount total;
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) {
        std::uint64_t own = DecimalLength(respondent.number);
        if (count == SizeCount::Exact) {
            coding.ForEachTask(respondent, [&](const CodedTask& task) { own += DecimalLength(task.choiceLine); });
        }
        total += versionBytes[static_cast<std::size_t>(respondent.versionIndex)];
        total += ByteCount(own);
    });
    return total.Get();
}

}  // namespace tallyforge
