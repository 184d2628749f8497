/*
 * Reads segments and weights for a given list of respondents from small CSV files and checks the
 * values or the message. Rows are matched by respondent number, and results come back in the order
 * of the list, whatever the order of the file. A fault gives one message that starts with the
 * path, and the read then throws ConversionAborted.
 */
#include "respondents/respondent_values.h"

#include <gtest/gtest.h>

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

// Builds a list with the numbers in the given order. Version 1 and no answers will do, because the
// expected results rest on the numbers alone.
RespondentList Respondents(const std::vector<std::int32_t>& numbers) {
    RespondentList list;
    for (const std::int32_t number : numbers) {
        list.Add({number, 1, {}});
    }
    return list;
}

TEST(RespondentValues, SegmentsAreReadAsASpreadsheetSavesThem) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> names;
        // One index into names for each respondent of the list.
        std::vector<std::int32_t> of;
    };
    // In the first case the file names B before A, yet A has index 0; respondents 10, 11 and 12
    // are in A, B and B, hence {0, 1, 1}. Respondent 99 is not in the list, so its row is passed
    // over and Z does not become a name. Inside quotes a comma is text and a doubled quote stands
    // for one.
    const Case cases[] = {
        {"header, CR LF, any order", "respondent,segment\r\n12,B\r\n10,A\r\n11,B\r\n", {"A", "B"}, {0, 1, 1}},
        {"byte-order mark, no header",
         "\xEF\xBB\xBF"
         "10,A\n11,A\n12,A\n",
         {"A"},
         {0, 0, 0}},
        {"quoted names, blank lines, rows for others",
         "10,\"North, east\"\n\n99,Z\n11,\"Say \"\"hi\"\"\"\n12,Ærø\n",
         {"North, east", "Say \"hi\"", "Ærø"},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        const RespondentSegments segments =
            ReadSegments(ui, dir.Write("segments.csv", c.bytes), Respondents({10, 11, 12}));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(segments.names, c.names);
        EXPECT_EQ(segments.of, c.of);
    }
}

TEST(RespondentValues, WeightsFollowTheRespondentFile) {
    TempDir dir;
    RecordingUi ui;
    const std::vector<double> weights = ReadWeights(
        ui, dir.Write("weights.csv", "respondent,weight\n12,0.5\n10,2\n11,1e-3\n"), Respondents({10, 11, 12}));
    EXPECT_TRUE(ui.messages.empty());
    // The file order is 12, 10, 11 and the result order 10, 11, 12. The weights are returned as
    // given, not scaled to a common sum, and are compared exactly, so 1e-3 must parse to the same
    // double as 0.001.
    EXPECT_EQ(weights, (std::vector<double>{2, 0.001, 0.5}));
}

// Runs both readers from one table. Faults in a row name its line; a respondent without a row can
// only be found at the end, so that message has no line number.
TEST(RespondentValues, ProblemsNameTheFileAndLine) {
    struct Case {
        const char* name;
        bool weights;
        std::string bytes;
        std::u16string message;  // after the file's name
    };
    const Case cases[] = {
        {"not a number past the header", false, "respondent,segment\nten,A\n",
         u", line 2: \"ten\" is not a respondent number."},
        {"no segment", false, "10,A\n11\n12,B\n", u", line 2: respondent 11 has no segment."},
        {"empty segment", false, "10,A\n11,\n", u", line 2: respondent 11 has no segment."},
        {"given twice", false, "10,A\n11,B\n10,B\n",
         u", line 3: respondent 10 is given a second time; line 1 gives it first."},
        {"unclosed quote", false, "10,\"A\n", u", line 1: a quote is not closed."},
        {"missing one", false, "10,A\n12,B\n", u" gives no segment for respondent 11."},
        {"missing many", false, "10,A\n", u" gives no segment for 2 respondents: 11, 12."},
        {"zero weight", true, "10,1\n11,0\n12,1\n",
         u", line 2: the weight of respondent 11, \"0\", is not a positive number."},
        {"negative weight", true, "10,-1\n",
         u", line 1: the weight of respondent 10, \"-1\", is not a positive number."},
        {"not finite", true, "10,1\n11,inf\n",
         u", line 2: the weight of respondent 11, \"inf\", is not a positive number."},
        {"not a number", true, "10,1\n11,nan\n",
         u", line 2: the weight of respondent 11, \"nan\", is not a positive number."},
        {"a comma for a point", true, "10,\"1,5\"\n",
         u", line 1: the weight of respondent 10, \"1,5\", is not a positive number."},
        {"weight missing", true, "10,1\n11,1\n", u" gives no weight for respondent 12."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        const std::u16string path = dir.Write("values.csv", c.bytes);
        const RespondentList respondents = Respondents({10, 11, 12});
        if (c.weights) {
            EXPECT_THROW(ReadWeights(ui, path, respondents), ConversionAborted);
        } else {
            EXPECT_THROW(ReadSegments(ui, path, respondents), ConversionAborted);
        }
        // Comparing the whole vector also proves that no second message was given.
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{path + c.message});
    }
}

TEST(RespondentValues, AMissingFileIsToldAsForAnyInput) {
    TempDir dir;
    RecordingUi ui;
    // Only the path is made here; nothing is written to it.
    const std::u16string path = dir.File("absent.csv");
    EXPECT_THROW(ReadSegments(ui, path, Respondents({1})), ConversionAborted);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{path + u" was not found."});
}

TEST(RespondentValues, ManyMissingRespondentsAreListedUpToTen) {
    TempDir dir;
    RecordingUi ui;
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 1; n <= 12; ++n) {
        numbers.push_back(n);
    }
    // Respondent 100 is not in the list, so all twelve lack a segment. The message gives the full
    // count of 12 but lists just the first ten numbers before the ellipsis.
    const std::u16string path = dir.Write("segments.csv", "100,A\n");
    EXPECT_THROW(ReadSegments(ui, path, Respondents(numbers)), ConversionAborted);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{
                               path + u" gives no segment for 12 respondents: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, \u2026."});
}

}  // namespace
}  // namespace tallyforge
