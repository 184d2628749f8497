#include "desktop/study_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

TEST(SuggestedSavePath, BesideTheTaskFileOrElseTheRespondentFileNamedAfterIt) {
    struct Case {
        std::u16string output;
        std::u16string respondents;
        StudyCommand command;
        std::u16string suggested;
    };
    const Case cases[] = {
        {u"/data/study.vek", u"/answers/a.csv", StudyCommand::ScoresReport, u"/data/study-scores.html"},
        {u"/data/study.vek", u"", StudyCommand::IndividualScores, u"/data/study-hb.html"},
        {u"/data/study.vek", u"", StudyCommand::ExportLongData, u"/data/study-long.csv"},
        {u"/data/study.vek", u"", StudyCommand::CheckStudy, u"/data/study-check.txt"},
        {u"", u"/answers/wave 2.csv", StudyCommand::ScoresReport, u"/answers/wave 2-scores.html"},
        // Only the name's last extension goes; a dot in a folder or at the name's start stays.
        {u"/d.v2/study.tar.vek", u"", StudyCommand::ExportLongData, u"/d.v2/study.tar-long.csv"},
        {u"/d.v2/study", u"", StudyCommand::ExportLongData, u"/d.v2/study-long.csv"},
        {u"/data/.vek", u"", StudyCommand::ScoresReport, u"/data/.vek-scores.html"},
        {u"C:\\Surveys\\study.vek", u"", StudyCommand::ScoresReport, u"C:\\Surveys\\study-scores.html"},
        {u"study.vek", u"", StudyCommand::ScoresReport, u"study-scores.html"},
        // Nothing named yet, or a folder alone: a name of its own, in the current folder or in that folder.
        {u"", u"", StudyCommand::ScoresReport, u"study-scores.html"},
        {u"/data/", u"", StudyCommand::ScoresReport, u"/data/study-scores.html"},
    };
    for (const Case& c : cases) {
        ConversionRequest request;
        request.outputPath = c.output;
        request.respondentPath = c.respondents;
        EXPECT_EQ(ToUtf8(SuggestedSavePath(request, c.command)), ToUtf8(c.suggested)) << ToUtf8(c.output);
    }
}

// A user who cancels once the sampler has reported its first iterations.
class CancelWhileSampling : public testing::RecordingUi {
public:
    void ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) override {
        if (stage == ProgressStage::Sampling) {
            sampled.push_back(done);
            EXPECT_GT(total, done);
        }
    }
    bool CancelRequested() const override { return !sampled.empty(); }

    std::vector<std::int64_t> sampled;
};

// The individual scores run behind the desktop's progress window: their bar moves with the sampler's
// iterations, and Cancel stops the sampling, with no message and no page.
TEST(StudyCommands, IndividualScoresMoveTheBarAndStopAtCancel) {
    testing::TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", "1 2 3 6 0\n1 4 5\n2 3 6\n");
    std::string answers;
    for (int r = 1; r <= 40; ++r) {
        answers += std::to_string(r) + ",1," + (r % 2 == 0 ? "1,3,2,1" : "3,1,1,2") + "\n";
    }
    request.respondentPath = dir.Write("answers.txt", answers);
    const std::u16string page = dir.File("study-hb.html");
    CancelWhileSampling ui;
    EXPECT_FALSE(WriteIndividualScoresReport(ui, request, {}, page));
    EXPECT_EQ(ui.sampled.size(), 1u);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
    EXPECT_FALSE(testing::Exists(page));
}

}  // namespace
}  // namespace tallyforge
