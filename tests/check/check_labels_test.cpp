// The check names items with the labels of a labels file, in the file's reading and in a study in memory.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/failure.h"
#include "check/check_output.h"
#include "check/study_check.h"
#include "convert/conversion_job.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::RecordingUi;
using testing::TempDir;

// One version of two sets of three out of five items: set 2 shows item 2 twice, items 4 and 5 are never shown.
constexpr char kDesign[] =
    "1 2 3 5 0\n"
    "1 2 3\n"
    "2 2 1\n";
// By item number: set 1's best answer names item 4, which it does not show; set 2's answers both pick item 2.
constexpr char kAnswers[] = "101,1,4,1,2,2\n";
// A label with a comma and quotes, and one with a terminal's colour sequence; item 5 has none.
constexpr char kLabels[] = "item,label\n1,One\n2,\"Two, \"\"too\"\"\"\n4,Four\x1b[31m\n";

ConversionRequest Request(const TempDir& dir, const std::string& labels) {
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", kDesign);
    request.respondentPath = dir.Write("answers.csv", kAnswers);
    request.labelsPath = dir.Write("labels.csv", labels);
    request.answerCoding = AnswerCoding::ItemNumbers;
    return request;
}

// The warning lines after the file's name.
std::vector<std::string> WarningLines(const std::vector<CheckWarning>& warnings, const ConversionRequest& request) {
    std::vector<std::string> lines;
    for (const CheckWarning& warning : warnings) {
        std::string line = CheckWarningLine(warning, request);
        const std::string design = ToUtf8(request.designPath);
        const std::string answers = ToUtf8(request.respondentPath);
        lines.push_back(line.substr((line.starts_with(design) ? design : answers).size()));
    }
    return lines;
}

const std::vector<std::string> kExpected = {
    ": version 1: set 2: warning: item-repeated-in-set: Set 2 of version 1 shows item 2 (\"Two, \"too\"\") more than "
    "once.",
    ": warning: item-never-shown: Item 4 (\"Four\\x1b[31m\") is not shown in any set of any version.",
    ": warning: item-never-shown: Item 5 is not shown in any set of any version.",
    ":1: respondent 101: set 1: warning: answer-not-in-set: The best answer names item 4 (\"Four\\x1b[31m\"), which "
    "set 1 of version 1 does not show; it is coded as missing.",
    ":1: respondent 101: set 2: warning: best-equals-worst: Alternative 2 (item 2 (\"Two, \"too\"\")) of set 2 is "
    "picked both best and worst.",
};

TEST(CheckLabels, WarningsNameItemsWithTheirLabels) {
    const TempDir dir;
    const ConversionRequest request = Request(dir, kLabels);
    RecordingUi ui;
    const std::optional<CheckReport> report = CheckStudy(ui, request);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(WarningLines(report->warnings, request), kExpected);
    // JSON holds the label as it is, escaped as JSON escapes it.
    EXPECT_NE(CheckReportJson(*report, request).find("Item 4 (\\\"Four\\u001b[31m\\\")"), std::string::npos);
}

TEST(CheckLabels, AStudyInMemoryNamesThemAlike) {
    const TempDir dir;
    const ConversionRequest request = Request(dir, kLabels);
    RecordingUi ui;
    const std::optional<Study> study = RunJob(ui, [&] { return ReadAndCheckStudy(ui, request); });
    ASSERT_TRUE(study.has_value());
    EXPECT_EQ(WarningLines(CheckLoadedStudy(*study, request).warnings, request), kExpected);
}

TEST(CheckLabels, ABadLabelsFileIsToldAndGivesNoReport) {
    const TempDir dir;
    const ConversionRequest request = Request(dir, "1,One\n6,Six\n");
    RecordingUi ui;
    EXPECT_FALSE(CheckStudy(ui, request).has_value());
    EXPECT_EQ(ui.messages,
              std::vector<std::u16string>{request.labelsPath +
                                          u", line 2: the study has no item 6; its items are numbered 1 to 5."});
}

}  // namespace
}  // namespace tallyforge
