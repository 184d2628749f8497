#include "analysis/long_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "analysis/result_file.h"
#include "base/failure.h"
#include "convert/conversion_job.h"
#include "convert/task_writer.h"
#include "design/design.h"
#include "files/output_file.h"

namespace tallyforge {

namespace {

constexpr std::size_t kZeroRunColumns = 16 * 1024;

// ",0,0,0..." for up to kZeroRunColumns columns; a study of more items is written in pieces.
std::string_view ZeroRun() {
    static const std::string run = [] {
        std::string text;
        for (std::size_t i = 0; i < kZeroRunColumns; ++i) {
            text += ",0";
        }
        return text;
    }();
    return run;
}

template <class Int>
void Append(std::string& text, Int value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    text.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

// Rows longer than this are written in pieces and never composed ahead: a study of very many items.
constexpr std::int64_t kLongestComposedRow = 64 * 1024;
// Rows are copied in blocks of this many bytes, reading and writing up to a block beyond their end.
constexpr std::size_t kCopyBlock = 32;
// The composed rows of all versions together stay below this.
constexpr std::uint64_t kComposedBytes = std::uint64_t{32} << 20;

// The rows of one task without their first two fields, "set,task,kind,position,item,sign,0,i1,...\n" each: the same for
// every respondent who saw the set, but for the chosen flag.
struct TaskRows {
    std::string text;
    std::vector<std::size_t> rowStart;  // and one past the last row
    std::vector<std::size_t> chosenAt;  // the offset of each row's chosen flag
};

class ExportWriter {
public:
    ExportWriter(OutputTextFile& output, const Design& studyDesign, int perSet)
        : file(output),
          design(studyDesign),
          tasksPerSet(perSet),
          composed(static_cast<std::size_t>(studyDesign.GetVersionCount())) {
        std::int32_t items = 0;
        for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
            items = std::max(items, design.VersionAt(v).GetNumItems());
        }
        width = std::max<std::int64_t>(std::int64_t{items} - 1, 0);
    }

    void Header() {
        std::string names = "respondent,version,set,task,kind,position,item,sign,chosen";
        for (std::int64_t k = 1; k <= width; ++k) {
            names += ",i";
            Append(names, k);
            if (names.size() > kLongestComposedRow) {
                file.WriteBytes(names);
                names.clear();
            }
        }
        names += '\n';
        file.WriteBytes(names);
    }

    // Writes the rows of one task; chosen is the position (from 1) of the chosen alternative.
    void Task(std::int32_t respondent, std::int32_t versionNumber, std::int32_t versionIndex, std::int32_t setIndex,
              int kind, std::int32_t chosen) {
        const DesignVersion& version = design.VersionAt(versionIndex);
        // "respondent,version," is all that differs between respondents of a version: the set, the task
        // number and the kind are part of the composed rows.
        if (respondent != prefixRespondent || versionNumber != prefixVersion || prefix.empty()) {
            prefix.clear();
            Append(prefix, respondent);
            prefix += ',';
            Append(prefix, versionNumber);
            prefix += ',';
            prefixRespondent = respondent;
            prefixVersion = versionNumber;
            std::memcpy(shortPrefix.data(), prefix.data(), std::min(prefix.size(), shortPrefix.size()));
        }
        if (2 * width + 40 > kLongestComposedRow) {
            StreamRows(version, setIndex, kind, chosen);
            return;
        }
        const TaskRows* rows = Composed(versionIndex, setIndex, kind);
        if (rows == nullptr) {
            scratch = Compose(version, setIndex, kind);
            rows = &scratch;
        }
        // Straight into one block for the whole task. A prefix that fits shortPrefix is copied whole, as a
        // fixed-size copy the compiler inlines, and the row copied after it overwrites what lies beyond.
        const std::size_t alternatives = rows->rowStart.size() - 1;
        const std::size_t total = rows->rowStart.back() + alternatives * prefix.size();
        char* const start = file.Reserve(total + kCopyBlock);  // the block copies may run past the end
        if (start == nullptr && buffer.size() < total + kCopyBlock) {
            buffer.resize(total + kCopyBlock);
        }
        const bool shortOne = prefix.size() <= shortPrefix.size();
        char* at = start != nullptr ? start : buffer.data();
        for (std::size_t j = 0; j < alternatives; ++j) {
            if (shortOne) {
                std::memcpy(at, shortPrefix.data(), shortPrefix.size());
            } else {
                std::memcpy(at, prefix.data(), prefix.size());
            }
            at += prefix.size();
            const std::size_t length = rows->rowStart[j + 1] - rows->rowStart[j];
            const char* row = rows->text.data() + rows->rowStart[j];
            for (std::size_t copied = 0; copied < length; copied += kCopyBlock) {
                std::memcpy(at + copied, row + copied, kCopyBlock);  // whole blocks: inlined, no call per row
            }
            if (static_cast<std::int32_t>(j) + 1 == chosen) {
                at[rows->chosenAt[j] - rows->rowStart[j]] = '1';
            }
            at += length;
        }
        if (start != nullptr) {
            file.Commit(total);
        } else {
            file.WriteBytes(std::string_view(buffer.data(), total));
        }
    }

private:
    // "set,task,kind,position,item,sign,"; then the chosen flag; then ",i1,...,iN-1".
    void RowStart(std::string& out, std::int32_t setIndex, std::int32_t position, std::int32_t item, int kind) const {
        Append(out, setIndex + 1);
        out += ',';
        Append(out, static_cast<std::int64_t>(setIndex) * tasksPerSet + kind + 1);  // the task, as the task file counts
        out += kind == 1 ? ",worst," : ",best,";
        Append(out, position);
        out += ',';
        Append(out, item);
        out += kind == 1 ? ",-1," : ",1,";
    }

    // Appends the item columns, calling flush whenever the text grows long.
    template <class Flush>
    void ItemColumns(std::string& out, std::int64_t column, int kind, Flush&& flush) const {
        const auto zeros = [&](std::int64_t count) {
            const std::string_view run = ZeroRun();
            while (count > 0) {
                const auto take = std::min<std::int64_t>(count, static_cast<std::int64_t>(kZeroRunColumns));
                out.append(run.substr(0, static_cast<std::size_t>(2 * take)));
                count -= take;
                flush();
            }
        };
        if (column == 0) {
            zeros(width);
        } else {
            zeros(column - 1);
            out += kind == 1 ? ",-1" : ",1";
            zeros(width - column);
        }
        out += '\n';
    }

    TaskRows Compose(const DesignVersion& version, std::int32_t setIndex, int kind) const {
        const DesignSet& set = version.GetSet(setIndex);
        const std::int64_t versionWidth = std::int64_t{version.GetNumItems()} - 1;
        TaskRows rows;
        for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
            rows.rowStart.push_back(rows.text.size());
            RowStart(rows.text, setIndex, j + 1, set.ItemAt(j), kind);
            rows.chosenAt.push_back(rows.text.size());
            rows.text += '0';
            ItemColumns(rows.text, ItemColumn(set.ItemAt(j), versionWidth), kind, [] {});
        }
        rows.rowStart.push_back(rows.text.size());
        rows.text.append(kCopyBlock, '\0');  // what the last row's block copy may read beyond it
        return rows;
    }

    // The tasks of a version composed once, while they fit the budget; nullptr otherwise.
    const TaskRows* Composed(std::int32_t versionIndex, std::int32_t setIndex, int kind) {
        auto& tasks = composed[static_cast<std::size_t>(versionIndex)];
        if (tasks.empty() && !refused.contains(versionIndex)) {
            const DesignVersion& version = design.VersionAt(versionIndex);
            const std::uint64_t bytes = static_cast<std::uint64_t>(version.GetNumSets()) *
                                        static_cast<std::uint64_t>(tasksPerSet) *
                                        static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0)) *
                                        static_cast<std::uint64_t>(2 * width + 40);
            if (bytes > budget) {
                refused.insert(versionIndex);
                return nullptr;
            }
            budget -= bytes;
            for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
                for (int k = 0; k < tasksPerSet; ++k) {
                    tasks.push_back(Compose(version, i, k));
                }
            }
        }
        if (tasks.empty()) {
            return nullptr;
        }
        return &tasks[static_cast<std::size_t>(setIndex) * static_cast<std::size_t>(tasksPerSet) +
                      static_cast<std::size_t>(kind)];
    }

    // Rows too long to compose: each written in pieces.
    void StreamRows(const DesignVersion& version, std::int32_t setIndex, int kind, std::int32_t chosen) {
        const DesignSet& set = version.GetSet(setIndex);
        const std::int64_t versionWidth = std::int64_t{version.GetNumItems()} - 1;
        for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
            buffer = prefix;
            RowStart(buffer, setIndex, j + 1, set.ItemAt(j), kind);
            buffer += j + 1 == chosen ? '1' : '0';
            ItemColumns(buffer, ItemColumn(set.ItemAt(j), versionWidth), kind, [&] {
                if (static_cast<std::int64_t>(buffer.size()) > kLongestComposedRow) {
                    file.WriteBytes(buffer);
                    buffer.clear();
                }
            });
            file.WriteBytes(buffer);
        }
    }

    OutputTextFile& file;
    const Design& design;
    int tasksPerSet;
    std::int64_t width = 0;  // the study's item columns: one less than the largest number of items
    std::vector<std::vector<TaskRows>> composed;
    std::set<std::int32_t> refused;
    std::uint64_t budget = kComposedBytes;
    std::string prefix;
    std::array<char, kCopyBlock> shortPrefix{};  // the prefix, for the fixed-size copy; "2147483647,2147483647," fits
    std::int32_t prefixRespondent = 0;
    std::int32_t prefixVersion = 0;
    std::string buffer;
    TaskRows scratch;
};

}  // namespace

ExportSummary WriteLongExport(OutputTextFile& file, const ReadStudy& study, AnswerType answerType,
                              AnswerCoding answerCoding) {
    const Design& design = study.design;
    const int tasksPerSet = TasksPerSet(answerType);
    ExportWriter out(file, design, tasksPerSet);
    out.Header();
    ExportSummary summary;
    for (std::int32_t r = 0; r < study.respondents.GetCount(); ++r) {
        const RespondentView respondent = study.respondents.At(r);
        const std::int32_t v = study.versionOf[static_cast<std::size_t>(r)];
        const DesignVersion& version = design.VersionAt(v);
        const std::int32_t alternatives = version.GetItemsPerSet();
        std::size_t k = 0;
        for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
            const DesignSet& set = version.GetSet(i);
            for (int task = 0; task < tasksPerSet; ++task, ++k) {
                const std::int32_t chosen = ChoicePosition(set, respondent.answers[k], answerCoding);
                if (chosen < 1 || chosen > alternatives) {
                    ++summary.tasksLeftOut;
                    continue;
                }
                out.Task(respondent.respondentNumber, respondent.versionNumber, v, i, task, chosen);
                ++summary.tasks;
                summary.rows += alternatives;
            }
        }
    }
    return summary;
}

std::optional<ExportSummary> ExportStudy(UserInteraction& ui, const ConversionRequest& request) {
    return RunJob(ui, [&] {
        const ReadStudy study = ReadAndCheckStudy(ui, request);
        const std::unique_ptr<OutputTextFile> file = CreateResultFile(ui, request);
        ExportSummary summary;
        WriteAndCloseResultFile(
            ui, *file, [&] { summary = WriteLongExport(*file, study, request.answerType, request.answerCoding); });
        return summary;
    });
}

}  // namespace tallyforge
