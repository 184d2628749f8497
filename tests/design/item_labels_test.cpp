/*
 * Writes small label files into a temporary directory, has ReadItemLabels read them, and checks
 * the ItemLabels that come back and the messages left in RecordingUi. The two large tests are
 * tables: a row holds the file's bytes and either the labels or the single message expected, and
 * runs with its own directory and recorder, so no row sees another's messages. Rows that succeed
 * are read for a study of 4 items, rows that fail for one of 3. A failure is told to the ui and
 * then thrown as ConversionAborted. The last test sets a label in memory and needs no file.
 */
#include "design/item_labels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/failure.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::RecordingUi;
using testing::TempDir;

// The labels of items 1..items, for comparing whole results.
std::map<std::int32_t, std::string> AllLabels(const ItemLabels& labels, std::int32_t items) {
    std::map<std::int32_t, std::string> all;
    for (std::int32_t item = 1; item <= items; ++item) {
        // An item without a label answers with an empty view and stays out of the map, so a row's
        // expected labels list just the items that have one.
        if (const std::string_view label = labels.GetLabel(item); !label.empty()) {
            all.emplace(item, std::string(label));
        }
    }
    return all;
}

TEST(ItemLabels, ReadsBothFormsOfTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
        std::map<std::int32_t, std::string> labels;  // of a study of 4 items
    };
    // The e that ends the accented label is written \x65 because a hex escape takes in every hex
    // digit after it: \xA9e would be one value, too large for a char. A first line without a comma
    // can belong to either form: "Labels" before "2,Two" is a header, while "Free delivery" before
    // "Fast, cheap" is the label of item 1.
    const Case cases[] = {
        {"rows after a header, an item left out",
         "item,label\n1,Free delivery\n3,Gift wrap\n",
         {{1, "Free delivery"}, {3, "Gift wrap"}}},
        {"rows in any order, blank lines, space around fields",
         "\n 2 , Two \n\n4,Four\n1,One\n",
         {{1, "One"}, {2, "Two"}, {4, "Four"}}},
        {"quoted labels hold commas and doubled quotes",
         "1,\"Fast, cheap\"\n2,\"The \"\"best\"\" one\"\n3,\"\"\"Quoted\"\"\"\n",
         {{1, "Fast, cheap"}, {2, "The \"best\" one"}, {3, "\"Quoted\""}}},
        {"byte-order mark, CR LF and letters beyond ASCII",
         "\xEF\xBB\xBFItem,Label\r\n1,Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65\r\n2,\xE6\x97\xA5\xE6\x9C\xAC\r\n",
         {{1, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65"}, {2, "\xE6\x97\xA5\xE6\x9C\xAC"}}},
        {"empty fields after the label, as a spreadsheet saves a short row",
         "1,One,,\n2,Two, ,\n",
         {{1, "One"}, {2, "Two"}}},
        {"a header of one field", "Labels\n2,Two\n", {{2, "Two"}}},
        {"a quoted item number", "\"1\",One\n", {{1, "One"}}},
        {"leading zeros", "004,Four\n", {{4, "Four"}}},
        {"plain lines, a comma within them",
         "Free delivery\nFast, cheap\n3 for 2\n",
         {{1, "Free delivery"}, {2, "Fast, cheap"}, {3, "3 for 2"}}},
        {"plain lines with a byte-order mark and CR LF, trimmed, blank lines at the end",
         "\xEF\xBB\xBF  One \r\n\tTwo\r\n\r\n  \r\n\r\n",
         {{1, "One"}, {2, "Two"}}},
        {"plain lines quoted as a whole, as a spreadsheet saves one column",
         "\"Fast, cheap\"\n\"Say \"\"hi\"\"\"\n\"Best\" value \"ever\"\n\"\n",
         {{1, "Fast, cheap"}, {2, "Say \"hi\""}, {3, "\"Best\" value \"ever\""}, {4, "\""}}},
        {"bytes that are not UTF-8 become U+FFFD", "1,Caf\xE9\n", {{1, "Caf\xEF\xBF\xBD"}}},
        {"no-break spaces are trimmed", "\xC2\xA0One\xC2\xA0\n", {{1, "One"}}},
        {"an empty file", "", {}},
        {"blank lines only", "\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        const ItemLabels labels = ReadItemLabels(ui, dir.Write("labels.csv", c.bytes), 4);
        EXPECT_EQ(AllLabels(labels, 4), c.labels);
        // AllLabels asks for items 1 to 4 alone; IsEmpty also covers a label held under some other
        // number.
        EXPECT_EQ(labels.IsEmpty(), c.labels.empty());
        // Reading that succeeds is silent, even where bytes were replaced by U+FFFD.
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(ItemLabels, ProblemsNameTheFileAndLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // after "<path>,"
    };
    const Case cases[] = {
        {"item above the study", "1,One\n4,Four\n", " line 2: the study has no item 4; its items are numbered 1 to 3."},
        {"item 0", "item,label\n0,None\n", " line 2: the study has no item 0; its items are numbered 1 to 3."},
        {"item beyond 64 bits", "99999999999999999999999,Big\n",
         " line 1: the study has no item 99999999999999999999999; its items are numbered 1 to 3."},
        {"item beyond 32 bits that wraps to a valid one", "4294967297,Wraps to 1\n",
         " line 1: the study has no item 4294967297; its items are numbered 1 to 3."},
        {"item named twice", "1,One\n2,Two\n\n01,Again\n",
         " line 4: item 1 is given a second time; line 1 gives it first."},
        {"empty label", "1,One\n2,\n", " line 2: item 2 has no label."},
        {"label of white space", "1,  \n", " line 1: item 1 has no label."},
        {"quoted empty label", "1,\"\"\n", " line 1: item 1 has no label."},
        {"item number alone", "1,One\n2\n", " line 2: item 2 has no label."},
        {"unclosed quote", "1,One\r\n2,\"Fast, cheap\r\n3,Three\r\n", " line 2: a quote is not closed."},
        {"row without an item number", "1,One\nTwo,2\n", " line 2: \"Two\" is not an item number."},
        {"unquoted comma in a label", "1,One\n2,Fast, cheap\n",
         " line 2: the line has more than two fields; a label that holds a comma goes in double quotes."},
        {"more plain lines than items", "One\nTwo\nThree\nFour\n",
         " line 4: the study has no item 4; its items are numbered 1 to 3."},
        {"blank plain line between labels", "One\n\nThree\n",
         " line 2: the line is empty, but in a file of one label per line each line labels the item of its number.  "
         "Give item 2 a label, or write the file as item,label rows."},
        {"quoted empty plain line", "One\n\"\"\n", " line 2: item 2 has no label."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        const std::u16string path = dir.Write("labels.csv", c.bytes);
        EXPECT_THROW(ReadItemLabels(ui, path, 3), ConversionAborted);
        // Comparing the whole list requires exactly one message: reading stops at the first
        // problem. The path goes through UTF-8 and back because the table's messages are narrow
        // strings.
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{FromUtf8(ToUtf8(path) + "," + c.message)});
    }
}

TEST(ItemLabels, AFileThatCannotBeOpenedIsToldAsAReaderTellsIt) {
    TempDir dir;
    RecordingUi ui;
    const std::u16string path = dir.File("absent.csv");
    EXPECT_THROW(ReadItemLabels(ui, path, 3), ConversionAborted);
    // No line is named here, since none was read.
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{path + u" was not found."});
}

TEST(ItemLabels, AnItemIsNamedWithItsLabelInQuotes) {
    ItemLabels labels;
    labels.SetLabel(7, "Free delivery");
    EXPECT_EQ(ItemWithLabel(7, labels), u"7 (\"Free delivery\")");
    EXPECT_EQ(ItemWithLabel(8, labels), u"8");
    // A number that no item can have falls back to the bare number, just as an item without a
    // label does.
    EXPECT_EQ(ItemWithLabel(-1, labels), u"-1");
}

}  // namespace
}  // namespace tallyforge
