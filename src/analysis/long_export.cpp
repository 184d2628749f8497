#include "analysis/long_export.h"

#include <algorithm>
#include <array>
#include <charconv>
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

class RowWriter {
public:
    RowWriter(OutputTextFile& output, std::int64_t studyWidth) : file(output), width(studyWidth) {}

    void Header() {
        file.WriteBytes("respondent,version,set,task,kind,position,item,sign,chosen");
        std::string names;
        for (std::int64_t k = 1; k <= width; ++k) {
            names += ",i";
            Append(names, k);
            if (names.size() > 64 * 1024) {
                file.WriteBytes(names);
                names.clear();
            }
        }
        names += '\n';
        file.WriteBytes(names);
    }

    // The start of every row of one task: "respondent,version,set,task,kind,".
    void BeginTask(std::int32_t respondent, std::int32_t version, std::int32_t set, std::int64_t task, bool worst) {
        prefix.clear();
        Append(prefix, respondent);
        prefix += ',';
        Append(prefix, version);
        prefix += ',';
        Append(prefix, set);
        prefix += ',';
        Append(prefix, task);
        prefix += worst ? ",worst," : ",best,";
        sign = worst ? -1 : 1;
    }

    void Row(std::int32_t position, std::int32_t item, std::int64_t column, bool chosen) {
        row = prefix;
        Append(row, position);
        row += ',';
        Append(row, item);
        row += sign < 0 ? ",-1," : ",1,";
        row += chosen ? '1' : '0';
        if (column == 0) {
            Zeros(width);
        } else {
            Zeros(column - 1);
            row += sign < 0 ? ",-1" : ",1";
            Zeros(width - column);
        }
        row += '\n';
        file.WriteBytes(row);
    }

private:
    template <class Int>
    static void Append(std::string& text, Int value) {
        std::array<char, 24> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        text.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }

    void Zeros(std::int64_t count) {
        const std::string_view run = ZeroRun();
        while (count > 0) {
            const auto take = std::min<std::int64_t>(count, static_cast<std::int64_t>(kZeroRunColumns));
            row.append(run.substr(0, static_cast<std::size_t>(2 * take)));
            count -= take;
            if (row.size() > 64 * 1024) {
                file.WriteBytes(row);  // a study of very many items: never hold a whole row
                row.clear();
            }
        }
    }

    OutputTextFile& file;
    std::int64_t width;
    std::string prefix;
    std::string row;
    int sign = 1;
};

}  // namespace

ExportSummary WriteLongExport(OutputTextFile& file, const ReadStudy& study, AnswerType answerType,
                              AnswerCoding answerCoding) {
    const Design& design = study.design;
    std::int32_t items = 0;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        items = std::max(items, design.VersionAt(v).GetNumItems());
    }
    RowWriter out(file, std::max<std::int64_t>(std::int64_t{items} - 1, 0));
    out.Header();
    const int tasksPerSet = TasksPerSet(answerType);
    ExportSummary summary;
    for (std::int32_t r = 0; r < study.respondents.GetCount(); ++r) {
        const RespondentView respondent = study.respondents.At(r);
        const DesignVersion& version = design.VersionAt(study.versionOf[static_cast<std::size_t>(r)]);
        const std::int32_t alternatives = version.GetItemsPerSet();
        const std::int64_t width = std::int64_t{version.GetNumItems()} - 1;
        std::size_t k = 0;
        for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
            const DesignSet& set = version.GetSet(i);
            for (int task = 0; task < tasksPerSet; ++task, ++k) {
                const std::int32_t chosen = ChoicePosition(set, respondent.answers[k], answerCoding);
                if (chosen < 1 || chosen > alternatives) {
                    ++summary.tasksLeftOut;
                    continue;
                }
                out.BeginTask(respondent.respondentNumber, respondent.versionNumber, i + 1,
                              static_cast<std::int64_t>(k) + 1, task == 1);
                for (std::int32_t j = 0; j < alternatives; ++j) {
                    const std::int32_t item = set.ItemAt(j);
                    out.Row(j + 1, item, ItemColumn(item, width), j + 1 == chosen);
                }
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
