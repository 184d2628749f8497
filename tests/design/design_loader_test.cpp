/*
 * Checks how LoadDesign picks a reader from a design file's first line and what the user then
 * sees. IsVersion2FirstLine is tried on bare strings first; after that, small files in a temporary
 * directory go through LoadDesign, with a RecordingUi keeping the messages and confirmations. A
 * version-2 file leads to one confirmation, while other content goes to the version-1 reader,
 * which asks nothing. Failures and a cancelled confirmation arrive as ConversionAborted.
 */
#include "design/design_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "support/reader_checks.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace tallyforge::testing;

const char16_t kHeaderMissing[] =
    u"There was an error reading the design file.  If it is a version 2 design file, the header may be missing.";

TEST(DesignLoader, FirstLineStartingWithVersionCommaMeansVersion2) {
    struct Case {
        const char* name;
        std::u16string line;
        bool version2;
    };
    // Leading white space is skipped, then the line must go on with "version," in any letter case.
    // The comma has to follow directly: "Version ,Set,a" is false here, although ParseDesignHeader
    // ignores blanks around its fields.
    const Case cases[] = {
        {"capitals after two blanks", u"  VERSION,Set,A", true},
        {"lower case", u"version,set,a", true},
        {"mixed case after a tab", u"\tVeRsIoN,x", true},
        {"version comma alone", u"version,", true},
        {"leading no-break space", u"\u00A0Version,Set", true},
        {"leading carriage return", u"\rversion,1", true},
        {"blank before the comma", u"Version ,Set,a", false},
        {"plural", u"Versions,Set,a", false},
        {"semicolons", u"Version;Set;a", false},
        {"numbers", u"1,1,3,5,7", false},
        {"no comma", u"Version", false},
        {"empty", u"", false},
        {"UTF-8 byte-order mark read as three characters", u"\u00EF\u00BB\u00BFVersion,Set", false},
        {"U+0085 is not white space", u"\u0085version,", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsVersion2FirstLine(c.line), c.version2);
    }
}

TEST(DesignLoader, FirstLineChoosesTheReader) {
    struct Case {
        const char* firstLine;
        bool version2;
    };
    const Case cases[] = {
        {"  VERSION,Set,a", true},
        {"version,set,a", true},
        {"\t Version,Set,a", true},
        {"Version ,Set,a", false},
        {"Versions,Set,a", false},
        {"Version;Set;a", false},
        {"\xEF\xBB\xBFVersion,Set,a", false},
        {"1,1,3,5,7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        TempDir dir;
        RecordingUi ui;
        // With a version-2 first line, the data line means version 1, set 1, item 3. The largest
        // item, 3, is the number of items offered for confirmation and so the value expected from
        // GetNumItems below.
        const std::u16string path = dir.Write("design.csv", std::string(c.firstLine) + "\r\n1,1,3\r\n");
        const int openBefore = CountOpenDescriptors();
        if (c.version2) {
            const Design design = LoadDesign(ui, path).design;
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(ui.confirmations.size(), 1u);
            ASSERT_EQ(design.GetVersionCount(), 1);
            EXPECT_EQ(design.VersionAt(0).GetNumItems(), 3);
        } else {
            // The version-1 reader stops at the first character that cannot begin a number.
            EXPECT_THROW(LoadDesign(ui, path), ConversionAborted);
            EXPECT_EQ(ui.messages, std::vector<std::u16string>{kHeaderMissing});
            EXPECT_TRUE(ui.confirmations.empty());
        }
        // Checked after a normal return and after ConversionAborted, so neither path may leave the
        // design file open.
        EXPECT_EQ(CountOpenDescriptors(), openBefore);
    }
}

TEST(DesignLoader, EmptyFilesAreEmptyVersion1Designs) {
    // With nothing to parse, the first-line test fails and the version-1 reader meets the end of
    // the file before a header, which it takes as a normal end.
    for (const char* file : {"", " \r\n\t \n"}) {
        TempDir dir;
        RecordingUi ui;
        EXPECT_EQ(LoadDesign(ui, dir.Write("design.txt", file)).design.GetVersionCount(), 0);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(ui.confirmations.empty());
    }
}

TEST(DesignLoader, PathsThatCannotBeReadGiveOneMessage) {
    TempDir dir;
    // A version-1 file: its own reader would share it, but the first-line test holds it alone.
    const std::u16string locked = dir.Write("locked.txt", "1 1 1 1 0 1\n");
    const HeldLock lock(locked);
    // Without the lock the path would be readable and the locked case would prove nothing.
    ASSERT_TRUE(lock.Locked());
    for (const PathCase& c : UnreadablePaths(dir, locked, u"The design file does not exist.")) {
        SCOPED_TRACE(c.name);
        ExpectOneMessageAndAbort([&](RecordingUi& ui) { LoadDesign(ui, c.path); }, c.message);
    }
}

TEST(DesignLoader, CancelledConfirmationPassesOnSilently) {
    TempDir dir;
    RecordingUi ui;
    ui.confirm = false;
    EXPECT_THROW(LoadDesign(ui, dir.Write("design.csv", "Version,Set,A\n1,1,2\n")), ConversionAborted);
    // Cancelling is the user's own choice, so the abort carries no message; the recorded
    // confirmation shows that the question was asked first.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.confirmations.size(), 1u);
}

TEST(DesignLoader, BothPeerDesignFilesGiveTheSameDesign) {
    RecordingUi ui;
    const Design fromV2 = LoadDesign(ui, DataFile("peer/bwstools-vdata/design.csv")).design;
    const Design fromV1 = LoadDesign(ui, DataFile("peer/bwstools-vdata/design_v1.txt")).design;
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.confirmations.size(), 1u);
    ASSERT_EQ(fromV2.GetVersionCount(), 1);
    ASSERT_EQ(fromV1.GetVersionCount(), 1);
    const DesignVersion& a = fromV2.VersionAt(0);
    const DesignVersion& b = fromV1.VersionAt(0);
    EXPECT_EQ(a.GetNumber(), b.GetNumber());
    EXPECT_EQ(a.GetNumItems(), b.GetNumItems());
    // The counts are asserted because the loops index 13 sets of 4; a smaller design would make
    // GetSet or ItemAt throw InvalidArgumentError instead of showing a mismatch.
    ASSERT_EQ(a.GetNumSets(), 13);
    ASSERT_EQ(b.GetNumSets(), 13);
    ASSERT_EQ(a.GetItemsPerSet(), 4);
    ASSERT_EQ(b.GetItemsPerSet(), 4);
    for (std::int32_t s = 0; s < 13; ++s) {
        for (std::int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(a.GetSet(s).ItemAt(k), b.GetSet(s).ItemAt(k)) << "set " << s + 1 << " slot " << k + 1;
        }
    }
}

}  // namespace
}  // namespace tallyforge
