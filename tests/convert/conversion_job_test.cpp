/*
 * Runs whole conversions on small studies and checks the result, the messages shown and the bytes
 * of the task file. Most tests go through a Conversion, which brings its own folder, output path
 * and recording user interface; the cancel test calls BuildTaskFile itself because it needs an
 * interface of its own. Messages pile up in that interface from run to run, so a test that
 * converts more than once clears them or expects the sum. Failure tests put known content at the
 * output path first and then check that it is still there.
 */
#include "convert/conversion_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/encoding.h"
#include "support/conversion_run.h"
#include "support/folder_names.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::Conversion;
using testing::DataFile;
using testing::FolderNames;
using testing::kKeptContent;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::TempDir;

// The header gives respondent 101, 3 item columns and 4 tasks. Each task then has a "3 1" line,
// one row per item shown and a choice line such as "2 99" for position 2. Best and worst tasks
// alternate, and worst rows are negated. There are four items but three columns, so the last item
// is a row of zeros: the rows 0 1 0, 0 0 0, 1 0 0 of the second set are items 2, 4 and 1.
const std::string kExampleBlock =
    "101 0 3 4 0\r\n3 1\r\n1 0 0 \r\n0 1 0 \r\n0 0 1 \r\n2 99\r\n3 1\r\n-1 0 0 \r\n0 -1 0 \r\n0 0 -1 \r\n3 99\r\n"
    "3 1\r\n0 1 0 \r\n0 0 0 \r\n1 0 0 \r\n2 99\r\n3 1\r\n0 -1 0 \r\n0 0 0 \r\n-1 0 0 \r\n3 99\r\n";
// The same two best tasks with the worst ones left out, so the header counts 2 tasks instead of 4.
const std::string kExampleBestOnlyBlock =
    "101 0 3 2 0\r\n3 1\r\n1 0 0 \r\n0 1 0 \r\n0 0 1 \r\n2 99\r\n3 1\r\n0 1 0 \r\n0 0 0 \r\n1 0 0 \r\n2 99\r\n";

TEST(ConversionJob, WorkedExampleInEveryCodingAndDelimiter) {
    struct Case {
        const char* name;
        const char* design;
        const char* respondents;
        Delimiter delimiter;
        AnswerType answerType;
        AnswerCoding answerCoding;
        const std::string& expected;
    };
    // Both answer codings must lead to the same block. In the second set, which shows items 2 4 1,
    // the answer "4 1" as item numbers means the same as "2 3" as positions.
    const Case cases[] = {
        {"v1, item numbers, spaces", "job/example_design_v1.txt", "job/example_items_space.txt", Delimiter::Whitespace,
         AnswerType::BestAndWorst, AnswerCoding::ItemNumbers, kExampleBlock},
        {"v2, item numbers, spaces", "job/example_design_v2.csv", "job/example_items_space.txt", Delimiter::Whitespace,
         AnswerType::BestAndWorst, AnswerCoding::ItemNumbers, kExampleBlock},
        {"v1, positions, commas", "job/example_design_v1.txt", "job/example_positions_comma.csv", Delimiter::Comma,
         AnswerType::BestAndWorst, AnswerCoding::Positions, kExampleBlock},
        {"v2, positions, semicolons", "job/example_design_v2.csv", "job/example_positions_semicolon.csv",
         Delimiter::Semicolon, AnswerType::BestAndWorst, AnswerCoding::Positions, kExampleBlock},
        {"v1, best only, spaces and tabs", "job/example_design_v1.txt", "job/example_best_items_whitespace.txt",
         Delimiter::Whitespace, AnswerType::BestOnly, AnswerCoding::ItemNumbers, kExampleBestOnlyBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Conversion for each case, so no message or output of the case before can satisfy
        // the checks.
        Conversion run;
        EXPECT_TRUE(
            run.Convert(DataFile(c.design), DataFile(c.respondents), c.delimiter, c.answerType, c.answerCoding));
        EXPECT_EQ(run.ui.messages, std::vector<std::u16string>{});
        EXPECT_EQ(run.Output(), c.expected);
    }
}

TEST(ConversionJob, ConfirmedNumberOfItemsSetsTheCodingWidth) {
    Conversion run;
    // The design holds 4 items and the user confirms 5. The last item gets no column, so the rows
    // become 4 columns wide instead of 3.
    run.ui.confirmedItems = 5;
    ASSERT_TRUE(run.Convert(DataFile("job/example_design_v2.csv"), DataFile("job/example_positions_comma.csv"),
                            Delimiter::Comma));
    ASSERT_EQ(run.ui.confirmations.size(), 1u);
    // The user is offered the number found in the design, not the one that comes back.
    EXPECT_EQ(run.ui.confirmations[0].numItems, 4);
    // 26 characters cover the header (13), the "3 1" line (5) and the first row (8), in which item
    // 1 now has three zeros after its 1.
    EXPECT_EQ(run.Output().substr(0, 26), "101 0 4 4 0\r\n3 1\r\n1 0 0 0 ");
}

TEST(ConversionJob, FirstOfTwoVersionsWithTheSameNumberIsUsed) {
    Conversion run;
    // Both lines define version 2 with one set of two items, the first in the order 1 2 and the
    // second in the order 2 1. The order of the rows in the output therefore tells which one was
    // used: "1 0" before "0 1" is the first.
    const auto design = run.dir.Write("design.txt", "2 1 2 3 0  1 2\n2 1 2 3 0  2 1\n");
    const auto answers = run.dir.Write("answers.csv", "7,2,1,2\n");
    ASSERT_TRUE(run.Convert(design, answers, Delimiter::Comma));
    EXPECT_EQ(run.Output(), "7 0 2 2 0\r\n2 1\r\n1 0 \r\n0 1 \r\n1 99\r\n2 1\r\n-1 0 \r\n0 -1 \r\n2 99\r\n");
}

TEST(ConversionJob, EveryRespondentIsWrittenInFileOrder) {
    Conversion run;
    // Respondent 101 appears twice with 5 in between, so merging equal numbers or sorting them
    // would both show in the output.
    const auto answers = run.dir.Write("answers.csv", "101,1,2,3,2,3\n5,1,1,1,1,1\n101,1,2,3,2,3\n");
    ASSERT_TRUE(run.Convert(DataFile("job/example_design_v1.txt"), answers, Delimiter::Comma));
    // Three respondents of the example's version 1, two sets with a best and a worst task each.
    EXPECT_EQ(run.summary->respondentsWritten, 3);
    EXPECT_EQ(run.summary->tasksWritten, 12);
    const std::string out = run.Output();
    // The blocks of 101 are checked at both ends of the file, which leaves the middle for
    // respondent 5.
    EXPECT_EQ(out.substr(0, kExampleBlock.size()), kExampleBlock);
    EXPECT_EQ(out.substr(out.size() - kExampleBlock.size()), kExampleBlock);
    EXPECT_NE(out.find("5 0 3 4 0\r\n"), std::string::npos);
}

// Every way a conversion fails: exactly one message (none for a cancel), false, and the task file that was
// there before keeps its bytes.
TEST(ConversionJob, FailuresShowOneMessageAndKeepTheTaskFile) {
    struct Case {
        const char* name;
        const char* design;       // written to design.txt; nullptr: no design file
        const char* respondents;  // written to answers.csv; nullptr: no respondent file
        AnswerType answerType;
        bool cancelConfirm;
        std::u16string expected;  // empty: no message at all
    };
    // A version starts with its number, sets, items per set, items in all and a 0, then lists the
    // items of its sets. Version 1 has 4 sets of two items, so it needs 8 answers for best and
    // worst and 4 for best only. Version 9 gives 0 items in all, for the case with nothing to
    // code.
    const char* v1Design = "1 4 2 3 0  1 2 1 3 2 3 1 2\n2 1 2 3 0  1 2\n9 1 2 0 0  1 2\n";
    // Some cases fix the order of the checks. Respondent 3 with "7,1" has both an unknown version
    // and too few answers, and the version must be what is reported. Another unknown version comes
    // after two good respondents, so the earlier file must survive even when part of the input was
    // fine.
    const Case cases[] = {
        {"missing design file", nullptr, "1,1,1,2\n", AnswerType::BestAndWorst, false,
         u"The design file does not exist."},
        {"confirm cancelled", "version,set,a,b\n1,1,1,2\n", "1,1,1,2\n", AnswerType::BestAndWorst, true, u""},
        {"missing respondent file", v1Design, nullptr, AnswerType::BestAndWorst, false,
         u"The respondent data file does not exist."},
        {"unknown version after good respondents", v1Design, "1,1,1,2,1,2,1,2,1,2\n2,2,1,2\n3,7,1,2\n",
         AnswerType::BestAndWorst, false, u"An invalid argument was encountered."},
        {"version checked before the count", v1Design, "1,1,1,2,1,2,1,2,1,2\n3,7,1\n", AnswerType::BestAndWorst, false,
         u"An invalid argument was encountered."},
        {"too few answers", v1Design, "12,1,1,2,1,2,1,2,1\n", AnswerType::BestAndWorst, false,
         u"Respondent 12 does not have the correct number of answers [Expected 8, Found 7]."},
        {"too many answers for best only", v1Design, "12,1,1,2,1,2,1,2,1,2\n", AnswerType::BestOnly, false,
         u"Respondent 12 does not have the correct number of answers [Expected 4, Found 8]."},
        {"no items to code", v1Design, "1,2,1,2\n4,9,1,2\n", AnswerType::BestAndWorst, false,
         u"An invalid argument was encountered."},
        {"empty respondent file", v1Design, "", AnswerType::BestAndWorst, false,
         u"The respondent file holds no respondent.  Each respondent line needs a respondent number, a version "
         u"number and the answers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversion run;
        run.KeepExistingOutput();
        run.ui.confirm = !c.cancelConfirm;
        // File gives the path without creating anything, so a nullptr case passes the path of a
        // file that does not exist.
        const auto design = c.design ? run.dir.Write("design.txt", c.design) : run.dir.File("design.txt");
        const auto answers = c.respondents ? run.dir.Write("answers.csv", c.respondents) : run.dir.File("answers.csv");
        EXPECT_FALSE(run.Convert(design, answers, Delimiter::Comma, c.answerType));
        // An empty text stands for no message at all. Without this branch, the list compared
        // against would hold one empty message.
        if (c.expected.empty()) {
            EXPECT_EQ(run.ui.messages, std::vector<std::u16string>{});
        } else {
            EXPECT_EQ(run.ui.messages, std::vector<std::u16string>{c.expected});
        }
        EXPECT_EQ(run.Output(), kKeptContent);
        // The folder's content differs from case to case, so the names are searched for the mark
        // of an unfinished output instead of being compared with a fixed list.
        for (const std::string& name : FolderNames(run.dir.Path())) {
            EXPECT_EQ(name.find("tallyforge-partial"), std::string::npos) << name;
        }
    }
}

// A user who cancels at the first progress of a stage: the conversion stops there, shows nothing more and
// keeps the earlier task file.
TEST(ConversionJob, CancelStopsAtTheNextBlockAndKeepsTheTaskFile) {
    class CancellingUi : public RecordingUi {
    public:
        explicit CancellingUi(ProgressStage at) : stage(at) {}
        void ShowProgress(ProgressStage shown, std::int64_t /*done*/, std::int64_t /*total*/) override {
            // Progress of the other stage passes without a cancel, so the writing case gets
            // through the whole reading stage first.
            if (shown == stage) {
                cancelled = true;
                // Counts on after the cancel as well: a second report would mean that the
                // conversion began more work without asking CancelRequested in between.
                ++reports;
            }
        }
        bool CancelRequested() const override { return cancelled; }
        ProgressStage stage;
        bool cancelled = false;
        int reports = 0;
    };
    std::string respondents;
    // Each line answers all four sets with a best and a worst position. The count of one report
    // checked below can only tell something about cancelling if a full run would report more
    // often, so keep this study long.
    for (int r = 1; r <= 1000; ++r) {
        respondents += std::to_string(r) + ",1,1,2,1,2,1,2,1,2\n";
    }
    for (const ProgressStage stage : {ProgressStage::ReadingRespondents, ProgressStage::WritingTaskFile}) {
        SCOPED_TRACE(static_cast<int>(stage));
        TempDir dir;
        dir.Write("out.vek", kKeptContent);
        CancellingUi ui(stage);
        // The values follow the order of the request's members. Both input files are written while
        // the request is filled in, before the conversion starts.
        const ConversionRequest request{dir.Write("design.txt", "1 4 2 3 0  1 2 1 3 2 3 1 2\n"),
                                        dir.Write("answers.csv", respondents),
                                        dir.File("out.vek"),
                                        Delimiter::Comma,
                                        AnswerType::BestAndWorst,
                                        AnswerCoding::Positions,
                                        {},
                                        {}};
        EXPECT_FALSE(BuildTaskFile(ui, request));
        // Shows that the chosen stage was reached. A conversion that failed earlier for another
        // reason would also return false.
        EXPECT_TRUE(ui.cancelled);
        EXPECT_EQ(ui.reports, 1) << "went on past the block where it was cancelled";
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
        EXPECT_EQ(ReadBytes(dir.File("out.vek")), kKeptContent);
        // With all three files named, a partly written output left in the folder would fail the
        // test.
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"answers.csv", "design.txt", "out.vek"}));
    }
}

TEST(ConversionJob, BestOnlyAcceptsWhatBestAndWorstRefuses) {
    Conversion run;
    const auto design = run.dir.Write("design.txt", "1 4 2 3 0  1 2 1 3 2 3 1 2\n");
    const auto answers = run.dir.Write("answers.csv", "12,1,1,2,1,2,1,2,1,2\n");
    // The same eight answers fit four sets with two answers each, but are twice the four that best
    // only expects.
    EXPECT_TRUE(run.Convert(design, answers, Delimiter::Comma, AnswerType::BestAndWorst));
    EXPECT_FALSE(run.Convert(design, answers, Delimiter::Comma, AnswerType::BestOnly));
    // Both runs share one list, so a single message also shows that the first run added none.
    EXPECT_EQ(run.ui.messages,
              std::vector<std::u16string>{
                  u"Respondent 12 does not have the correct number of answers [Expected 4, Found 8]."});
}

TEST(ConversionJob, MissingOutputFolderIsReportedAfterBothInputs) {
    Conversion run;
    run.output = run.dir.File("no such folder/out.vek");
    const auto design = DataFile("job/example_design_v1.txt");
    // The nonnumeric x is reported although the output folder is missing too, which shows that the
    // respondents are read before the output is created.
    const auto badAnswers = run.dir.Write("bad.csv", "1,1,x\n");
    EXPECT_FALSE(run.Convert(design, badAnswers, Delimiter::Comma));
    EXPECT_EQ(run.ui.messages,
              std::vector<std::u16string>{u"A nonnumeric field (x) was found in the respondent file."});

    // Cleared so that the next check sees just the message of the second run, whose inputs are
    // both good.
    run.ui.messages.clear();
    EXPECT_FALSE(run.Convert(design, DataFile("job/example_positions_comma.csv"), Delimiter::Comma));
    EXPECT_EQ(run.ui.messages, std::vector<std::u16string>{u"Could not create the .vek file."});
}

TEST(ConversionJob, TaskFileMustNotBeAnInput) {
    Conversion run;
    const auto design = run.dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 4 1\n");
    const auto answers = run.dir.Write("answers.csv", "101,1,2,3,2,3\n");
    const std::string designBytes = ReadBytes(design);
    const std::string answerBytes = ReadBytes(answers);
    // A hard link is a second name for the same file, with nothing in its path to tell so.
    // Comparing path texts would let it through, and so would following symbolic links.
    const std::u16string link = run.dir.File("link.csv");
    ASSERT_TRUE(testing::MakeHardLink(answers, link));
    // The inputs under their own paths, one spelled with an extra "./", and the hard link. All
    // four must be refused with the same message.
    const std::u16string outputs[] = {design, answers, run.dir.File("./answers.csv"), link};
    for (const auto& output : outputs) {
        SCOPED_TRACE(ToUtf8(output));
        run.ui.messages.clear();
        run.output = output;
        EXPECT_FALSE(run.Convert(design, answers, Delimiter::Comma));
        EXPECT_EQ(run.ui.messages,
                  std::vector<std::u16string>{u"The .vek file must not be the design file or the respondent file."});
    }
    // Read back after all four attempts, since one that got as far as writing would have changed
    // an input.
    EXPECT_EQ(ReadBytes(design), designBytes);
    EXPECT_EQ(ReadBytes(answers), answerBytes);
}

TEST(ConversionJob, RepeatedConversionWritesTheFileFromScratch) {
    Conversion run;
    const auto design = DataFile("job/example_design_v1.txt");
    const auto answers = DataFile("job/example_positions_comma.csv");
    ASSERT_TRUE(run.Convert(design, answers, Delimiter::Comma));
    // The second run finds the first one's output in place. Had it appended, the file would hold
    // the block twice.
    ASSERT_TRUE(run.Convert(design, answers, Delimiter::Comma));
    EXPECT_EQ(run.Output(), kExampleBlock);
}

}  // namespace
}  // namespace tallyforge
