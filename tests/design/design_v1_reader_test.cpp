/*
 * Checks ReadDesignV1 on files of numbers separated by white space, where line ends have no
 * special meaning. A block is a header of five numbers (version number, sets, items per set,
 * number of items and a fifth that BlocksOf does not show), followed by the item numbers set by
 * set. BlocksOf flattens the resulting Design into plain lists for comparison. The file may end
 * between blocks or inside a header; other faults end in one message and ConversionAborted.
 */
#include "design/design_v1_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "files/input_file.h"
#include "support/reader_checks.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace tallyforge::testing;

// Reads the file from its start with the version-1 reader, as the loader hands it over.
Design ReadV1File(UserInteraction& ui, const std::u16string& path) {
    // The opened file is a temporary that lasts until ReadDesignV1 has returned or thrown, so the
    // reader has it for the whole call.
    return ReadDesignV1(ui, *OpenForLines(path));
}

// One version as {number, sets, items per set, number of items, then every item number set by set}.
using Block = std::vector<std::int32_t>;

std::vector<Block> BlocksOf(const Design& design) {
    std::vector<Block> blocks;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        // The four counts come first, so {4, 0, 3, 9} is a version without sets and {1, 1, 2, 3,
        // 4, 5} has one set holding 4 and 5.
        Block block = {version.GetNumber(), version.GetNumSets(), version.GetItemsPerSet(), version.GetNumItems()};
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            for (std::int32_t k = 0; k < version.GetItemsPerSet(); ++k) {
                block.push_back(version.GetSet(s).ItemAt(k));
            }
        }
        blocks.push_back(block);
    }
    return blocks;
}

const std::vector<Block> kExampleBlocks = {{1, 2, 3, 6, 1, 4, 5, 2, 3, 6}, {2, 2, 3, 6, 6, 1, 3, 5, 2, 4}};

TEST(DesignV1Reader, AcceptedFilesGiveTheirVersions) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<Block> expected;
    };
    // A header cut short by the end of the file is dropped quietly, as "7 1 2" shows, even after a
    // lone sign. With zero sets nothing has to be sized, so -2 items per set passes. Numbers keep
    // their low 32 bits: 4294967297 is 2^32 + 1 and becomes 1. Version numbers need no order and
    // may repeat.
    const Case cases[] = {
        {"two versions laid out by lines", "1 2 3 6 0\n1 4 5\n2 3 6\n2 2 3 6 0\n6 1 3\n5 2 4\n", kExampleBlocks},
        {"one number per line, CR LF",
         "1\r\n2\r\n3\r\n6\r\n0\r\n1\r\n4\r\n5\r\n2\r\n3\r\n6\r\n2\r\n2\r\n3\r\n6\r\n0\r\n"
         "6\r\n1\r\n3\r\n5\r\n2\r\n4\r\n",
         kExampleBlocks},
        {"all on one line with tabs", "1\t2\t3\t6\t0\t1\t4\t5\t2\t3\t6\t2\t2\t3\t6\t0\t6\t1\t3\t5\t2\t4",
         kExampleBlocks},
        {"empty file", "", {}},
        {"white space only", " \n\t\r\n \xA0 \n", {}},
        {"header cut by the end of the file", "1 1 2 3 0 4 5\n7 1 2", {{1, 1, 2, 3, 4, 5}}},
        {"header cut after a sign", "1 1 2 3 0 4 5\n7 -", {{1, 1, 2, 3, 4, 5}}},
        {"no sets", "4 0 3 9 0\n", {{4, 0, 3, 9}}},
        {"empty sets", "4 2 0 9 0\n", {{4, 2, 0, 9}}},
        {"negative items per set without sets", "4 0 -2 9 0\n", {{4, 0, -2, 9}}},
        {"numbers in any order, repeated, signed",
         "3 1 1 5 -1 +2\n3 1 1 5 7 -4\n",
         {{3, 1, 1, 5, 2}, {3, 1, 1, 5, -4}}},
        {"numbers wrap at 32 bits", "4294967297 1 1 5 0 4294967298\n", {{1, 1, 1, 5, 2}}},
        {"nothing is read after 0x1A", "1 1 1 1 0 1\n\x1Anot read", {{1, 1, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        std::vector<Block> blocks;
        EXPECT_NO_THROW(blocks = BlocksOf(ReadV1File(ui, dir.Write("design.txt", c.file))));
        EXPECT_EQ(blocks, c.expected);
        EXPECT_TRUE(ui.messages.empty());
        // The user is not asked anything, since the header already gives the number of items.
        EXPECT_TRUE(ui.confirmations.empty());
    }
}

TEST(DesignV1Reader, EachFaultGivesOneMessageAndNoDesign) {
    struct Case {
        const char* name;
        std::string file;
        std::u16string message;
    };
    const std::u16string headerMissing =
        u"There was an error reading the design file.  If it is a version 2 design file, the header may be missing.";
    const std::u16string itemUnreadable = u"There was an error reading the design file.";
    // The message depends on where reading stopped. In "4 5x" both items are read and the x stands
    // where the next header would start; in "4x 5" an item is still due. 20,000,000 sets of one
    // item are not refused for their number but fail at the missing fourth item, whereas 100,000 *
    // 100,000 items would need 40 GB. The byte-order mark is a separate literal because its last
    // hex escape would take the following 1 as another digit.
    const Case cases[] = {
        {"version-2 file without its header", "1,1,3,5,7\n1,2,2,4,6\n", headerMissing},
        {"text after the last block", "1 1 1 1 0 1\nend\n", headerMissing},
        {"a sign alone inside a header", "1 1 1 1 0 1\n2 - 1 1 0 1\n", headerMissing},
        {"letter behind the last item", "1 1 2 3 0 4 5x\n", headerMissing},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1 1 1 1 0 1\n",
         headerMissing},
        {"items run out", "1 2 2 4 0 1 2 3\n", itemUnreadable},
        {"letter behind an item with more to come", "1 1 2 3 0 4x 5\n", itemUnreadable},
        {"word in place of an item", "1 1 2 3 0 4 five\n", itemUnreadable},
        {"many sets claimed, few given", "1 20000000 1 9 0 1 2 3\n", itemUnreadable},
        {"negative number of sets", "1 -1 2 3 0\n", u"An invalid argument was encountered."},
        {"negative items per set", "1 2 -1 3 0\n", u"An invalid argument was encountered."},
        {"sets beyond memory", "1 2147483647 4 10 0 1 2 3 4\n", u"Out of memory."},
        {"items per set beyond memory", "1 1 2147483647 10 0 1 2 3 4\n", u"Out of memory."},
        {"sets times items beyond memory", "1 100000 100000 10 0 1 2 3 4\n", u"Out of memory."},
        {"fault in the second block", "1 1 1 1 0 1\n2 -5 1 1 0\n", u"An invalid argument was encountered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::u16string path = dir.Write("design.txt", c.file);
        ExpectOneMessageAndAbort([&](RecordingUi& ui) { ReadV1File(ui, path); }, c.message);
    }
}

TEST(DesignV1Reader, ReadsAFileThatAnotherReaderHoldsOpen) {
    TempDir dir;
    const std::u16string path = dir.Write("design.txt", "1 1 1 1 0 1\n");
    // Kept in a named variable so that the file is still open when ReadV1File opens it again.
    const auto otherReader = OpenForLines(path);
    RecordingUi ui;
    EXPECT_EQ(BlocksOf(ReadV1File(ui, path)), (std::vector<Block>{{1, 1, 1, 1, 1}}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(DesignV1Reader, PeerDesignFile) {
    RecordingUi ui;
    const Design design = ReadV1File(ui, DataFile("peer/bwstools-vdata/design_v1.txt"));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(design.GetVersionCount(), 1);
    const DesignVersion& version = design.VersionAt(0);
    EXPECT_EQ(version.GetNumSets(), 13);
    EXPECT_EQ(version.GetItemsPerSet(), 4);
    EXPECT_EQ(version.GetNumItems(), 13);
    // Positions are zero-based: this is the second item of the first set, and the next check is
    // the last item of the last set. A slip by one number while reading would show up here.
    EXPECT_EQ(version.GetSet(0).ItemAt(1), 12);
    EXPECT_EQ(version.GetSet(12).ItemAt(3), 5);
}

}  // namespace
}  // namespace tallyforge
