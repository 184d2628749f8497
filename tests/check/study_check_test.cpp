/*
 * Tests that checking a study reports the right errors, warnings and hints, and that its verdict
 * matches what a conversion of the same files does. Most tests write a design and an answer file
 * into a temporary directory, build a ConversionRequest for them, run CheckStudy and compare its
 * report with expected text. Many also run BuildTaskFile on the same request, with a separate
 * RecordingUi so that the messages of the two runs stay apart. One table of cases drives two
 * parameterised tests: the first checks files, the second a study already in memory. The remaining
 * tests cover stop order, caps, unreadable files, files cut short, correctly coded example data
 * and the summary counts.
 */
#include "check/study_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/failure.h"
#include "check/check_output.h"
#include "convert/conversion_job.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace std::string_literals;
using testing::DataFile;
using testing::RecordingUi;
using testing::TempDir;

// Two versions of two sets of three alternatives out of four items; every item is shown.
constexpr char kDesign[] =
    "1 2 3 4 0\n"
    "1 2 3\n"
    "2 4 1\n"
    "2 2 3 4 0\n"
    "3 4 2\n"
    "1 3 4\n";
// One respondent per version, best and worst by position: nothing to report.
constexpr char kGoodAnswers[] = "101,1,1,2,3,1\n102,2,2,3,1,2\n";

// The member defaults are the coding of kGoodAnswers, so an empty {} in a case means best and
// worst, by position, split at commas.
struct Options {
    // This decides how many answers a respondent needs. With the two sets of kDesign, BestAndWorst
    // takes four numbers after the version and BestOnly takes two, so either file read as the
    // other gives wrong-answer-count.
    AnswerType type = AnswerType::BestAndWorst;
    // A position counts along the set's line, an item number names the item itself. Set 2 of
    // version 1 is "2 4 1": position 3 means item 1 there, while item number 3 is not in the set.
    // Position 4 does not exist, though item 4 does.
    AnswerCoding coding = AnswerCoding::Positions;
    Delimiter delimiter = Delimiter::Comma;
};
// The case table shares these two with the cut-file and wrong-option tests, so a change here
// reaches those tests too.
constexpr Options kItemNumbers{AnswerType::BestAndWorst, AnswerCoding::ItemNumbers, Delimiter::Comma};
constexpr Options kBestOnly{AnswerType::BestOnly, AnswerCoding::Positions, Delimiter::Comma};

// What is expected of one problem: its kind and where it is; 0 stands for "does not apply".
struct Found {
    // Holds the text that KindName gives, not an enum value, so renaming a kind's text breaks the
    // expectations here.
    std::string kind;
    int line = 0;
    int respondent = 0;
    // Compared for warnings only; the text built for an error leaves the set out, so a set given
    // in an expected error would have no effect.
    int set = 0;
};

// An aggregate filled in member order. A case that changes only the design must still write {} for
// the options before it, as ItemNeverShown does.
struct Case {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Text with a NUL inside needs the s suffix, because a plain literal would end at the first
    // NUL. Some literals are split in two because an escape takes in the digits that follow:
    // "\x1a" directly before "103" would be read as one longer hex escape, and "\0" before "102"
    // as an octal one.
    std::string answers;
    std::vector<Found> errors;  // the first is where a conversion stops
    // The order counts, and one cause may give two entries. With four items declared, item 5 in a
    // set is only out of range, while item 2000 gives item-out-of-range and then item-number-gap.
    std::vector<Found> warnings;
    // Kind names in the order in which the report lists them; HeaderRowAfterAByteOrderMark expects
    // two.
    std::vector<std::string> hints;
    Options options{};
    std::string design = kDesign;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the case's name instead of a dump of the object's bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The warnings and hints that only the respondent file's text shows, which a study in memory cannot give.
bool FromFileText(std::string_view kind) {
    // Works on the kind's text so that one list serves both warnings and hints. A new kind that
    // depends on the raw text must be added here, or the comparison of files with a study in
    // memory fails for its cases.
    return kind == "number-beyond-32-bits" || kind == "unended-last-line" || kind == "line-ends" ||
           kind == "byte-order-mark" || kind == "header-row";
}

// Maps an absent value to the 0 that Found uses. A value that is present and 0 looks the same as
// an absent one in these comparisons.
int Or0(const std::optional<std::int32_t>& value) {
    return value.value_or(0);
}

// Writes both texts into dir and returns a request that holds their paths, not their contents. Two
// calls on the same dir would use the same file names.
ConversionRequest Request(const TempDir& dir, const std::string& design, const std::string& answers,
                          const Options& options) {
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", design);
    request.respondentPath = dir.Write("answers.csv", answers);
    // File gives a path without creating anything; the missing-file cases further down rely on the
    // same behaviour.
    request.outputPath = dir.File("tasks.vek");
    request.answerType = options.type;
    request.answerCoding = options.coding;
    request.delimiter = options.delimiter;
    return request;
}

// A function-local static is built at the first call, so the table is ready when the test suite is
// instantiated during static initialisation, whatever the order of other globals.
const std::vector<Case>& Cases() {
    // A line that fails to read can leave its version without a respondent. NonnumericField
    // therefore adds respondent 103 to keep version 2 in use, while ShortLastLine loses the only
    // respondent of version 2 and expects version-unused as well. With no respondents at all, as
    // in EmptyFile, that warning is not expected.
    static const std::vector<Case> cases = {
        // Every error kind, each where a conversion stops.
        {"NonnumericField", "101,1,1,2,3,1\n102,1,x,2,3,1\n103,2,2,3,1,2\n", {{"nonnumeric-field", 2, 102}}, {}, {}},
        {"NonnumericFirstFieldHasNoRespondent",
         "abc,1,1,2,3,1\n101,1,1,2,3,1\n102,2,2,3,1,2\n",
         {{"nonnumeric-field", 1, 0}},
         {},
         {}},
        {"DataAfterABlankLine", "101,1,1,2,3,1\n\n102,2,2,3,1,2\n", {{"data-after-end", 2, 0}}, {}, {}},
        {"DataAfterABlankField", "101,1,1,2,3,1\n102,2, ,3,1,2\n103,2,2,3,1,2\n", {{"data-after-end", 2, 102}}, {}, {}},
        {"DataAfterTheEndMark",
         "101,1,1,2,3,1\n102,2,2,3,1,2\n\x1a"
         "103,2,2,3,1,2\n",
         {{"data-after-end-mark", 3, 0}},
         {},
         {}},
        {"DataAfterANulInALine",
         "101,1,1,2,3,1\n102,2\0,2,3,1,2\n"s,
         {{"data-after-nul", 2, 0}},
         {{"version-unused"}},
         {}},
        {"DataAfterANulBeginningALine",
         "101,1,1,2,3,1\n\0"
         "102,2,2,3,1,2\n"s,
         {{"data-after-nul", 2, 0}},
         {{"version-unused"}},
         {}},
        {"DataBelowANulThatEndsALine", "101,1,1,2,3,1\0\n102,2,2,3,1,2\n"s, {{"data-after-nul", 1, 101}}, {}, {}},
        {"ShortLastLine", "101,1,1,2,3,1\n102,2\n\n", {{"short-last-line", 2, 102}}, {{"version-unused"}}, {}},
        {"NoRespondents", "7,2\n", {{"no-respondents", 0, 0}}, {}, {}},
        {"EmptyFile", "", {{"no-respondents", 0, 0}}, {}, {}},
        {"UnknownVersion", "101,1,1,2,3,1\n102,9,2,3,1,2\n103,2,2,3,1,2\n", {{"unknown-version", 2, 102}}, {}, {}},
        {"WrongAnswerCount", "101,1,1,2,3\n102,2,2,3,1,2\n", {{"wrong-answer-count", 1, 101}}, {}, {}},
        {"VersionWithoutItems",
         "101,1,1,2,3,1\n",
         {{"version-without-items", 1, 101}},
         {},
         {},
         {},
         "1 2 3 0 0\n1 2 3\n2 3 1\n"},
        // Every warning kind.
        {"AnswerNotInSet", "101,1,1,2,3,1\n102,2,3,4,1,3\n", {}, {{"answer-not-in-set", 1, 101, 2}}, {}, kItemNumbers},
        {"PositionOutOfRange", "101,1,1,2,4,1\n102,2,2,3,1,2\n", {}, {{"position-out-of-range", 1, 101, 2}}, {}},
        {"BestEqualsWorst", "101,1,1,2,3,1\n102,2,2,3,1,1\n", {}, {{"best-equals-worst", 2, 102, 2}}, {}},
        {"BestEqualsWorstByItemNumber",
         "101,1,2,2,4,1\n102,2,4,3,1,4\n",
         {},
         {{"best-equals-worst", 1, 101, 1}},
         {},
         kItemNumbers},
        {"AllMissing", "101,1,1,2,3,1\n102,2,0,0,0,0\n", {}, {{"all-missing", 2, 102}}, {}},
        {"DuplicateRespondent",
         "101,1,1,2,3,1\n102,2,2,3,1,2\n101,2,2,3,1,2\n",
         {},
         {{"duplicate-respondent", 3, 101}},
         {}},
        {"ItemNeverShown",
         kGoodAnswers,
         {},
         {{"item-never-shown"}},
         {},
         {},
         "1 2 3 5 0\n1 2 3\n2 4 1\n2 2 3 5 0\n3 4 2\n1 3 4\n"},
        {"ItemRepeatedInSet",
         kGoodAnswers,
         {},
         {{"item-repeated-in-set", 0, 0, 1}},
         {},
         {},
         "1 2 3 4 0\n1 2 2\n3 4 1\n2 2 3 4 0\n3 4 2\n1 3 4\n"},
        {"VersionUnused", "101,1,1,2,3,1\n", {}, {{"version-unused"}}, {}},
        {"ItemOutOfRange",
         kGoodAnswers,
         {},
         {{"item-out-of-range", 0, 0, 1}, {"item-out-of-range", 0, 0, 2}},
         {},
         {},
         "1 2 3 4 0\n1 2 0\n2 4 1\n2 2 3 4 0\n3 4 2\n1 3 5\n"},
        {"ItemNumberGap",
         kGoodAnswers,
         {},
         {{"item-out-of-range", 0, 0, 2}, {"item-number-gap", 0, 0, 2}},
         {},
         {},
         "1 2 3 4 0\n1 2 3\n2 4 1\n2 2 3 4 0\n3 4 2\n1 3 2000\n"},
        {"NumberBeyond32Bits",
         "101,1,4294967297,2,3,1\n99999999999999999999,2,2,3,1,0004294967298\n",
         {},
         {{"number-beyond-32-bits", 1, 101},
          {"number-beyond-32-bits", 2, 1661992959},
          {"number-beyond-32-bits", 2, 1661992959}},
         {}},
        {"UnendedLastLine", "101,1,1,2,3,1\n102,2,2,3,1,2", {}, {{"unended-last-line", 2, 102}}, {}},
        {"CrInsideAFileThatConverts", "101,1,1,2,3,1\n102,2,2,3\r,1,2\n", {}, {}, {"line-ends"}},
        // Files as spreadsheets save them: the conversion refuses line 1, the hint says why.
        {"ByteOrderMark",
         "\xEF\xBB\xBF"
         "101,1,1,2,3,1\n102,2,2,3,1,2\n",
         {{"nonnumeric-field", 1, 0}},
         {{"version-unused"}},
         {"byte-order-mark"}},
        {"HeaderRow",
         "respondent,version,best1,worst1,best2,worst2\n101,1,1,2,3,1\n102,2,2,3,1,2\n",
         {{"nonnumeric-field", 1, 0}},
         {},
         {"header-row"}},
        {"HeaderRowAfterAByteOrderMark",
         "\xEF\xBB\xBF\"resp\",\"design\",\"b1\",\"w1\",\"b2\",\"w2\"\n101,1,1,2,3,1\n102,2,2,3,1,2\n",
         {{"nonnumeric-field", 1, 0}},
         {},
         {"byte-order-mark", "header-row"}},
        // Respondent numbers with letters on every line are no column names.
        {"LettersOnEveryLine",
         "R101,1,1,2,3,1\nR102,2,2,3,1,2\n",
         {{"nonnumeric-field", 1, 0}, {"nonnumeric-field", 2, 0}},
         {},
         {}},
        {"CrOnlyLineEnds",
         "101,1,1,2,3,1\r102,2,2,3,1,2\r",
         {{"wrong-answer-count", 1, 101}},
         {{"version-unused"}},
         {"line-ends"}},
        // Every hint, each on a file whose coding is really wrong.
        {"ItemNumbersReadAsPositions",
         "101,1,1,3,4,2\n102,2,4,2,3,1\n",
         {},
         {{"position-out-of-range", 1, 101, 2}, {"position-out-of-range", 2, 102, 1}},
         {"answer-coding"}},
        {"PositionsReadAsItemNumbers",
         "101,1,3,1,3,2\n102,2,1,2,1,3\n",
         {},
         {{"answer-not-in-set", 1, 101, 2}, {"answer-not-in-set", 2, 102, 1}},
         {"answer-coding"},
         kItemNumbers},
        {"BestOnlyReadAsBestAndWorst",
         "101,1,1,3\n102,2,2,1\n",
         {{"wrong-answer-count", 1, 101}, {"wrong-answer-count", 2, 102}},
         {},
         {"answer-type"}},
        {"BestAndWorstReadAsBestOnly",
         kGoodAnswers,
         {{"wrong-answer-count", 1, 101}, {"wrong-answer-count", 2, 102}},
         {},
         {"answer-type"},
         kBestOnly},
        {"SemicolonsReadAsCommas",
         "101;1;1;2;3;1\n102;2;2;3;1;2\n",
         {{"data-after-end", 1, 101}, {"short-last-line", 2, 102}},
         {},
         {"delimiter"}},
        {"TabsReadAsCommas", "101\t1\t1\t2\t3\t1\n", {{"no-respondents"}}, {}, {"delimiter"}},
        {"CommasReadAsWhiteSpace",
         "101,1,1,2,3,1\n102,2,2,3,1,2\n",
         {{"data-after-end", 1, 101}, {"short-last-line", 2, 102}},
         {},
         {"delimiter"},
         {AnswerType::BestAndWorst, AnswerCoding::Positions, Delimiter::Whitespace}},
        // Quiet: a file as it should be.
        {"GoodFile", kGoodAnswers, {}, {}, {}},
        {"GoodFileAsItemNumbers", "101,1,1,2,4,1\n102,2,4,2,1,3\n", {}, {}, {}, kItemNumbers},
        {"GoodFileBestOnly", "101,1,1,3\n102,2,2,1\n", {}, {}, {}, kBestOnly},
        {"SomeMissingAnswersAreNotAllMissing", "101,1,0,2,3,0\n102,2,2,3,1,2\n", {}, {}, {}},
    };
    return cases;
}

// Holds no state of its own. Each TEST_P on it runs once per entry of Cases().
class StudyCheck : public ::testing::TestWithParam<Case> {};

// Turns findings and expectations into lines of text and compares whole vectors, so an extra,
// missing or reordered finding fails, and GoogleTest prints both lists in readable form.
TEST_P(StudyCheck, FindsWhatTheFileHolds) {
    const Case& c = GetParam();
    const TempDir dir;
    const ConversionRequest request = Request(dir, c.design, c.answers, c.options);
    RecordingUi ui;
    const std::optional<CheckReport> report = CheckStudy(ui, request);
    ASSERT_TRUE(report.has_value());
    // Findings belong in the report. The UI gets a message only where no report can be given, as
    // the StudyCheckFiles tests show.
    EXPECT_TRUE(ui.messages.empty());

    std::vector<std::string> errors;
    for (const CheckError& error : report->errors) {
        // The stop mark comes from the error's own flag. A flag on the wrong error, or on two of
        // them, therefore changes the text and fails the comparison.
        errors.push_back(std::string(KindName(error.kind)) + " line " + std::to_string(Or0(error.line)) +
                         " respondent " + std::to_string(Or0(error.respondent)) +
                         (error.stopsConversion ? " stops" : ""));
    }
    std::vector<std::string> expectedErrors;
    // Counts by index because only entry 0 gets the stop mark.
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
        expectedErrors.push_back(c.errors[i].kind + " line " + std::to_string(c.errors[i].line) + " respondent " +
                                 std::to_string(c.errors[i].respondent) + (i == 0 ? " stops" : ""));
    }
    EXPECT_EQ(errors, expectedErrors);

    std::vector<std::string> warnings;
    for (const CheckWarning& warning : report->warnings) {
        warnings.push_back(std::string(KindName(warning.kind)) + " line " + std::to_string(Or0(warning.line)) +
                           " respondent " + std::to_string(Or0(warning.respondent)) + " set " +
                           std::to_string(Or0(warning.set)));
        // The wording is not compared here, only that there is some; the duplicate test further
        // down checks exact warning texts.
        EXPECT_FALSE(warning.message.empty());
    }
    std::vector<std::string> expectedWarnings;
    for (const Found& warning : c.warnings) {
        expectedWarnings.push_back(warning.kind + " line " + std::to_string(warning.line) + " respondent " +
                                   std::to_string(warning.respondent) + " set " + std::to_string(warning.set));
    }
    EXPECT_EQ(warnings, expectedWarnings);

    std::vector<std::string> hints;
    for (const CheckHint& hint : report->hints) {
        hints.emplace_back(KindName(hint.kind));
    }
    EXPECT_EQ(hints, c.hints);

    // The error marked as the stop is what a conversion of the same files says, and a file without
    // errors converts.
    RecordingUi conversionUi;
    const bool converted = BuildTaskFile(conversionUi, request).has_value();
    // Warnings and hints do not block a conversion: BestEqualsWorst has a warning and no error, so
    // it must convert.
    EXPECT_EQ(converted, report->errors.empty());
    if (!report->errors.empty()) {
        // Must be an ASSERT, since front() on an empty vector in the next statement would be
        // undefined behaviour.
        ASSERT_EQ(conversionUi.messages.size(), 1u);
        EXPECT_EQ(ToUtf8(report->errors.front().message), ToUtf8(conversionUi.messages.front()));
    }
}

// A study already read gives the warnings and hints that the check finds in its files, lines and caps alike;
// the files that do not read give no study.
TEST_P(StudyCheck, AStudyInMemoryGivesWhatItsFilesGive) {
    const Case& c = GetParam();
    const TempDir dir;
    const ConversionRequest request = Request(dir, c.design, c.answers, c.options);
    RecordingUi ui;
    // RunJob gives an empty optional when the reading job fails, which lets the next line tell a
    // refused study from a loaded one.
    const std::optional<Study> study = RunJob(ui, [&] { return ReadAndCheckStudy(ui, request); });
    // A study exists exactly when the case expects no errors, so a case with warnings alone must
    // still load.
    ASSERT_EQ(study.has_value(), c.errors.empty());
    if (!study) {
        return;
    }
    // Serves both sides of the comparison, as a full CheckReport can be passed as CheckFindings.
    // It lists warnings, then hints, then totals, and leaves out the kinds that need the file's
    // text.
    const auto lines = [&](const CheckFindings& findings) {
        std::vector<std::string> text;
        for (const CheckWarning& warning : findings.warnings) {
            if (!FromFileText(KindName(warning.kind))) {
                // Uses the full printed line, so wording and place must agree too, not just the
                // kind.
                text.push_back(CheckWarningLine(warning, request));
            }
        }
        for (const CheckHint& hint : findings.hints) {
            if (!FromFileText(KindName(hint.kind))) {
                text.push_back(std::string(KindName(hint.kind)) + ": " + ToUtf8(hint.message));
            }
        }
        // Totals are compared as well because a small cap shortens the list.
        // ItemNumbersReadAsPositions, for example, has two position-out-of-range warnings, more
        // than a cap of 1 lets the list hold.
        for (const auto& [kind, total] : findings.warningTotals) {
            if (!FromFileText(KindName(kind))) {
                text.push_back(std::string(KindName(kind)) + " " + std::to_string(total));
            }
        }
        return text;
    };
    // Runs once with the standard cap and once with 1, where a kind that occurs twice already
    // exceeds it. The explicit std::size_t keeps both list elements the same type, which the
    // braced list needs.
    for (const std::size_t cap : {kCheckCapPerKind, std::size_t{1}}) {
        SCOPED_TRACE(cap);
        const std::optional<CheckReport> report = CheckStudy(ui, request, {}, cap);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(lines(CheckLoadedStudy(*study, request, cap)), lines(*report));
    }
}

// Both TEST_P bodies run for each case, under names such as
// Cases/StudyCheck.FindsWhatTheFileHolds/GoodFile, which can be used to filter for a single case.
INSTANTIATE_TEST_SUITE_P(Cases, StudyCheck, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Lines 2 and 3 fail against the design, line 4 and the blank line 6 fail while reading. A conversion reads
// the whole file before it checks a respondent, so it stops at line 4; the check lists all five.
TEST(StudyCheckLines, EveryBrokenLineIsListedAndTheStopIsTheConversions) {
    const TempDir dir;
    const std::string answers =
        "101,1,1,2,3,1\n"
        "102,9,1,2,3,1\n"
        "103,1,1,2,3\n"
        "104,1,x,2,3,1\n"
        "105,1,1,2,3,1\n"
        "\n"
        "107,2,1,2,3,1\n"
        "108,2,1,2,3,1,1\n";
    const ConversionRequest request = Request(dir, kDesign, answers, {});
    RecordingUi ui;
    const std::optional<CheckReport> report = CheckStudy(ui, request);
    ASSERT_TRUE(report.has_value());
    std::string listed;
    for (const CheckError& error : report->errors) {
        // The printed line starts with the respondent file's path, which differs from run to run.
        // Cutting off its length in UTF-8 bytes leaves text that can be compared.
        listed += CheckErrorLine(error, request).substr(ToUtf8(request.respondentPath).size()) + "\n";
    }
    // The errors come in line order, so the one marked as the stop is third here and not first.
    EXPECT_EQ(
        listed,
        ":2: respondent 102: An invalid argument was encountered.  The design has no version 9.\n"
        ":3: respondent 103: Respondent 103 does not have the correct number of answers [Expected 4, Found 3].\n"
        ":4: respondent 104: A nonnumeric field (x) was found in the respondent file. (a conversion stops here)\n"
        ":6: Line 6 of the respondent file has fewer than three fields, but more respondent data follows it.\n"
        ":8: respondent 108: Respondent 108 does not have the correct number of answers [Expected 4, Found 5].\n");

    RecordingUi conversionUi;
    EXPECT_FALSE(BuildTaskFile(conversionUi, request).has_value());
    EXPECT_EQ(conversionUi.messages,
              std::vector<std::u16string>{u"A nonnumeric field (x) was found in the respondent file."});
}

TEST(StudyCheckLines, WithoutAReadingErrorTheFirstMisfitStops) {
    const TempDir dir;
    const ConversionRequest request = Request(dir, kDesign, "101,1,1,2,3,1\n102,1,1,2,3\n103,9,1,2,3,1\n", {});
    RecordingUi ui;
    const std::optional<CheckReport> report = CheckStudy(ui, request);
    ASSERT_TRUE(report.has_value());
    // Stops the test here on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(report->errors.size(), 2u);
    EXPECT_TRUE(report->errors[0].stopsConversion);
    EXPECT_FALSE(report->errors[1].stopsConversion);
    RecordingUi conversionUi;
    EXPECT_FALSE(BuildTaskFile(conversionUi, request).has_value());
    EXPECT_EQ(conversionUi.messages, std::vector<std::u16string>{report->errors[0].message});
}

// 150 respondents with too few answers, then a nonnumeric field: the list keeps the first 100 of the kind,
// counts all 150, and still holds the error where a conversion stops.
TEST(StudyCheckLines, ACapKeepsTheFirstOfAKindAndCountsTheRest) {
    const TempDir dir;
    std::string answers;
    // The respondent number equals the line number, which makes it easy to see below which lines
    // were kept. Each line has three answers where four are needed.
    for (int r = 1; r <= 150; ++r) {
        answers += std::to_string(r) + ",1,1,2,3\n";
    }
    // This last line fails while reading, and reading comes before the checks against the design.
    // It is therefore the stop, although 150 faulty lines stand above it.
    answers += "151,1,1,2,x,1\n";
    const ConversionRequest request = Request(dir, kDesign, answers, {});
    RecordingUi ui;
    const std::optional<CheckReport> report = CheckStudy(ui, request);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->truncated);
    // 100 of the capped kind plus the one nonnumeric field.
    ASSERT_EQ(report->errors.size(), 101u);
    EXPECT_EQ(report->errors[99].line, 100);
    EXPECT_EQ(report->errors[100].kind, CheckErrorKind::NonnumericField);
    EXPECT_TRUE(report->errors[100].stopsConversion);
    EXPECT_EQ(report->errorTotals.at(CheckErrorKind::WrongAnswerCount), 150);
    // The report text gives the difference between total and listed: 150 - 100 = 50.
    EXPECT_NE(CheckReportText(*report, request).find("\n50 more wrong-answer-count errors not shown.\n"),
              std::string::npos);
}

TEST(StudyCheckLines, DuplicatesNameTheFirstLineAndComeInLineOrder) {
    const TempDir dir;
    const ConversionRequest request =
        Request(dir, kDesign, "7,1,1,2,3,1\n5,2,2,3,1,2\n5,1,1,1,3,1\n7,2,2,3,1,2\n5,2,2,3,1,2\n", {});
    RecordingUi ui;
    const std::optional<CheckReport> report = CheckStudy(ui, request);
    ASSERT_TRUE(report.has_value());
    std::vector<std::string> lines;
    for (const CheckWarning& warning : report->warnings) {
        lines.push_back(std::to_string(Or0(warning.line)) + " " + std::string(KindName(warning.kind)) + ": " +
                        ToUtf8(warning.message));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "3 best-equals-worst: Alternative 1 (item 1) of set 1 is picked both best and worst.",
                         "3 duplicate-respondent: Respondent 5 was already given on line 2.",
                         "4 duplicate-respondent: Respondent 7 was already given on line 1.",
                         "5 duplicate-respondent: Respondent 5 was already given on line 2.",
                     }));
}

// The files a conversion cannot read at all are told as the conversion tells them, and give no report.
TEST(StudyCheckFiles, UnreadableFilesGiveTheConversionsMessageAndNoReport) {
    const TempDir dir;
    struct FileCase {
        const char* name;
        std::u16string design;
        std::u16string answers;
        std::u16string message;
    };
    // Both of these files are good, so each case below has exactly one file at fault and its
    // message can only be about that one.
    const std::u16string design = dir.Write("design.txt", kDesign);
    const std::u16string answers = dir.Write("answers.csv", kGoodAnswers);
    // The UTF-16 text is given with its length of 6 bytes because it contains NULs. Its literal is
    // split after "\xFE" so that the digit 1 does not become part of the hex escape.
    const std::vector<FileCase> cases = {
        {"missing design", dir.File("none.txt"), answers, u"The design file does not exist."},
        {"missing answers", design, dir.File("none.csv"), u"The respondent data file does not exist."},
        {"UTF-16 answers", design,
         dir.Write("utf16.csv", std::string("\xFF\xFE"
                                            "1\0,\0",
                                            6)),
         u"The respondent file is stored as UTF-16 text.  Save it as ANSI or UTF-8 text and try again."},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionRequest request;
        request.designPath = c.design;
        request.respondentPath = c.answers;
        RecordingUi ui;
        EXPECT_FALSE(CheckStudy(ui, request).has_value());
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{c.message});
    }
}

// A design that cannot be read for a cause its message does not name: the check follows the conversion's
// message with a hint at the cause.
TEST(StudyCheckFiles, UnreadableDesignsGetAHintAtTheCause) {
    const TempDir dir;
    const std::u16string answers = dir.Write("answers.csv", kGoodAnswers);
    struct DesignCase {
        const char* name;
        std::string design;
        std::u16string hint;
    };
    const std::u16string crHint =
        u"Hint: the design file's lines end with a carriage return (CR) alone, which is not read as a line end.  "
        u"Save it with Windows (CR LF) or Unix (LF) line ends.";
    const std::u16string noSets =
        u"Hint: the design file holds its header line but no set; a version 2 design needs a line per set after the "
        u"header.";
    // The second case shows that lines holding nothing or only spaces do not count as sets, so it
    // gets the same hint as a header alone.
    const DesignCase cases[] = {
        {"version 2 header only", "Version,Set,A,B,C\n", noSets},
        {"version 2 header and blank lines", "Version,Set,A,B,C\r\n\r\n  \n", noSets},
        {"version 2 with CR line ends", "Version,Set,A,B,C\r1,1,1,2,3\r1,2,2,3,1\r", crHint},
    };
    for (const DesignCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionRequest request;
        request.designPath = dir.Write("design.txt", c.design);
        request.respondentPath = answers;
        request.outputPath = dir.File("tasks.vek");
        RecordingUi conversionUi;
        // Both UIs get the same confirm setting, so it cannot be the cause of a difference between
        // the two runs.
        conversionUi.confirm = true;
        EXPECT_FALSE(BuildTaskFile(conversionUi, request).has_value());
        // The conversion gives its message alone; the hint is added by the check. This also guards
        // the front() below.
        ASSERT_EQ(conversionUi.messages.size(), 1u);
        RecordingUi ui;
        ui.confirm = true;
        EXPECT_FALSE(CheckStudy(ui, request).has_value());
        EXPECT_EQ(ui.messages, (std::vector<std::u16string>{conversionUi.messages.front(), c.hint}));
    }
}

// A respondent file cut at every byte: a conversion either keeps every respondent the cut file begins, or
// fails with a message, and the check agrees with it. A cut inside the last number cannot be told from a
// complete line; the check warns of it when the file ends in a digit without a line end.
TEST(StudyCheckCutFiles, NoRespondentIsDroppedAtAnyCut) {
    // Item numbers up to 12, so that a cut inside a two-digit answer still leaves a whole line's count.
    const std::string design =
        "1 2 3 12 0\n1 2 3\n10 11 12\n"
        "2 2 3 12 0\n4 5 6\n7 8 9\n";
    // Mixes LF and CR LF line ends, one- and two-digit answers, a four-digit respondent and a
    // blank last line, so that the cuts fall in many kinds of places. A cut after 14 bytes leaves
    // "101,1,2,3,10,1": still four answers, but the last is now 1 instead of 12.
    const std::string answers = "101,1,2,3,10,12\n102,2,4,6,9,7\r\n103,1,1,3,11,10\n1004,2,5,4,8,9\n\n";
    const Options options = kItemNumbers;
    // Includes both ends: cut 0 is an empty file, and the last cut is the whole text.
    for (std::size_t cut = 0; cut <= answers.size(); ++cut) {
        const std::string part = answers.substr(0, cut);
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes: '" + part + "'");
        // Every line the cut file begins that holds anything but white space is a respondent, whole or cut.
        int begun = 0;
        for (std::size_t start = 0; start < part.size();) {
            // On a last line without a line end, find returns npos, which min turns into the end
            // of the text. The start then moves past the size and the loop ends.
            const std::size_t end = std::min(part.find('\n', start), part.size());
            const std::string line = part.substr(start, end - start);
            // CR counts as white space here, so a line holding only a CR begins no respondent.
            begun += line.find_first_not_of(" \t\r") != std::string::npos ? 1 : 0;
            start = end + 1;
        }
        const TempDir dir;
        const ConversionRequest request = Request(dir, design, part, options);
        RecordingUi conversionUi;
        const std::optional<ConversionSummary> summary = BuildTaskFile(conversionUi, request);
        RecordingUi ui;
        const std::optional<CheckReport> report = CheckStudy(ui, request);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(summary.has_value(), report->errors.empty());
        if (!summary) {
            EXPECT_EQ(conversionUi.messages.size(), 1u);
            // A failed conversion has no count to compare; a failure with one message is an
            // allowed outcome for a cut file.
            continue;
        }
        // The core of the test: if the cut leaves "102,2" as the second line, two respondents have
        // begun, so writing just one without a failure would be caught here.
        EXPECT_EQ(summary->respondentsWritten, begun);
        const bool endsInDigit = !part.empty() && part.back() >= '0' && part.back() <= '9';
        // Comparing with a string_view compares the characters, whatever string type KindName
        // returns.
        const bool warned = std::any_of(report->warnings.begin(), report->warnings.end(), [](const CheckWarning& w) {
            return KindName(w.kind) == std::string_view("unended-last-line");
        });
        EXPECT_EQ(warned, endsInDigit);
    }
}

// No warning and no hint on the correct coding of the project's examples and of the public data sets.
TEST(StudyCheckQuiet, CorrectlyCodedStudiesGiveNothingToReport) {
    const std::string examples = ToUtf8(DataFile("../../examples/"));
    const std::vector<std::tuple<std::string, std::string, AnswerCoding>> studies = {
        {examples + "design_v2.csv", examples + "answers_positions.csv", AnswerCoding::Positions},
        {examples + "design_v1.txt", examples + "answers_items.csv", AnswerCoding::ItemNumbers},
    };
    // Two example studies plus three folders with two designs and two answer files each make 14
    // studies.
    std::vector<std::tuple<std::string, std::string, AnswerCoding>> all = studies;
    for (const char* peer : {"peer/bwstools-vdata/", "peer/bwstools-agg/", "peer/choicetools-pizza/"}) {
        const std::string folder = ToUtf8(DataFile(peer));
        // Both design files of a folder are paired with the same answers, so the two must describe
        // the same sets for the test to stay quiet.
        for (const char* design : {"design.csv", "design_v1.txt"}) {
            all.emplace_back(folder + design, folder + "answers_positions.csv", AnswerCoding::Positions);
            all.emplace_back(folder + design, folder + "answers_items.csv", AnswerCoding::ItemNumbers);
        }
    }
    for (const auto& [design, answers, coding] : all) {
        SCOPED_TRACE(answers + " with " + design);
        // The answer type and delimiter keep the defaults of ConversionRequest, and no output path
        // is needed because only the check runs.
        ConversionRequest request;
        request.designPath = FromUtf8(design);
        request.respondentPath = FromUtf8(answers);
        request.answerCoding = coding;
        RecordingUi ui;
        const std::optional<CheckReport> report = CheckStudy(ui, request);
        ASSERT_TRUE(report.has_value());
        // Adds the whole report to the failure message, which shows what was reported and where.
        EXPECT_TRUE(report->warnings.empty()) << CheckReportText(*report, request);
        EXPECT_TRUE(report->errors.empty());
        EXPECT_TRUE(report->hints.empty());
    }
}

// The hints fire on the example study and on the public data sets read with a wrong option.
// Each hint ends with what to do: in the command line's words, and for the desktop in the dialog's, which name
// its controls as the dialog shows them.
TEST(StudyCheckQuiet, WrongOptionsOnRealStudiesGiveTheirHint) {
    struct HintCase {
        const char* answers;
        Options options;
        const char* hint;
        std::u16string commandLine;
        std::u16string dialog;
    };
    // Each entry pairs an answer file with one option that does not suit it. The empty options in
    // the first entry read item numbers as positions.
    const std::vector<HintCase> cases = {
        {"answers_items.csv",
         {},
         "answer-coding",
         u"Read them as item numbers (--item-numbers).",
         u"Choose \"Answers are item indices\"."},
        {"answers_positions.csv", kItemNumbers, "answer-coding", u"Read them as positions (leave out --item-numbers).",
         u"Choose \"Answers are alternatives\"."},
        {"answers_positions.csv", kBestOnly, "answer-type", u"Leave out --best-only.",
         u"Choose \"Best and Worst answers\"."},
        {"answers_positions.csv",
         {AnswerType::BestAndWorst, AnswerCoding::Positions, Delimiter::Semicolon},
         "delimiter",
         u"Use --delimiter comma.",
         u"Choose \"Commas (,)\" under \"Fields are delimited using\"."},
        {"answers_positions.csv",
         {AnswerType::BestAndWorst, AnswerCoding::Positions, Delimiter::Whitespace},
         "delimiter",
         u"Use --delimiter comma.",
         u"Choose \"Commas (,)\" under \"Fields are delimited using\"."},
    };
    // Four studies with five wrong options each make 20 runs. The answer files are looked up
    // beside the design, so each folder needs both of them.
    for (const char* study : {"../../examples/design_v2.csv", "peer/bwstools-vdata/design.csv",
                              "peer/bwstools-agg/design.csv", "peer/choicetools-pizza/design.csv"}) {
        const std::string design = ToUtf8(DataFile(study));
        // Keeps the path up to and including the last slash, so a file name can be appended
        // directly.
        const std::string folder = design.substr(0, design.rfind('/') + 1);
        for (const HintCase& c : cases) {
            SCOPED_TRACE(std::string(study) + " " + c.answers + " " + c.hint);
            ConversionRequest request;
            request.designPath = FromUtf8(design);
            request.respondentPath = FromUtf8(folder + c.answers);
            request.answerType = c.options.type;
            request.answerCoding = c.options.coding;
            request.delimiter = c.options.delimiter;
            RecordingUi ui;
            const std::optional<CheckReport> report = CheckStudy(ui, request);
            ASSERT_TRUE(report.has_value());
            // Exactly one hint: a wrong option must not set off a second, misleading one.
            ASSERT_EQ(report->hints.size(), 1u);
            const CheckHint& hint = report->hints[0];
            EXPECT_EQ(KindName(hint.kind), c.hint);
            // The same finding, then two spaces and what to do.
            const std::u16string cliEnd = u".  " + c.commandLine;
            const std::u16string dialogEnd = u".  " + c.dialog;
            // Must be an ASSERT: the subtraction of sizes below is unsigned and would wrap around
            // if the message were shorter than its expected ending.
            ASSERT_TRUE(hint.message.ends_with(cliEnd)) << ToUtf8(hint.message);
            ASSERT_TRUE(hint.dialogMessage.ends_with(dialogEnd)) << ToUtf8(hint.dialogMessage);
            // With the endings removed, the finding itself must be worded the same for the command
            // line and the dialog.
            EXPECT_EQ(hint.message.substr(0, hint.message.size() - cliEnd.size()),
                      hint.dialogMessage.substr(0, hint.dialogMessage.size() - dialogEnd.size()));
        }
    }
}

TEST(StudyCheckSummary, CountsRespondentsPerVersionAndAnswers) {
    const TempDir dir;
    const ConversionRequest request =
        Request(dir, kDesign, "101,1,1,2,3,1\n102,2,0,3,1,2\n103,2,2,3,0,0\n104,7,1,2\n", {});
    RecordingUi ui;
    const std::optional<CheckReport> report = CheckStudy(ui, request);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->respondents.respondents, 4);
    // Version 7 is not in the design, yet its respondent is counted: the summary describes the
    // answer file as it stands, including lines that have errors.
    EXPECT_EQ(report->respondents.perVersion, (std::map<std::int32_t, std::int32_t>{{1, 1}, {2, 2}, {7, 1}}));
    EXPECT_EQ(report->respondents.answersGiven, 11);
    EXPECT_EQ(report->respondents.answersMissing, 3);
    // The format of the design file, not to be confused with the number of questionnaire versions
    // on the next line.
    EXPECT_EQ(report->design.formatVersion, 1);
    EXPECT_EQ(report->design.versions, 2);
    EXPECT_EQ(report->design.setsPerVersion, 2);
    EXPECT_EQ(report->design.itemsPerSet, 3);
    EXPECT_EQ(report->design.items, 4);
}

}  // namespace
}  // namespace tallyforge
