// Not on Windows: it has no file size limit (rlimit), no /dev/full and no symbolic links for every user.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "convert/conversion_job.h"
#include "support/conversion_run.h"
#include "support/folder_names.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::Conversion;
using testing::DataFile;
using testing::FolderNames;
using testing::kKeptContent;

TEST(ConversionJob, AFailedWriteKeepsTheEarlierTaskFile) {
    Conversion run;
    run.KeepExistingOutput();
    std::string lines;
    for (int i = 0; i < 8; ++i) {
        // Eight times 158 makes 1264 bytes, which is past the limit of 1000 set below.
        lines += "101,1,2,3,2,3\n";  // eight blocks of 158 bytes
    }
    const auto answers = run.dir.Write("answers.csv", lines);
    // A file size limit below the task file's size fails a write as a full disk would.
    const auto convertBeyondTheLimit = [&] {
        // The default action of this signal ends the process. Once it is ignored, a write past the
        // limit returns an error instead, which the conversion can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process and the hard limit cannot be raised again by an
        // ordinary user, so it is set in the child process that EXPECT_EXIT starts and leaves the
        // other tests alone.
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool failed = !run.Convert(DataFile("job/example_design_v1.txt"), answers, Delimiter::Comma);
        const bool told =
            run.ui.messages == std::vector<std::u16string>{u"An error occurred while writing the .vek file."};
        // Ends the child without running destructors, so the folder that the parent still has to
        // look at is not touched by the child's copy of the run. The two results travel back as
        // the exit status.
        std::_Exit(failed && told ? 0 : 1);
    };
    EXPECT_EXIT(convertBeyondTheLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(run.Output(), kKeptContent);
    // The full listing also shows that no temporary file stayed behind after the failure.
    EXPECT_EQ(FolderNames(run.dir.Path()), (std::vector<std::string>{"answers.csv", "out.vek"}));
}

TEST(ConversionJob, FailedWriteIsReportedNotCalledSuccess) {
    Conversion run;
    // This device can be opened like a file but refuses data as if no space were left, so the
    // failure comes from writing and not from creating the output.
    run.output = u"/dev/full";
    if (!testing::Exists(run.output)) {
        GTEST_SKIP() << "/dev/full is not available here";
    }
    EXPECT_FALSE(run.Convert(DataFile("job/example_design_v1.txt"), DataFile("job/example_positions_comma.csv"),
                             Delimiter::Comma));
    EXPECT_EQ(run.ui.messages, std::vector<std::u16string>{u"An error occurred while writing the .vek file."});
}

TEST(ConversionJob, TaskFileMustNotBeASymbolicLinkToAnInput) {
    Conversion run;
    const auto design = run.dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 4 1\n");
    const auto answers = run.dir.Write("answers.csv", "101,1,2,3,2,3\n");
    const std::string symlink = run.dir.Path() + "/symlink.csv";
    // The target is relative, so it resolves from the link's own folder to the design file beside
    // it. The local variable hides the function of the same name, hence the leading colons.
    ASSERT_EQ(::symlink("design.txt", symlink.c_str()), 0);
    run.output = FromUtf8(symlink);
    EXPECT_FALSE(run.Convert(design, answers, Delimiter::Comma));
    EXPECT_EQ(run.ui.messages,
              std::vector<std::u16string>{u"The .vek file must not be the design file or the respondent file."});
    // The design is read back because writing through the link would have replaced its content.
    EXPECT_EQ(testing::ReadBytes(design), "1 2 3 4 0\n1 2 3\n2 4 1\n");
}

}  // namespace
}  // namespace tallyforge
