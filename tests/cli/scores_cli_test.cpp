// `scores` and `export` as users run them: the formats, the output file, and a study refused exactly as a
// conversion refuses it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "support/cli_runs.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::CliRun;
using testing::DataFile;
using testing::ReadBytes;
using testing::RunTool;
using testing::TempDir;

// Adds the example study behind the caller's arguments, so a command name given first stays first.
// With no arguments at all the result is a command line without a command, which is the
// conversion.
std::vector<std::string> Example(std::vector<std::string> args) {
    for (const char* option : {"--design", "--respondents"}) {
        args.push_back(option);
        // The character after the two dashes tells the options apart: d for --design, r for
        // --respondents.
        args.push_back(ToUtf8(
            DataFile(std::string("../../examples/") + (option[2] == 'd' ? "design_v2.csv" : "answers_positions.csv"))));
    }
    return args;
}

TEST(ScoresCli, EveryFormat) {
    struct Case {
        const char* format;
        std::string start;
        std::string contains;
    };
    // The CSV row of item 6 can be followed by hand: shown 12 times, best 4 and worst 1 give 4 - 1
    // = 3, 3 / 12 = 0.25 and the square root of 4 / 1 = 2. As the reference its estimate is 0, and
    // the cells for its standard error and interval stay empty.
    const Case cases[] = {
        {"text", "Best-worst scores of 6 respondents, 6 items, 48 tasks\n\nItem  Shown  Best  Worst",
         "item 6 the reference (0)"},
        {"csv",
         "item,label,shown,best,worst,bestMinusWorst,standardized,sqrtBestOverWorst,sqrtBestOverWorstStandardized,"
         "estimate,standardError,ci95Low,ci95High,zeroCentred,probabilityScale,probabilityScaleCi95Low,"
         "probabilityScaleCi95High\n1,,12,4,5,-1,",
         "\n6,,12,4,1,3,0.25,2,1,0,,,,"},
        {"json", "{\n  \"items\": [\n    {\n      \"item\": 1,", "\"reference\": 6"},
        {"html", "<!DOCTYPE html>", "<svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const CliRun run = RunTool(Example({"scores", "--format", c.format}));
        EXPECT_EQ(run.status, kExitWritten);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.substr(0, c.start.size()), c.start);
        EXPECT_NE(run.out.find(c.contains), std::string::npos);
    }
}

TEST(ScoresCli, TheTitleGoesWhereTheFormatHasAPlace) {
    // The title holds what the formats have to escape: quotes for JSON, and quotes, angle brackets
    // and an ampersand for HTML. The accented letter must come through unchanged in each of the
    // three.
    const std::string title = "Fruit, \"2026\" <b>&</b> caf\u00e9";
    struct Case {
        const char* format;
        std::string contains;
    };
    const Case cases[] = {
        {"text", title + "\nBest-worst scores of 6 respondents"},
        {"json", "{\n  \"title\": \"Fruit, \\\"2026\\\" <b>&</b> caf\u00e9\",\n  \"items\": ["},
        {"html", "<h1>Fruit, &quot;2026&quot; &lt;b&gt;&amp;&lt;/b&gt; caf\u00e9</h1>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const CliRun run = RunTool(Example({"scores", "--format", c.format, "--title", title}));
        EXPECT_EQ(run.status, kExitWritten);
        // Text and JSON open with the title, so it must be found at position 0. In HTML other
        // markup comes first, so the expected heading has to be the first h1 of the page.
        EXPECT_EQ(run.out.find(c.contains), std::string(c.format) == "html" ? run.out.find("<h1>") : 0);
    }
    // CSV has no place for it: the file is the same as without.
    EXPECT_EQ(RunTool(Example({"scores", "--format", "csv", "--title", title})).out,
              RunTool(Example({"scores", "--format", "csv"})).out);
    // Without --title the page still has a heading, a default one.
    EXPECT_NE(RunTool(Example({"scores", "--format", "html"})).out.find("<h1>Best\u2013worst scores</h1>"),
              std::string::npos);
}

TEST(ScoresCli, TheTextTableIsSortedByScore) {
    // By the independent fit (tests/data/scores/README.md): item 6 first, then 3 and 4, then 1, then 2 and 5.
    const CliRun run = RunTool(Example({"scores"}));
    std::vector<std::string> firstCells;
    // The searched text ends the table's header line and is 16 characters long with its newline,
    // so the position is the start of the first row. Change the number together with the text.
    std::size_t at = run.out.find("Prob. scale 95%\n") + 16;
    for (int i = 0; i < 6; ++i) {
        const std::size_t end = run.out.find('\n', at);
        const std::string line = run.out.substr(at, end - at);
        // Item numbers are padded on the left, so the cell runs from the first character that is
        // not a space to the next space: a row that begins with three spaces and a 6 gives just 6.
        firstCells.push_back(line.substr(line.find_first_not_of(' '),
                                         line.find(' ', line.find_first_not_of(' ')) - line.find_first_not_of(' ')));
        at = end + 1;
    }
    EXPECT_EQ(firstCells, (std::vector<std::string>{"6", "3", "4", "1", "2", "5"}));
}

TEST(ScoresCli, TheHtmlPageNeedsNothingFromElsewhere) {
    const CliRun run = RunTool(Example({"scores", "--format", "html"}));
    // Each of these would make the page load or point to something outside itself; the chart and
    // the table have to be part of the page for it to be readable as a single file.
    for (const char* outside : {"<script", "<link", "@import", "url(", "src=", "href="}) {
        EXPECT_EQ(run.out.find(outside), std::string::npos) << outside;
    }
    EXPECT_NE(run.out.find("<table>"), std::string::npos);
    // The closing tag and its newline are 8 characters; finding them at the very end shows that
    // the page was written whole.
    EXPECT_EQ(run.out.substr(run.out.size() - 8), "</html>\n");
}

TEST(ScoresCli, WritesTheReportToTheOutputFile) {
    TempDir dir;
    const std::string output = dir.Path() + "/scores.json";
    const CliRun toFile = RunTool(Example({"scores", "--format", "json", "--output", output}));
    EXPECT_EQ(toFile.status, kExitWritten);
    EXPECT_EQ(toFile.out, "");
    // The file must hold byte for byte what the same command prints without --output, so the
    // comparison also relies on two runs giving the same report.
    EXPECT_EQ(ReadBytes(FromUtf8(output)), RunTool(Example({"scores", "--format", "json"})).out);
}

TEST(ScoresCli, ARefusedStudyGetsTheConversionsMessage) {
    // The conversion of these files says so; both commands must say exactly the same, then the check's hint of
    // why (the answers are best and worst), and end with 1.
    TempDir dir;
    // This holds options only, with no command: the conversion runs with them as they are, and the
    // loop below puts scores or export in front of a copy. Each copy then gets an output of its
    // own.
    std::vector<std::string> args = Example({});
    args.push_back("--best-only");
    std::vector<std::string> convertArgs = args;
    convertArgs.insert(convertArgs.end(), {"--output", dir.Path() + "/out.vek"});
    const CliRun conversion = RunTool(convertArgs);
    ASSERT_EQ(conversion.status, kExitFailed);
    for (const char* command : {"scores", "export"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> commandArgs = args;
        commandArgs.insert(commandArgs.begin(), command);
        commandArgs.insert(commandArgs.end(), {"--output", dir.Path() + "/out.csv"});
        const CliRun run = RunTool(commandArgs);
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err.substr(0, conversion.err.size()), conversion.err);
        // The hint has to start right where the conversion's message ends; 19 is the length of the
        // expected beginning, its last space included.
        EXPECT_EQ(run.err.substr(conversion.err.size(), 19), "hint: answer-type: ");
        EXPECT_EQ(run.out, "");
        // A refused study must not leave an output file, not even an empty one.
        EXPECT_FALSE(testing::Exists(FromUtf8(dir.Path() + "/out.csv")));
    }
}

TEST(ScoresCli, AnswersThatPickNothingAreReportedAsCheckReportsThem) {
    TempDir dir;
    const std::string design = ToUtf8(dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 3 4\n"));
    // Respondent 2 answers 0,0 in set 1 and 7,1 in set 2. A set has 3 positions, so the 7 picks
    // nothing, and that is the one answer the warning is about; the zeros get none.
    const std::string answers = ToUtf8(dir.Write("answers.csv", "1,1,1,2,3,1\n2,1,0,0,7,1\n"));
    const CliRun check = RunTool({"check", "--design", design, "--respondents", answers});
    const CliRun scores = RunTool({"scores", "--design", design, "--respondents", answers});
    EXPECT_EQ(scores.status, kExitWritten);
    const std::string line = answers + ":2: respondent 2: set 2: warning: position-out-of-range:";
    EXPECT_EQ(scores.err.substr(0, line.size()), line);
    // The first newline is also the last character, so standard error holds exactly one line. That
    // lets the next check look for all of it, word for word, in check's report.
    EXPECT_EQ(scores.err.find('\n'), scores.err.size() - 1);
    EXPECT_NE(check.out.find(scores.err), std::string::npos);
}

TEST(ScoresCli, AnswersLeftOutOfTheCountsAreCountedInEveryFormat) {
    // Sets {1, 2, 7} and {0, 2, 3} of a study of 3 items; by hand, the best answers pick 7, 0, 1 and 2 and the
    // worst answers 1, 3, 7 and 0: 2 of each pick an item that has no row. The CSV has no place for notes, so
    // they go to standard error.
    TempDir dir;
    const std::string design = ToUtf8(dir.Write("design.txt", "1 2 3 3 0\n1 2 7\n0 2 3\n"));
    // Answers are positions within a set. Respondent 1 picks 3 and 1 in {1, 2, 7}, items 7 and 1,
    // then 1 and 3 in {0, 2, 3}, items 0 and 3. Respondent 2 picks items 1 and 7, then 2 and 0.
    // Items 7 and 0 lie outside 1 to 3, once each as best and once each as worst.
    const std::string answers = ToUtf8(dir.Write("answers.csv", "1,1,3,1,1,3\n2,1,1,3,2,1\n"));
    const std::string note =
        "Left out of the counts: 2 best answers and 2 worst answers that pick an item numbered outside 1 to 3, "
        "which the model codes like its version's last item.";
    for (const char* format : {"text", "csv", "json", "html"}) {
        SCOPED_TRACE(format);
        const CliRun run = RunTool({"scores", "--design", design, "--respondents", answers, "--format", format});
        EXPECT_EQ(run.status, kExitWritten);
        EXPECT_NE((std::string(format) == "csv" ? run.err : run.out).find(note), std::string::npos);
    }
}

TEST(ExportCli, SaysWhatWasWrittenAndWhatWasLeftOut) {
    TempDir dir;
    const std::string design = ToUtf8(dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 3 4\n"));
    // Two respondents with two sets each, and a best and a worst per set, make 8 tasks. Respondent
    // 2's 0, 0 and 7 choose no alternative, which leaves 5 tasks of 3 rows, 15 rows in all.
    const std::string answers = ToUtf8(dir.Write("answers.csv", "1,1,1,2,3,1\n2,1,0,0,7,1\n"));
    const std::string output = dir.Path() + "/long.csv";
    const CliRun run = RunTool({"export", "--design", design, "--respondents", answers, "--output", output});
    EXPECT_EQ(run.status, kExitWritten);
    EXPECT_EQ(run.out, "Wrote 5 tasks (15 rows) to " + output + "\n");
    EXPECT_EQ(run.err, "Left out 3 tasks without a chosen alternative.\n");
    // Unlike scores, which prints its report when no file is named, export demands --output.
    EXPECT_EQ(RunTool({"export", "--design", design, "--respondents", answers}).status, kExitUsage);
}

// The line of check's text report that holds `part`, without its line end; empty when none does.
std::string CheckLine(const std::string& report, const std::string& part) {
    const std::size_t at = report.find(part);
    if (at == std::string::npos) {
        // Callers must assert that the line is not empty before they search for it: an empty
        // string is found in any text, so the search would prove nothing.
        return "";
    }
    const std::size_t start = report.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
    // When the report's last line has no newline, the count becomes larger than what is left and
    // substr stops at the end of the text.
    return report.substr(start, report.find('\n', at) - start);
}

TEST(ResultCommands, TellTheChecksHintsBeforeTheResult) {
    // The example's answers are positions: read as item numbers, check hints at the answer coding. Both
    // commands write that hint, in check's words, on standard error ahead of anything of their result.
    TempDir dir;
    const std::string output = dir.Path() + "/long.csv";
    const std::string hint = CheckLine(RunTool(Example({"check", "--item-numbers"})).out, "hint: answer-coding: ");
    ASSERT_FALSE(hint.empty());
    struct Case {
        std::vector<std::string> args;
        std::string resultStart;  // what the result begins with, in the one stream both go to
    };
    const Case cases[] = {
        {{"scores", "--item-numbers"}, "Best-worst scores of 6 respondents"},
        {{"export", "--item-numbers", "--output", output}, "Wrote "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::ostringstream both;
        // RunCli is called directly with one stream for both outputs. RunTool returns them as two
        // separate strings, which could not show whether the hint came before the result.
        EXPECT_EQ(RunCli(Example(c.args), both, both), kExitWritten);
        const std::string text = both.str();
        const std::size_t hintAt = text.find(hint + "\n");
        ASSERT_NE(hintAt, std::string::npos) << text;
        EXPECT_LT(hintAt, text.find(c.resultStart)) << text;
    }
    // The export's rows are those of the same study without the hint: the case column and no more.
    EXPECT_EQ(ReadBytes(FromUtf8(output)).substr(0, 15), "case,respondent");
}

TEST(ResultCommands, ARefusedStudyGetsTheChecksHintAfterTheConversionsMessage) {
    // A spreadsheet's file (a byte-order mark, a header row) and semicolons read with commas are refused by the
    // conversion; scores and export say why the conversion does, then the check's hint, in check's words. The
    // conversion itself keeps its message alone.
    struct Case {
        const char* name;
        std::string answers;
        const char* hintKind;
    };
    // The byte-order mark is a string literal of its own because a hex escape takes in every hex
    // digit that follows it: written directly before 101, the last byte and the number would be
    // read as one escape.
    const Case cases[] = {
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "101,1,1,3,2,1,3,2,1,2\n102,2,2,3,1,2,3,1,2,3\n",
         "byte-order-mark"},
        {"header row", "id,version,a1,a2,a3,a4,a5,a6,a7,a8\n101,1,1,3,2,1,3,2,1,2\n102,2,2,3,1,2,3,1,2,3\n",
         "header-row"},
        {"semicolons", "101;1;1;3;2;1;3;2;1;2\n102;2;2;3;1;2;3;1;2;3\n", "delimiter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string answers = ToUtf8(dir.Write("answers.csv", c.answers));
        const std::string design = ToUtf8(DataFile("../../examples/design_v2.csv"));
        const std::vector<std::string> files = {"--design", design, "--respondents", answers};
        const CliRun check = RunTool({"check", "--design", design, "--respondents", answers});
        const std::string hint = CheckLine(check.out, std::string("hint: ") + c.hintKind + ": ");
        ASSERT_FALSE(hint.empty()) << check.out;
        std::vector<std::string> convert = files;
        convert.insert(convert.end(), {"--output", dir.Path() + "/out.vek"});
        const CliRun conversion = RunTool(convert);
        ASSERT_EQ(conversion.status, kExitFailed);
        // Makes sure that the hint found below is added by scores and export and is not already
        // part of the message they share with the conversion.
        EXPECT_EQ(conversion.err.find("hint:"), std::string::npos);
        // The list is copied for each command because the study's files are appended to it. Only
        // export names an output here, since it does not run without one.
        for (std::vector<std::string> args : {std::vector<std::string>{"scores"},
                                              std::vector<std::string>{"export", "--output", dir.Path() + "/l.csv"}}) {
            SCOPED_TRACE(args[0]);
            args.insert(args.end(), files.begin(), files.end());
            const CliRun run = RunTool(args);
            EXPECT_EQ(run.status, kExitFailed);
            EXPECT_EQ(run.err.substr(0, conversion.err.size()), conversion.err);
            // The search begins behind the conversion's message, so a hint printed ahead of it
            // would not count.
            EXPECT_NE(run.err.find(hint + "\n", conversion.err.size()), std::string::npos) << run.err;
        }
    }
}

TEST(ExportCli, ARepeatedRespondentNumberGetsCasesOfItsOwnAndChecksWarning) {
    // Respondent 7 on lines 1 and 2, two tasks each: by hand, the first line's tasks are cases 1 and 2, the
    // second line's 3 and 4, so that a stratum per case never merges the two people.
    TempDir dir;
    const std::string design = ToUtf8(dir.Write("design.txt", "1 1 3 3 0\n1 2 3\n"));
    // Both lines carry number 7 but are two people. Each answers one set of 3 items, so each has a
    // best and a worst task of 3 rows: 2 lines x 2 tasks x 3 rows = 12 rows.
    const std::string answers = ToUtf8(dir.Write("answers.csv", "7,1,1,2\n7,1,3,1\n"));
    const std::string output = dir.Path() + "/long.csv";
    const CliRun run = RunTool({"export", "--design", design, "--respondents", answers, "--output", output});
    EXPECT_EQ(run.status, kExitWritten);
    const std::string warning =
        CheckLine(RunTool({"check", "--design", design, "--respondents", answers}).out, "duplicate-respondent");
    ASSERT_FALSE(warning.empty());
    // The comparison is exact: check's warning is the only thing on standard error, so neither
    // line's tasks were left out.
    EXPECT_EQ(run.err, warning + "\n");
    std::vector<std::string> caseAndRespondent;
    std::istringstream rows(ReadBytes(FromUtf8(output)));
    std::string row;
    std::getline(rows, row);  // the header
    while (std::getline(rows, row)) {
        // Cuts the row at its second comma, which keeps the case and the respondent: a row that
        // starts with 3,7 and goes on gives 3,7.
        caseAndRespondent.push_back(row.substr(0, row.find(',', row.find(',') + 1)));
    }
    EXPECT_EQ(caseAndRespondent, (std::vector<std::string>{"1,7", "1,7", "1,7", "2,7", "2,7", "2,7", "3,7", "3,7",
                                                           "3,7", "4,7", "4,7", "4,7"}));
}

}  // namespace
}  // namespace tallyforge

namespace tallyforge {
namespace {

// Works as Example does, but with a larger study: 13 items and 350 respondents, enough to divide
// into segments.
std::vector<std::string> Vdata(std::vector<std::string> args) {
    for (const char* option : {"--design", "--respondents"}) {
        args.push_back(option);
        args.push_back(ToUtf8(DataFile(option[2] == 'd' ? "peer/bwstools-vdata/design_v1.txt"
                                                        : "peer/bwstools-vdata/answers_positions.csv")));
    }
    return args;
}

TEST(ScoresCli, SegmentsAndWeightsReachEveryFormat) {
    const std::string segments = ToUtf8(DataFile("scores/vdata_segments.csv"));
    const std::string weights = ToUtf8(DataFile("scores/vdata_weights.csv"));
    const CliRun json = RunTool(Vdata({"scores", "--format", "json", "--segments", segments, "--weights", weights}));
    EXPECT_EQ(json.status, kExitWritten);
    // One segment's name holds quotes, so its JSON escaping is checked as well. The standard
    // errors are expected to be robust although this run does not pass --robust.
    for (const char* part :
         {"\"segments\": [", "\"segment\": \"West \\\"coast\\\"\"", "\"segmentTest\": {",
          "\"standardErrors\": \"robust\"", "\"weighted\": true", "\"covariance\": [\n      [\n        0.0"}) {
        EXPECT_NE(json.out.find(part), std::string::npos) << part;
    }
    const CliRun csv = RunTool(Vdata({"scores", "--format", "csv", "--segments", segments}));
    EXPECT_EQ(csv.out.substr(0, 13), "segment,item,");
    // The other awkward name holds a comma, so CSV has to enclose it in quotes. The newline in
    // front makes sure that the segment is the first cell of its row.
    EXPECT_NE(csv.out.find("\n\"North, east\",13,"), std::string::npos);
    const CliRun text = RunTool(Vdata({"scores", "--segments", segments, "--robust"}));
    EXPECT_NE(text.out.find("\nSegment North, east, 116 respondents\n"), std::string::npos);
    EXPECT_NE(text.out.find("chi-square 66.76 on 24 degrees of freedom, p = 6.68e-06."), std::string::npos);
    EXPECT_NE(text.out.find("clustered by respondent (robust)"), std::string::npos);
}

TEST(ScoresCli, ARespondentWithoutASegmentStopsScoresAndCheckListsEvery) {
    TempDir dir;
    // Only respondents 1 and 2 get a segment, which leaves 348 of the study's 350 without one. The
    // error of scores names the first ten, 3 to 12, and ends in an ellipsis.
    const std::string segments = ToUtf8(dir.Write("segments.csv", "respondent,segment\n1,A\n2,B\n"));
    const CliRun scores = RunTool(Vdata({"scores", "--segments", segments}));
    EXPECT_EQ(scores.status, kExitFailed);
    EXPECT_EQ(scores.out, "");
    EXPECT_EQ(scores.err,
              segments + " gives no segment for 348 respondents: 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, \u2026.\n");
    // The check fails too, but its findings are its result, so they go to standard output: a count
    // of 348 in JSON, and in the text report a line for a single respondent.
    const CliRun check = RunTool(Vdata({"check", "--format", "json", "--segments", segments}));
    EXPECT_EQ(check.status, kExitFailed);
    EXPECT_NE(check.out.find("\"without-segment\": 348"), std::string::npos);
    const CliRun text = RunTool(Vdata({"check", "--segments", segments}));  // the path as typed, not JSON-escaped
    EXPECT_NE(text.out.find(segments + " gives no segment for respondent 3."), std::string::npos);
}

TEST(ScoresCli, PerRespondentCountsGoToTheirOwnFile) {
    TempDir dir;
    const std::string path = dir.Path() + "/per.csv";
    const CliRun run = RunTool(Vdata({"scores", "--per-respondent", path}));
    EXPECT_EQ(run.status, kExitWritten);
    // The two nested searches below find the end of the header and then the end of the first row.
    // The row's 13 values are best minus worst counts and add up to 0, since each best answer adds
    // 1 to an item and each worst answer takes 1 from an item.
    const std::string csv = ReadBytes(FromUtf8(path));
    // Respondent 1 by reference_extras.R (tests/data/scores/README.md).
    EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
              "respondent,version,i1,i2,i3,i4,i5,i6,i7,i8,i9,i10,i11,i12,i13\n1,1,-3,1,-2,2,1,2,-2,-1,1,-3,3,1,0\n");
    // The report and the counts cannot share a file, as one would replace the other; this shows in
    // the command line alone, hence kExitUsage.
    const CliRun same = RunTool(Vdata({"scores", "--per-respondent", path, "--output", path}));
    EXPECT_EQ(same.status, kExitUsage);
}

// A file that a command reads beside the study is never its output, however the path is spelled.
TEST(ResultCommands, NeverWriteOverAFileTheyRead) {
    TempDir dir;
    const std::string labels = "item,label\n1,Free delivery\n2,Gift wrap\n";
    const std::string segments = "101,a\n102,b\n103,a\n104,b\n105,a\n106,b\n";
    const std::string weights = "101,1\n102,2\n103,1\n104,2\n105,1\n106,2\n";
    const std::string labelsPath = ToUtf8(dir.Write("labels.csv", labels));
    const std::string segmentsPath = ToUtf8(dir.Write("segments.csv", segments));
    const std::string weightsPath = ToUtf8(dir.Write("weights.csv", weights));
    // The same file under another text: comparing the two paths as strings would not notice it, so
    // the refusal has to recognise the file itself.
    const std::string otherSpelling = dir.Path() + "/./labels.csv";
    struct Case {
        std::vector<std::string> args;  // the second names the file read, as the message does
        std::string output;
    };
    // Each kind of file read beside the study appears here, and labels are tried with all three
    // commands that take them in this test. Extend the list when a command learns to read another
    // file.
    const Case cases[] = {
        {{"scores", "--labels", labelsPath}, labelsPath},
        {{"scores", "--labels", labelsPath}, otherSpelling},
        {{"export", "--labels", labelsPath}, labelsPath},
        {{"hb", "--labels", labelsPath, "--burn-in", "10", "--iterations", "10"}, labelsPath},
        {{"scores", "--segments", segmentsPath}, segmentsPath},
        {{"scores", "--weights", weightsPath}, weightsPath},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--output");
        args.push_back(c.output);
        SCOPED_TRACE(args[0] + " " + args[1] + " " + c.output);
        const CliRun run = RunTool(Example(args));
        EXPECT_EQ(run.status, kExitFailed);
        // The message names the input as the user typed it, even in the case where the output was
        // spelled differently.
        EXPECT_NE(run.err.find("The output file must not be " + c.args[2] + ", which is read as well.\n"),
                  std::string::npos)
            << run.err;
        // All three files are compared after each case, so a run that damaged a file other than
        // the one it names would be noticed too.
        EXPECT_EQ(ReadBytes(FromUtf8(labelsPath)), labels);
        EXPECT_EQ(ReadBytes(FromUtf8(segmentsPath)), segments);
        EXPECT_EQ(ReadBytes(FromUtf8(weightsPath)), weights);
    }
}

}  // namespace
}  // namespace tallyforge
