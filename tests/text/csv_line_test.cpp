/*
 * Checks both directions of the CSV rules: how a line splits into fields and how one text is
 * written as a field. The second test feeds written fields back through the splitter, so the two
 * functions must agree on quotes, commas and outer white space.
 */
#include "text/csv_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyforge {
namespace {

TEST(CsvLine, SplitsAsASpreadsheetWritesIt) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
        bool unclosed = false;
    };
    // Outer white space of an unquoted field is trimmed, and text after a closing quote joins the
    // same field. Two commas outside quotes give three fields, and an empty line still gives one.
    const Case cases[] = {
        {"1,Apples", {"1", "Apples"}},
        {" 2 ,\tPears \r", {"2", "Pears"}},
        {"3,\"Nuts, salted\"", {"3", "Nuts, salted"}},
        {"4,\"The \"\"best\"\" one\"", {"4", "The \"best\" one"}},
        {"5,\"\"", {"5", ""}},
        {"6,", {"6", ""}},
        {"", {""}},
        {",,", {"", "", ""}},
        {"7,\"Crème brûlée <b>&\"", {"7", "Crème brûlée <b>&"}},
        {"8,\"open, never closed", {"8", "open, never closed"}, true},
        {"9,\"quoted\" tail,x", {"9", "quoted tail", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CsvLine got = SplitCsvLine(c.line);
        EXPECT_EQ(got.fields, c.fields);
        EXPECT_EQ(got.unclosedQuote, c.unclosed);
    }
}

// A field is quoted only where a reader would otherwise split or trim it, and reads back the same.
TEST(CsvField, QuotesOnlyWhatNeedsItAndReadsBack) {
    struct Case {
        std::string text;
        std::string field;
    };
    const Case cases[] = {
        {"Free delivery", "Free delivery"},
        {"Fast, cheap", "\"Fast, cheap\""},
        {"The \"best\" one", "\"The \"\"best\"\" one\""},
        {" leading", "\" leading\""},
        {"trailing\t", "\"trailing\t\""},
        {"Cr\xC3\xA8me <b>&", "Cr\xC3\xA8me <b>&"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(c.text), c.field);
        // Neighbours on both sides expose a missing quote: an unquoted "Fast, cheap" would give
        // four fields instead of three.
        EXPECT_EQ(SplitCsvLine("1," + CsvField(c.text) + ",2").fields, (std::vector<std::string>{"1", c.text, "2"}));
    }
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

}  // namespace
}  // namespace tallyforge
