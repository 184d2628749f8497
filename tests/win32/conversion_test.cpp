// A conversion through the Windows main dialog writes, byte for byte, the task file that the command line
// writes from the same files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/messages.h"
#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "support/cli_runs.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::testing {
namespace {

// One flag serves both routes: it decides whether the dialog's item-number choice is clicked and
// whether the command line gets --item-numbers, so both runs read the answers file the same way.
struct ExampleStudy {
    const char* design;
    const char* answers;
    bool itemNumbers;
};

std::string Example(const char* name) {
    return std::string(TALLYFORGE_EXAMPLES) + "/" + name;
}

TEST(DialogConversion, WritesTheTaskFileOfTheCommandLine) {
    const ExampleStudy studies[] = {
        {"design_v2.csv", "answers_positions.csv", false},
        {"design_v1.txt", "answers_items.csv", true},
    };
    // Each study gets its own directory, dialog and recorder, so neither the files nor the
    // messages of the first study can satisfy the checks of the second.
    for (const ExampleStudy& study : studies) {
        SCOPED_TRACE(study.design);
        const TempDir dir;
        RecordingUi ui;
        // The question asked after writing is answered yes, which closes the dialog as confirmed.
        ui.yesNoAnswer = true;
        const std::unique_ptr<MainDialogDriver> dialog = OpenMainDialog(ui);
        dialog->Type(kDesignPathId, FromUtf8(Example(study.design)));
        dialog->Type(kRespondentPathId, FromUtf8(Example(study.answers)));
        dialog->Type(kOutputPathId, dir.File("dialog.vek"));
        if (study.itemNumbers) {
            dialog->Click(kAnswersAreItemIndicesId);
        }
        dialog->Click(kBuildId);
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
        EXPECT_EQ(ui.questions, std::vector<std::u16string>{std::u16string(messages::kWrittenAskClose)});
        EXPECT_TRUE(dialog->Confirmed());

        std::vector<std::string> arguments = {"--design",      Example(study.design),
                                              "--respondents", Example(study.answers),
                                              "--output",      dir.Path() + "/cli.vek"};
        if (study.itemNumbers) {
            arguments.emplace_back("--item-numbers");
        }
        // Without a successful run there would be no second file to compare, so the test stops
        // here on any other status.
        ASSERT_EQ(RunTool(arguments).status, 0);
        const std::string written = ReadBytes(dir.File("dialog.vek"));
        // Two empty results would compare equal, so the dialog's file must have content before the
        // match means anything.
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, ReadBytes(dir.File("cli.vek")));
    }
}

}  // namespace
}  // namespace tallyforge::testing
