// Long work behind the progress window, as the user meets it, run against each desktop front end through its
// driver: the work runs off the window's thread, Cancel stops it and keeps the earlier task file, and the
// boxes and the Verify dialog that the work brings up come as before, over the main dialog.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "convert/conversion_job.h"
#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "desktop/hold_at_progress.h"
#include "support/folder_names.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::BoxButton;
using testing::FolderNames;
using testing::HoldAtProgress;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::SeenBox;
using testing::SeenProgress;
using testing::TempDir;
using testing::VerifyDialogDriver;

constexpr char16_t kSuccessQuestion[] = u"The .vek file was written successfully.  Would you like to close?";
constexpr char kEarlierTaskFile[] = "a task file from an earlier conversion\r\n";

// One version of two sets of three items out of six.
constexpr char kDesignV1[] = "1 2 3 6 0\n1 4 5\n2 3 6\n";

// Enough respondents for the work to report its progress many times over.
std::string ManyRespondents() {
    std::string lines;
    for (int r = 1; r <= 2000; ++r) {
        lines += std::to_string(r) + ",1,1,3,2,1\n";
    }
    return lines;
}

TEST(ProgressBehaviour, CancelKeepsTheEarlierTaskFileAndTheDialogOpenForAnotherBuild) {
    struct Case {
        const char* name;
        ProgressStage stage;
    };
    const Case cases[] = {
        {"while reading", ProgressStage::ReadingRespondents},
        {"while writing", ProgressStage::WritingTaskFile},  // beside a partial task file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUi ui;
        const auto dialog = testing::OpenMainDialog(ui);
        TempDir dir;
        const std::u16string output = dir.Write("study.vek", kEarlierTaskFile);
        dialog->Type(kDesignPathId, dir.Write("design.txt", kDesignV1));
        dialog->Type(kRespondentPathId, dir.Write("answers.txt", ManyRespondents()));
        dialog->Type(kOutputPathId, output);
        std::atomic<bool> held{false};
        dialog->SetConversionJob([&held, stage = c.stage](UserInteraction& workUi, const ConversionRequest& request) {
            HoldAtProgress hold(workUi, stage, held);
            return BuildTaskFile(hold, request);
        });
        dialog->ShowProgressAtOnce();
        SeenProgress seen;
        dialog->CancelProgressWhenShown(seen, [&held] { return held.load(); });
        dialog->Click(kBuildId);

        // The window came up while the work was held, and showed how far it had come.
        EXPECT_TRUE(seen.opened);
        EXPECT_EQ(seen.title, u"Please Wait");
        EXPECT_TRUE(seen.barMoved);
        EXPECT_TRUE(seen.overMainDialog);
        // Nothing shown after Cancel, the earlier file byte for byte and no partial file beside it.
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
        EXPECT_EQ(ui.questions, std::vector<std::u16string>{});
        EXPECT_EQ(ReadBytes(output), kEarlierTaskFile);
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"answers.txt", "design.txt", "study.vek"}));
        EXPECT_TRUE(dialog->IsOpen());

        // The same Build, not cancelled, writes the task file.
        dialog->SetConversionJob(BuildTaskFile);
        dialog->Click(kBuildId);
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
        EXPECT_EQ(ui.questions, std::vector<std::u16string>{kSuccessQuestion});
        EXPECT_NE(ReadBytes(output), kEarlierTaskFile);
        EXPECT_TRUE(dialog->IsOpen());
    }
}

TEST(ProgressBehaviour, TheJobRunsOffTheWindowsThreadAndItsReportComesBackToIt) {
    class ThreadNotingUi : public RecordingUi {
    public:
        void ShowMessage(const std::u16string& text) override {
            shownOn = std::this_thread::get_id();
            RecordingUi::ShowMessage(text);
        }
        std::thread::id shownOn;
    } ui;
    const auto dialog = testing::OpenMainDialog(ui);
    std::thread::id jobThread;
    dialog->SetConversionJob([&](UserInteraction& workUi, const ConversionRequest&) {
        jobThread = std::this_thread::get_id();
        workUi.ShowMessage(u"from the work");
        return std::optional<ConversionSummary>();
    });
    dialog->Click(kBuildId);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(ui.shownOn, std::this_thread::get_id());
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"from the work"});
    EXPECT_TRUE(dialog->IsOpen());
}

class ProgressInteraction : public ::testing::Test {
protected:
    ProgressInteraction() : driver(testing::OpenUserInteraction(u"tallyforge")) {}

    TempDir dir;
    std::unique_ptr<testing::UserInteractionDriver> driver;
};

TEST_F(ProgressInteraction, AReportOfTheWorkComesOverTheMainDialog) {
    SeenBox report;
    driver->AnswerNextBox(BoxButton::Ok, report);
    driver->Build(dir.File("missing design.txt"), dir.File("answers.txt"), dir.File("study.vek"));
    EXPECT_EQ(report.text, u"The design file does not exist.");
    EXPECT_TRUE(report.overMainDialog);
    EXPECT_TRUE(driver->MainDialogTakesInput());
}

TEST_F(ProgressInteraction, VerifyAndTheSuccessQuestionComeOverTheMainDialog) {
    const std::u16string output = dir.File("study.vek");
    bool verifyOverMainDialog = false;
    SeenBox question;
    driver->WhenVerifyOpens([&](VerifyDialogDriver& verify, bool overMainDialog) {
        verifyOverMainDialog = overMainDialog;
        driver->AnswerNextBox(BoxButton::No, question);  // the next modal window, once Verify has closed
        verify.Click(kOkId);
    });
    driver->Build(dir.Write("design.csv", "Version,Set,First,Second,Third\n1,1,1,2,3\n1,2,2,4,1\n"),
                  dir.Write("answers.csv", "7,1,1,3,2,1\n"), output);
    EXPECT_TRUE(verifyOverMainDialog);
    EXPECT_EQ(question.text, kSuccessQuestion);
    EXPECT_TRUE(question.overMainDialog);
    EXPECT_FALSE(ReadBytes(output).empty());
    EXPECT_TRUE(driver->MainDialogTakesInput());
}

}  // namespace
}  // namespace tallyforge
