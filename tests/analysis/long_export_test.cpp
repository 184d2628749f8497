// The long export against the task file: the same tasks, numbered alike, with the same columns and the same
// chosen alternative.

#include "analysis/long_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/encoding.h"
#include "convert/conversion_job.h"
#include "convert/task_writer.h"
#include "files/output_file.h"
#include "support/cancelling_ui.h"
#include "support/folder_names.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::ReadBytes;
using testing::RecordingUi;
using testing::TempDir;

std::vector<std::string> Lines(const std::string& text, const char* end) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    const std::string separator = end;
    while (at < text.size()) {
        const std::size_t next = text.find(separator, at);
        lines.push_back(text.substr(at, next - at));
        at = next + separator.size();
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, separator)) {
        if (!field.empty()) {
            fields.push_back(field);
        }
    }
    return fields;
}

// The version of the task file's worked example, of 4 items: set 1 shows items 1, 2, 3 and set 2 items 2, 4, 1;
// the answers are item numbers, separated by white space.
ConversionRequest WorkedExampleRequest(const TempDir& dir, const std::string& answers) {
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 4 1\n");
    request.respondentPath = dir.Write("answers.txt", answers);
    request.delimiter = Delimiter::Whitespace;
    request.answerCoding = AnswerCoding::ItemNumbers;
    request.outputPath = dir.File("long.csv");
    return request;
}

TEST(LongExport, TheWorkedExampleOfTheTaskFile) {
    // Respondent 101: best 2 and worst 3, then best 4 and worst 1. Written out by hand from that task file's lines.
    TempDir dir;
    const ConversionRequest request = WorkedExampleRequest(dir, "101 1 2 3 4 1\n");
    RecordingUi ui;
    const std::optional<ExportSummary> summary = ExportStudy(ui, request);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->tasks, 4);
    EXPECT_EQ(summary->rows, 12);
    EXPECT_EQ(summary->tasksLeftOut, 0);
    EXPECT_EQ(ReadBytes(request.outputPath),
              "case,respondent,version,set,task,kind,position,item,sign,chosen,i1,i2,i3\n"
              "1,101,1,1,1,best,1,1,1,0,1,0,0\n"
              "1,101,1,1,1,best,2,2,1,1,0,1,0\n"
              "1,101,1,1,1,best,3,3,1,0,0,0,1\n"
              "2,101,1,1,2,worst,1,1,-1,0,-1,0,0\n"
              "2,101,1,1,2,worst,2,2,-1,0,0,-1,0\n"
              "2,101,1,1,2,worst,3,3,-1,1,0,0,-1\n"
              "3,101,1,2,3,best,1,2,1,0,0,1,0\n"
              "3,101,1,2,3,best,2,4,1,1,0,0,0\n"
              "3,101,1,2,3,best,3,1,1,0,1,0,0\n"
              "4,101,1,2,4,worst,1,2,-1,0,0,-1,0\n"
              "4,101,1,2,4,worst,2,4,-1,0,0,0,0\n"
              "4,101,1,2,4,worst,3,1,-1,1,-1,0,0\n");
}

// Cancelled once the study has been read, the export stops before its next respondent, shows nothing and keeps
// the earlier file.
TEST(LongExport, CancelStopsTheWritingAndKeepsTheEarlierFile) {
    TempDir dir;
    std::string answers;
    for (int r = 1; r <= 10; ++r) {
        answers += std::to_string(r) + " 1 2 3 4 1\n";
    }
    const ConversionRequest request = WorkedExampleRequest(dir, answers);
    dir.Write("long.csv", "an earlier export\n");
    testing::CancelAfterReading ui;
    EXPECT_FALSE(ExportStudy(ui, request).has_value());
    EXPECT_TRUE(ui.readAll);
    EXPECT_EQ(ui.asksAfterReading, 2);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
    EXPECT_EQ(ReadBytes(request.outputPath), "an earlier export\n");
    EXPECT_EQ(testing::FolderNames(dir.Path()), (std::vector<std::string>{"answers.txt", "design.txt", "long.csv"}));
}

TEST(LongExport, TheCaseNumbersTheTasksWritten) {
    // Respondent 101 twice, the second time without a best answer in set 1: by hand, the first one's tasks 1 to 4
    // are cases 1 to 4, the second one's task 1 is left out and takes no number, its tasks 2 to 4 are cases 5 to 7.
    TempDir dir;
    const ConversionRequest request = WorkedExampleRequest(dir, "101 1 2 3 4 1\n101 1 0 3 4 1\n");
    RecordingUi ui;
    ASSERT_TRUE(ExportStudy(ui, request).has_value());
    std::vector<std::string> caseRespondentTask;
    const std::vector<std::string> rows = Lines(ReadBytes(request.outputPath), "\n");
    for (std::size_t row = 1; row < rows.size(); row += 3) {  // three alternatives a task
        const std::vector<std::string> fields = Fields(rows[row], ',');
        caseRespondentTask.push_back(fields[0] + " " + fields[1] + " " + fields[4]);
    }
    EXPECT_EQ(caseRespondentTask,
              (std::vector<std::string>{"1 101 1", "2 101 2", "3 101 3", "4 101 4", "5 101 2", "6 101 3", "7 101 4"}));
}

TEST(LongExport, LabelsGoInAColumnOfTheirOwn) {
    // Respondent 101 of the worked example, with labels that hold a comma, a quote and markup; item 4 has none.
    // The rows by hand; the estimation columns after the label as without labels.
    TempDir dir;
    ConversionRequest request = WorkedExampleRequest(dir, "101 1 2 3 4 1\n");
    request.labelsPath =
        dir.Write("labels.csv", "item,label\n1,\"Nuts, salted\"\n2,\"Say \"\"hi\"\"\"\n3,<b>Crème</b>\n");
    RecordingUi ui;
    ASSERT_TRUE(ExportStudy(ui, request).has_value()) << (ui.messages.empty() ? "" : ToUtf8(ui.messages[0]));
    const std::string text = ReadBytes(request.outputPath);
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "case,respondent,version,set,task,kind,position,item,label,sign,chosen,i1,i2,i3\n"
              "1,101,1,1,1,best,1,1,\"Nuts, salted\",1,0,1,0,0\n");
    EXPECT_NE(text.find("\n1,101,1,1,1,best,2,2,\"Say \"\"hi\"\"\",1,1,0,1,0\n"), std::string::npos);
    EXPECT_NE(text.find("\n1,101,1,1,1,best,3,3,<b>Crème</b>,1,0,0,0,1\n"), std::string::npos);
    EXPECT_NE(text.find("\n3,101,1,2,3,best,2,4,,1,1,0,0,0\n"), std::string::npos);
    // The size counted ahead is the size written, composed or task by task.
    EXPECT_EQ(LongExportBytes(ReadAndCheckStudy(ui, request), request.answerType, request.answerCoding), text.size());
}

// Two versions of 200 and 150 items in 10 sets of 20, so that a respondent's rows come to about 170 KB; respondent
// numbers of 1 to 5 digits in turn, in both versions, and answers that pick nothing among the others.
std::pair<std::string, std::string> WideStudy() {
    std::string design;
    for (const int items : {200, 150}) {
        design += items == 200 ? "1 10 20 " : "2 10 20 ";
        design += std::to_string(items);
        design += " 0\n";
        for (int set = 0; set < 10; ++set) {
            for (int j = 0; j < 20; ++j) {
                design += std::to_string((set * 37 + j * 13) % items + 1);
                design += j == 19 ? '\n' : ' ';
            }
        }
    }
    std::string answers;
    const int numbers[] = {9, 10, 99, 100, 7, 1000, 8, 12345, 6};
    for (int r = 0; r < 9; ++r) {
        answers += std::to_string(numbers[r]);
        answers += r % 2 == 0 ? ",1" : ",2";
        for (int k = 0; k < 20; ++k) {
            answers += ',';
            // 0, 21 and 22 pick nothing; respondent 12345 answers two tasks only
            answers += std::to_string(r == 7 ? (k % 10 == 3 ? 4 : 0) : (r * 7 + k * 3) % 23);
        }
        answers += '\n';
    }
    return {design, answers};
}

// Reads the task file and the export of the same study and compares them task by task; the case counts the
// task file's tasks that have a chosen alternative.
void ExpectExportCodesAsTheTaskFile(const std::string& design, const std::string& answers, AnswerType answerType,
                                    AnswerCoding answerCoding) {
    TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", design);
    request.respondentPath = dir.Write("answers.txt", answers);
    request.answerType = answerType;
    request.answerCoding = answerCoding;
    request.outputPath = dir.File("tasks.vek");
    RecordingUi ui;
    ASSERT_TRUE(BuildTaskFile(ui, request).has_value()) << (ui.messages.empty() ? "" : ToUtf8(ui.messages[0]));
    const std::vector<std::string> vek = Lines(ReadBytes(request.outputPath), "\r\n");
    request.outputPath = dir.File("long.csv");
    const std::optional<ExportSummary> summary = ExportStudy(ui, request);
    ASSERT_TRUE(summary.has_value());
    const std::vector<std::string> rows = Lines(ReadBytes(request.outputPath), "\n");
    const std::size_t studyWidth = Fields(rows[0], ',').size() - 10;

    std::size_t line = 0;
    std::size_t row = 1;
    std::int64_t leftOut = 0;
    int cases = 0;
    while (line < vek.size()) {
        const std::vector<std::string> header = Fields(vek[line++], ' ');
        const int tasks = std::stoi(header[3]);
        for (int task = 1; task <= tasks; ++task) {
            const int alternatives = std::stoi(Fields(vek[line], ' ')[0]);
            const std::size_t first = line + 1;
            const int chosen = std::stoi(Fields(vek[first + static_cast<std::size_t>(alternatives)], ' ')[0]);
            line = first + static_cast<std::size_t>(alternatives) + 1;
            if (chosen < 1 || chosen > alternatives) {
                ++leftOut;
                continue;
            }
            ++cases;
            for (int j = 0; j < alternatives; ++j, ++row) {
                SCOPED_TRACE("respondent " + header[0] + ", task " + std::to_string(task) + ", alternative " +
                             std::to_string(j + 1));
                ASSERT_LT(row, rows.size());
                std::vector<std::string> fields = Fields(rows[row], ',');
                EXPECT_EQ(fields[0], std::to_string(cases));
                fields.erase(fields.begin());
                EXPECT_EQ(fields[0], header[0]);
                EXPECT_EQ(fields[3], std::to_string(task));
                EXPECT_EQ(fields[5], std::to_string(j + 1));
                EXPECT_EQ(fields[8], j + 1 == chosen ? "1" : "0");
                std::vector<std::string> columns = Fields(vek[first + static_cast<std::size_t>(j)], ' ');
                columns.resize(studyWidth, "0");  // a version of fewer items has fewer columns
                EXPECT_EQ(std::vector<std::string>(fields.begin() + 9, fields.end()), columns);
                EXPECT_EQ(fields[7], fields[4] == "best" ? "1" : "-1");
            }
        }
    }
    EXPECT_EQ(row, rows.size());
    EXPECT_EQ(summary->tasksLeftOut, leftOut);
}

struct StudyCase {
    const char* name;
    std::string design;
    std::string answers;
    AnswerType answerType;
    AnswerCoding answerCoding;
};

std::vector<StudyCase> StudyCases() {
    return {
        {"versions of different numbers of items, item numbers outside them, a set showing one item twice",
         "1 2 3 5 0\n1 2 3\n4 5 1\n2 2 3 3 0\n3 1 2\n2 2 0\n", "1,1,1,3,2,2\n2,2,2,1,1,3\n3,1,0,0,3,1\n4,2,2,2,3,2\n",
         AnswerType::BestAndWorst, AnswerCoding::Positions},
        {"positions out of range and missing answers", "1 2 3 4 0\n1 2 3\n2 3 4\n", "7,1,4,1,0,2\n8,1,5,3,2,0\n",
         AnswerType::BestAndWorst, AnswerCoding::Positions},
        {"item numbers, one not in its set, best only", "1 3 3 4 0\n1 2 3\n2 3 4\n4 1 2\n", "5,1,3,9,2\n6,1,1,4,0\n",
         AnswerType::BestOnly, AnswerCoding::ItemNumbers},
        {"many items, and respondent numbers of different lengths in one version", WideStudy().first,
         WideStudy().second, AnswerType::BestAndWorst, AnswerCoding::Positions},
    };
}

TEST(LongExport, CodesEveryTaskAsTheTaskFileDoes) {
    for (const StudyCase& c : StudyCases()) {
        SCOPED_TRACE(c.name);
        ExpectExportCodesAsTheTaskFile(c.design, c.answers, c.answerType, c.answerCoding);
    }
}

// The sizes that a conversion and an export count before they write, against the files they then write.
TEST(LongExport, TheSizesCountedBeforeWritingAreTheSizesWritten) {
    for (const StudyCase& c : StudyCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ConversionRequest request;
        request.designPath = dir.Write("design.txt", c.design);
        request.respondentPath = dir.Write("answers.txt", c.answers);
        request.answerType = c.answerType;
        request.answerCoding = c.answerCoding;
        RecordingUi ui;
        const Study study = ReadAndCheckStudy(ui, request);
        request.outputPath = dir.File("tasks.vek");
        ASSERT_TRUE(BuildTaskFile(ui, request).has_value());
        const std::size_t taskFileSize = ReadBytes(request.outputPath).size();
        EXPECT_EQ(TaskFileBytes(study, c.answerType, c.answerCoding), taskFileSize);
        EXPECT_GE(TaskFileBytes(study, c.answerType, c.answerCoding, SizeCount::Bound), taskFileSize);
        request.outputPath = dir.File("long.csv");
        ASSERT_TRUE(ExportStudy(ui, request).has_value());
        const std::size_t exportSize = ReadBytes(request.outputPath).size();
        EXPECT_EQ(LongExportBytes(study, c.answerType, c.answerCoding), exportSize);
        EXPECT_GE(LongExportBytes(study, c.answerType, c.answerCoding, SizeCount::Bound), exportSize);
    }
}

TEST(LongExport, ExportsOfKnownSize) {
    TempDir dir;
    ConversionRequest request;
    RecordingUi ui;
    // The worked example above: its header and 12 rows as written there by hand, 462 bytes.
    request.designPath = dir.Write("example.txt", "1 2 3 4 0\n1 2 3\n2 4 1\n");
    request.respondentPath = dir.Write("example.csv", "101,1,2,3,4,1\n");
    request.answerCoding = AnswerCoding::ItemNumbers;
    EXPECT_EQ(LongExportBytes(ReadAndCheckStudy(ui, request), request.answerType, request.answerCoding), 462u);
    // A typo of 2147483647 for an item number: columns i1 to i2147483646. Counted by hand: a header of 63 + 2 x
    // 2147483646 + 20363725359 (the digits of 1 to 2147483646) + 1 bytes, and four rows of the case, "1," or
    // "2," (2), "1,1," (4), the fields before the columns (15 for best, 17 for worst, with 1 or 10 digits for the
    // item), the columns (2 each, "-1" one more) and the line end: 41,838,561,998 bytes, the size of the file
    // once written for it.
    request.designPath = dir.Write("typo.csv", "Version,Set,Item1,Item2\n1,1,1,2147483647\n");
    request.respondentPath = dir.Write("typo_answers.csv", "1,1,1,2\n");
    request.answerCoding = AnswerCoding::Positions;
    EXPECT_EQ(LongExportBytes(ReadAndCheckStudy(ui, request), request.answerType, request.answerCoding), 41838561998u);
}

TEST(LongExport, TheSameBytesWhenRowsAreComposedTaskByTask) {
    // A version's rows are composed ahead while they fit the budget and task by task beyond it: 200,000 bytes
    // take the first version of the wide study and not the second. Some items have labels, which the rows carry.
    const auto [design, answers] = WideStudy();
    TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", design);
    request.respondentPath = dir.Write("answers.txt", answers);
    request.labelsPath = dir.Write("labels.csv", "1,\"One, first\"\n7,Seven\n150,\"Ærø \"\"q\"\"\"\n");
    request.outputPath = dir.File("long.csv");
    RecordingUi ui;
    const std::optional<ExportSummary> whole = ExportStudy(ui, request);
    ASSERT_TRUE(whole.has_value());
    const std::string expected = ReadBytes(request.outputPath);
    const Study study = ReadAndCheckStudy(ui, request);
    for (const std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{200000}}) {
        SCOPED_TRACE(budget);
        const std::u16string path = dir.File("budget.csv");
        const std::unique_ptr<OutputTextFile> file = CreateOutputText(path);
        ASSERT_NE(file, nullptr);
        const ExportSummary summary = WriteLongExport(*file, study, request.answerType, request.answerCoding, budget);
        file->Close();
        ASSERT_FALSE(file->Failed());
        EXPECT_EQ(ReadBytes(path), expected);
        EXPECT_EQ(LongExportBytes(study, request.answerType, request.answerCoding), expected.size());
        EXPECT_EQ(summary.tasks, whole->tasks);
        EXPECT_EQ(summary.tasksLeftOut, whole->tasksLeftOut);
    }
}

TEST(LongExport, RefusesToWriteOverAnInput) {
    TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", "1 1 2 2 0\n1 2\n");
    request.respondentPath = dir.Write("answers.txt", "1,1,1,2\n");
    request.outputPath = request.respondentPath;
    RecordingUi ui;
    EXPECT_FALSE(ExportStudy(ui, request).has_value());
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"The output file must not be the design file or the "
                                                       u"respondent file."});
    EXPECT_EQ(ReadBytes(request.respondentPath), "1,1,1,2\n");
}

}  // namespace
}  // namespace tallyforge
