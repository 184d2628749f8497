/*
 * Checks the small lookups that turn conversion options into text and numbers, and the options a
 * new request starts with. None of it reads or writes a file.
 */
#include "convert/conversion_request.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyforge {
namespace {

// The table pairs both answer types with all three delimiters. Best only drops the w fields, and
// the whitespace hints separate fields with single spaces.
TEST(ConversionRequest, FormatHintForEveryOption) {
    struct Case {
        AnswerType answerType;
        Delimiter delimiter;
        std::u16string hint;
    };
    // The six hints the main dialog shows under its delimiter list.
    const Case cases[] = {
        {AnswerType::BestAndWorst, Delimiter::Comma, u"resp#, design#, b1, w1, b2, w2,...bn, wn"},
        {AnswerType::BestAndWorst, Delimiter::Semicolon, u"resp#; design#; b1; w1; b2; w2;...bn; wn"},
        {AnswerType::BestAndWorst, Delimiter::Whitespace, u"resp# design# b1 w1 b2 w2...bn wn"},
        {AnswerType::BestOnly, Delimiter::Comma, u"resp#, design#, b1, b2,...bn"},
        {AnswerType::BestOnly, Delimiter::Semicolon, u"resp#; design#; b1; b2;...bn"},
        {AnswerType::BestOnly, Delimiter::Whitespace, u"resp# design# b1 b2...bn"},
    };
    for (const Case& c : cases) {
        // Copies each UTF-16 unit into one char, which works because the hints are plain ASCII.
        SCOPED_TRACE(std::string(c.hint.begin(), c.hint.end()));
        EXPECT_EQ(FormatHint(c.answerType, c.delimiter), c.hint);
    }
}

TEST(ConversionRequest, DelimiterCharactersAndTasksPerSet) {
    EXPECT_EQ(DelimiterChars(Delimiter::Comma), u",");
    EXPECT_EQ(DelimiterChars(Delimiter::Semicolon), u";");
    // Two characters that each separate fields, not one separator made of both.
    EXPECT_EQ(DelimiterChars(Delimiter::Whitespace), u" \t");
    // The factor between sets and answers: four sets need 8 answers for best and worst, and 4 for
    // best only.
    EXPECT_EQ(TasksPerSet(AnswerType::BestAndWorst), 2);
    EXPECT_EQ(TasksPerSet(AnswerType::BestOnly), 1);
}

TEST(ConversionRequest, DefaultsAreTheDialogsStartingOptions) {
    // Nothing is assigned, so the checks see what the type itself sets. The other tests that leave
    // an option out rely on these values.
    const ConversionRequest request;
    EXPECT_EQ(request.delimiter, Delimiter::Comma);
    EXPECT_EQ(request.answerType, AnswerType::BestAndWorst);
    EXPECT_EQ(request.answerCoding, AnswerCoding::Positions);
}

}  // namespace
}  // namespace tallyforge
