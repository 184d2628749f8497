#include "analysis/long_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/result_file.h"
#include "base/failure.h"
#include "base/messages.h"
#include "convert/conversion_job.h"
#include "convert/output_size.h"
#include "convert/task_coding.h"
#include "convert/version_compositions.h"
#include "design/design.h"
#include "files/output_file.h"
#include "text/csv_line.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

constexpr std::size_t kZeroRunColumns = 16 * 1024;

constexpr std::string_view kHeaderNames = "case,respondent,version,set,task,kind,position,item,sign,chosen";
// After item, with labels: text, apart from the numeric columns that an estimation reads.
constexpr std::string_view kLabelName = ",label";

// The case numbers 1, 2, 3 ... of the tasks written, with the number of digits of the next one, kept as it
// goes so that neither the writing nor the counting of sizes has to measure each number.
struct CaseNumbers {
    std::uint64_t next = 1;
    std::uint64_t digits = 1;
    std::uint64_t firstLonger = 10;  // the first number of more digits

    // Numbers from the next one on that have its number of digits.
    std::uint64_t OfSameLength() const noexcept { return firstLonger - next; }
    void Advance() noexcept {
        if (++next == firstLonger && digits < 19) {
            ++digits;
            firstLonger *= 10;
        }
    }
};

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

// Rows of tasks ready to be written for a respondent, a task's alternatives in turn: each row a slot for the
// task's "case,respondent,version,", then "set,task,kind,position,item,sign,0,i1,...\n", which is the same for
// every respondent who saw the set but for the chosen flag. The slots hold the prefix of the last task written,
// and are made longer or shorter when a task's prefix is.
struct ComposedRows {
    std::size_t prefixLength = 0;
    std::string text;
    // Where each row starts, and one past the last, and where each row's chosen flag is: as if the slots were
    // empty, so that they hold whatever the prefix's length.
    std::vector<std::size_t> rowStart{0};
    std::vector<std::size_t> chosenAt;

    std::size_t SlotAt(std::size_t row) const { return rowStart[row] + row * prefixLength; }
    std::size_t ChosenAt(std::size_t row) const { return chosenAt[row] + (row + 1) * prefixLength; }

    void SetPrefixLength(std::size_t length) {
        if (length == prefixLength) {
            return;
        }
        std::string slotted;
        slotted.reserve(rowStart.back() + (rowStart.size() - 1) * length);
        for (std::size_t row = 0; row + 1 < rowStart.size(); ++row) {
            slotted.append(length, ',');  // the task's prefix goes here
            slotted.append(text, SlotAt(row) + prefixLength, rowStart[row + 1] - rowStart[row]);
        }
        text = std::move(slotted);
        prefixLength = length;
    }
};

// Copies 4 to 64 bytes as two fixed-size copies that overlap, which the compiler inlines: a row's prefix.
void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 32) {
        std::memcpy(to, from, 32);
        std::memcpy(to + n - 32, from + n - 32, 32);
    } else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    }
}

class ExportWriter {
public:
    ExportWriter(OutputTextFile& output, const Design& studyDesign, const ItemLabels& itemLabels, int perSet,
                 std::uint64_t composedBytes)
        : file(output),
          design(studyDesign),
          labels(itemLabels.IsEmpty() ? nullptr : &itemLabels),
          tasksPerSet(perSet),
          studyColumns(std::max<std::int64_t>(std::int64_t{LargestItemCount(studyDesign)} - 1, 0)),
          compositions(studyDesign.GetVersionCount(), composedBytes) {}

    void Header() {
        std::string names(kHeaderNames);
        if (labels != nullptr) {
            names.insert(names.find(",sign"), kLabelName);
        }
        for (std::int64_t k = 1; k <= studyColumns; ++k) {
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

    // Writes the rows of a respondent's tasks: chosen holds each task's chosen position (from 1), or 0 for a task
    // that is left out.
    void Respondent(std::int32_t respondent, std::int32_t versionNumber, std::int32_t versionIndex,
                    std::span<const std::int32_t> chosen) {
        // "respondent,version,", all that differs between respondents of a version: 4 to 24 bytes, after the case.
        char* const start = prefixDigits.data() + caseLength + 1;
        char* end = std::to_chars(start, start + 11, respondent).ptr;
        *end++ = ',';
        end = std::to_chars(end, end + 11, versionNumber).ptr;
        *end++ = ',';
        respondentLength = static_cast<std::size_t>(end - start);

        const DesignVersion& version = design.VersionAt(versionIndex);
        const auto tasks = static_cast<std::int32_t>(chosen.size());
        if (2 * studyColumns + 40 > kLongestComposedRow) {
            for (std::int32_t t = 0; t < tasks; ++t) {
                if (chosen[static_cast<std::size_t>(t)] != 0) {
                    TakeCase();
                    StreamRows(version, t / tasksPerSet, t % tasksPerSet, chosen[static_cast<std::size_t>(t)]);
                }
            }
            return;
        }
        ComposedRows* rows = Composed(versionIndex);
        // Slots of another length are remade for all the version's rows: worth it only for a respondent who writes a
        // good part of them, so that a version's respondents whose numbers differ in length, and who leave most
        // tasks out, never cost a remaking each.
        const auto written =
            static_cast<std::int32_t>(std::ranges::count_if(chosen, [](std::int32_t c) { return c != 0; }));
        if (rows == nullptr || (rows->prefixLength != NextPrefixLength() && 4 * written < tasks)) {
            // Each task composed on its own: a version beyond the budget, or a few tasks.
            for (std::int32_t t = 0; t < tasks; ++t) {
                if (chosen[static_cast<std::size_t>(t)] != 0) {
                    scratch = ComposedRows{};
                    scratch.prefixLength = NextPrefixLength();
                    AppendTask(scratch, version, t / tasksPerSet, t % tasksPerSet);
                    WriteTasks(scratch, scratch.chosenAt.size(), 0, 1, chosen.subspan(static_cast<std::size_t>(t), 1));
                }
            }
            return;
        }
        // Runs of tasks that are written, each in one piece, of case numbers of one length.
        const std::size_t alternatives = static_cast<std::size_t>(std::max(version.GetItemsPerSet(), 0));
        std::size_t first = 0;
        while (first < chosen.size()) {
            if (chosen[first] == 0) {
                ++first;
                continue;
            }
            const std::uint64_t sameLength = cases.OfSameLength();
            std::size_t last = first + 1;
            while (last < chosen.size() && chosen[last] != 0 && last - first < sameLength) {
                ++last;
            }
            rows->SetPrefixLength(NextPrefixLength());
            WriteTasks(*rows, alternatives, first, last, chosen.subspan(first, last - first));
            first = last;
        }
    }

private:
    // The length of the next task's "case,respondent,version,".
    std::size_t NextPrefixLength() const noexcept { return cases.digits + 1 + respondentLength; }

    // Counts the case up by one in prefixDigits, from its last digit, as the prefix of the next task: a carry
    // beyond the first digit makes it a digit longer, which moves the rest of the prefix.
    void TakeCase() {
        char* const digits = prefixDigits.data();
        std::size_t at = caseLength;
        while (at > 0 && digits[at - 1] == '9') {
            digits[--at] = '0';
        }
        if (at == 0) {
            std::memmove(digits + 1, digits, caseLength + 1 + respondentLength);
            digits[0] = '1';
            ++caseLength;
        } else {
            ++digits[at - 1];
        }
        prefix = std::string_view(digits, caseLength + 1 + respondentLength);
        cases.Advance();
    }

    // Writes tasks first to last of rows, of alternatives rows each, in one piece, with each task's prefix in its
    // rows' slots, which must be of its length, and each task's chosen flag set: both are set in rows themselves, and
    // the flags reset after.
    void WriteTasks(ComposedRows& rows, std::size_t alternatives, std::size_t first, std::size_t last,
                    std::span<const std::int32_t> chosen) {
        char* const text = rows.text.data();
        const char* const digits = prefixDigits.data();
        const std::size_t prefixLength = rows.prefixLength;
        for (std::size_t t = first; t < last; ++t) {
            TakeCase();
            for (std::size_t row = t * alternatives; row < (t + 1) * alternatives; ++row) {
                CopyShort(text + rows.SlotAt(row), digits, prefixLength);
            }
        }
        const auto chosenRow = [&](std::size_t t) {
            return t * alternatives + static_cast<std::size_t>(chosen[t - first]) - 1;
        };
        for (std::size_t t = first; t < last; ++t) {
            text[rows.ChosenAt(chosenRow(t))] = '1';
        }
        const std::size_t begin = rows.SlotAt(first * alternatives);
        file.WriteBytes(std::string_view(text + begin, rows.SlotAt(last * alternatives) - begin));
        for (std::size_t t = first; t < last; ++t) {
            text[rows.ChosenAt(chosenRow(t))] = '0';
        }
    }

    // "set,task,kind,position,item,sign,"; then the chosen flag; then ",i1,...,iN-1".
    void RowStart(std::string& out, std::int32_t setIndex, std::int32_t position, std::int32_t item, int kind) const {
        Append(out, setIndex + 1);
        out += ',';
        Append(out, static_cast<std::int64_t>(setIndex) * tasksPerSet + kind + 1);  // the task, as the task file counts
        out += kind == 1 ? ",worst," : ",best,";
        Append(out, position);
        out += ',';
        Append(out, item);
        if (labels != nullptr) {
            out += ',';
            out += CsvField(labels->GetLabel(item));
        }
        out += kind == 1 ? ",-1," : ",1,";
    }

    // Appends the item columns, calling flush whenever the text grows long.
    template <class Flush>
    void AppendItemColumns(std::string& out, std::int64_t column, int kind, Flush&& flush) const {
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
            zeros(studyColumns);
        } else {
            zeros(column - 1);
            out += kind == 1 ? ",-1" : ",1";
            zeros(studyColumns - column);
        }
        out += '\n';
    }

    // Appends the rows of one task.
    void AppendTask(ComposedRows& rows, const DesignVersion& version, std::int32_t setIndex, int kind) const {
        const DesignSet& set = version.GetSet(setIndex);
        const std::int64_t versionColumns = ItemColumns(version);
        for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
            rows.text.append(rows.prefixLength, ',');
            const std::size_t start = rows.text.size();
            RowStart(rows.text, setIndex, j + 1, set.ItemAt(j), kind);
            rows.chosenAt.push_back(rows.rowStart.back() + rows.text.size() - start);
            rows.text += '0';
            AppendItemColumns(rows.text, ItemColumn(set.ItemAt(j), versionColumns), kind, [] {});
            rows.rowStart.push_back(rows.rowStart.back() + rows.text.size() - start);
        }
    }

    // The tasks of a version composed once, while they fit the budget; nullptr otherwise.
    ComposedRows* Composed(std::int32_t versionIndex) {
        const DesignVersion& version = design.VersionAt(versionIndex);
        const std::uint64_t bytes = static_cast<std::uint64_t>(version.GetNumSets()) *
                                    static_cast<std::uint64_t>(tasksPerSet) *
                                    static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0)) *
                                    static_cast<std::uint64_t>(2 * studyColumns + 40 + 44);
        ComposedRows* rows = compositions.Get(
            versionIndex, [&] { return std::optional<std::uint64_t>(bytes); },
            [&](ComposedRows& composed) {
                composed.prefixLength = NextPrefixLength();
                composed.text.reserve(static_cast<std::size_t>(bytes));
                for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
                    for (int k = 0; k < tasksPerSet; ++k) {
                        AppendTask(composed, version, i, k);
                    }
                }
            });
        // A version without a single row has nothing to copy.
        return rows != nullptr && !rows->chosenAt.empty() ? rows : nullptr;
    }

    // Rows too long to compose: each written in pieces.
    void StreamRows(const DesignVersion& version, std::int32_t setIndex, int kind, std::int32_t chosen) {
        const DesignSet& set = version.GetSet(setIndex);
        const std::int64_t versionColumns = ItemColumns(version);
        for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
            buffer.assign(prefix);
            RowStart(buffer, setIndex, j + 1, set.ItemAt(j), kind);
            buffer += j + 1 == chosen ? '1' : '0';
            AppendItemColumns(buffer, ItemColumn(set.ItemAt(j), versionColumns), kind, [&] {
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
    const ItemLabels* labels;  // none without labels: no label column
    int tasksPerSet;
    std::int64_t studyColumns;  // the study's item columns: one less than the largest number of items
    VersionCompositions<ComposedRows> compositions;
    CaseNumbers cases;  // the next case to take
    // The last task's "case,respondent,version,", from the case 0 before the first, and its parts' lengths.
    std::array<char, 64> prefixDigits{'0', ','};
    std::size_t caseLength = 1;
    std::size_t respondentLength = 0;
    std::string_view prefix;  // all of it
    std::string buffer;       // a row too long to compose, in pieces
    ComposedRows scratch;     // a task of a version beyond the budget
};

}  // namespace

ExportSummary WriteLongExport(OutputTextFile& file, const Study& study, AnswerType answerType,
                              AnswerCoding answerCoding, std::uint64_t composedBytes,
                              const std::function<bool()>& cancelRequested) {
    const TaskCoding coding(study.design, answerType, answerCoding);
    ExportWriter out(file, study.design, study.labels, coding.GetTasksPerSet(), composedBytes);
    out.Header();
    ExportSummary summary;
    std::vector<std::int32_t> chosen;  // per task of a respondent: the chosen position, or 0 for a task left out
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) {
        StopIfCancelled(cancelRequested);
        chosen.clear();
        coding.ForEachTask(respondent, [&](const CodedTask& task) {
            chosen.push_back(task.Chosen());
            if (task.Chosen() == 0) {
                ++summary.tasksLeftOut;
            } else {
                ++summary.tasks;
                summary.rows += task.Alternatives();
            }
        });
        out.Respondent(respondent.number, respondent.version->GetNumber(), respondent.versionIndex, chosen);
    });
    return summary;
}

std::uint64_t LongExportBytes(const Study& study, AnswerType answerType, AnswerCoding answerCoding, SizeCount count) {
    const TaskCoding coding(study.design, answerType, answerCoding);
    const int tasksPerSet = coding.GetTasksPerSet();
    const std::int64_t studyColumns = std::max<std::int64_t>(std::int64_t{LargestItemCount(study.design)} - 1, 0);
    // The header: the names, ",i1" to ",iN-1", the line end.
    const bool labelled = !study.labels.IsEmpty();
    ByteCount total(kHeaderNames.size() + 1 + (labelled ? kLabelName.size() : 0));
    total += ByteCount::Times(2, ByteCount(static_cast<std::uint64_t>(studyColumns)));
    total += ByteCount(DecimalLengthsUpTo(studyColumns));
    // Per version and task, its rows but their prefixes "case,respondent,version,": "set,task,kind,position,item,
    // sign,chosen" and the item columns, each ",0" but the item's own ",1" or ",-1", and the line end.
    std::vector<std::vector<ByteCount>> taskBytes(static_cast<std::size_t>(study.design.GetVersionCount()));
    for (std::int32_t v = 0; v < study.design.GetVersionCount(); ++v) {
        const DesignVersion& version = study.design.VersionAt(v);
        const std::int64_t versionColumns = ItemColumns(version);
        std::vector<ByteCount>& bytes = taskBytes[static_cast<std::size_t>(v)];
        bytes.reserve(static_cast<std::size_t>(version.GetNumSets()) * static_cast<std::size_t>(tasksPerSet));
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            const DesignSet& set = version.GetSet(s);
            for (int kind = 0; kind < tasksPerSet; ++kind) {
                const bool worst = kind == 1;
                const std::uint64_t fixed = DecimalLength(s + 1) + 1 +
                                            DecimalLength(std::int64_t{s} * tasksPerSet + kind + 1) +
                                            (worst ? 7u : 6u) + 1 + (worst ? 4u : 3u) + 1 + 1;
                ByteCount rows = ByteCount::Times(static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0)),
                                                  ByteCount(fixed + 2 * static_cast<std::uint64_t>(studyColumns)));
                for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
                    const std::int32_t item = set.ItemAt(j);
                    rows += ByteCount(DecimalLength(j + 1) + DecimalLength(item) +
                                      (worst && ItemColumn(item, versionColumns) != 0 ? 1u : 0u) +
                                      (labelled ? 1 + CsvField(study.labels.GetLabel(item)).size() : 0u));
                }
                bytes.push_back(rows);
            }
        }
    }
    // As a bound, every task of a version taken as chosen.
    std::vector<ByteCount> allTasksBytes(taskBytes.size());
    std::vector<std::uint64_t> allTasksRows(taskBytes.size());
    for (std::int32_t v = 0; count == SizeCount::Bound && v < study.design.GetVersionCount(); ++v) {
        const auto at = static_cast<std::size_t>(v);
        for (const ByteCount bytes : taskBytes[at]) {
            allTasksBytes[at] += bytes;
        }
        allTasksRows[at] =
            taskBytes[at].size() * static_cast<std::uint64_t>(std::max(study.design.VersionAt(v).GetItemsPerSet(), 0));
    }
    // Each row's "case,": its rows counted per number of digits of the case, and added up at the end.
    CaseNumbers cases;
    std::array<std::uint64_t, 20> rowsOfCaseDigits{};
    std::int64_t boundTasks = 0;
    std::uint64_t boundRows = 0;
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) {
        const auto v = static_cast<std::size_t>(respondent.versionIndex);
        const std::uint64_t prefix =
            DecimalLength(respondent.number) + DecimalLength(respondent.version->GetNumber()) + 2;
        std::uint64_t rows = allTasksRows[v];
        if (count == SizeCount::Exact) {
            coding.ForEachTask(respondent, [&](const CodedTask& task) {
                if (task.Chosen() != 0) {
                    total += taskBytes[v][static_cast<std::size_t>(task.task)];
                    rows += static_cast<std::uint64_t>(task.Alternatives());
                    rowsOfCaseDigits[cases.digits] += static_cast<std::uint64_t>(task.Alternatives());
                    cases.Advance();
                }
            });
        } else {
            total += allTasksBytes[v];
            boundTasks += static_cast<std::int64_t>(taskBytes[v].size());
            boundRows += rows;
        }
        total += ByteCount::Times(rows, ByteCount(prefix));
    });
    if (count == SizeCount::Exact) {
        for (std::uint64_t digits = 1; digits < rowsOfCaseDigits.size(); ++digits) {
            total += ByteCount::Times(rowsOfCaseDigits[digits], ByteCount(digits + 1));
        }
    } else {  // every case number taken as long as the last
        total += ByteCount::Times(boundRows, ByteCount(DecimalLength(boundTasks) + 1));
    }
    return total.Get();
}

std::optional<ExportSummary> ExportStudy(UserInteraction& ui, const ConversionRequest& request, ResultTarget target,
                                         const std::function<void(const Study&)>& studyRead) {
    return RunJob(ui, [&] {
        const Study study = ReadAndCheckStudy(ui, request);
        if (studyRead) {
            studyRead(study);
        }
        if (target == ResultTarget::OutputPath) {  // a pipe or a terminal has no free space to measure
            RefuseWithoutRoom(
                ui, request.outputPath,
                [&](SizeCount count) {
                    return LongExportBytes(study, request.answerType, request.answerCoding, count);
                },
                messages::kResultTooLarge);
        }
        const std::unique_ptr<OutputTextFile> file = CreateResultFile(ui, request, target);
        ExportSummary summary;
        WriteAndCloseResultFile(ui, *file, [&] {
            summary = WriteLongExport(*file, study, request.answerType, request.answerCoding,
                                      kDefaultComposedExportBytes, [&ui] { return ui.CancelRequested(); });
        });
        return summary;
    });
}

void TellTasksLeftOut(UserInteraction& ui, const ExportSummary& summary) {
    if (summary.tasksLeftOut > 0) {
        ui.ShowMessage(FormatText(messages::kTasksLeftOut, {summary.tasksLeftOut}));
    }
}

}  // namespace tallyforge
