#pragma once

// One conversion request: the three paths and the options for reading the respondent file, as the dialog
// and the command line fill it in, and what the options mean for the files.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyforge {

// The characters between the fields of a respondent line.
enum class Delimiter {
    Comma,
    Semicolon,
    Whitespace,  // any mix of spaces and tabs
};

// What each set of a respondent line records.
enum class AnswerType {
    BestAndWorst,
    BestOnly,
};

// What an answer names.
enum class AnswerCoding {
    Positions,    // the position (1, 2, ...) of the picked alternative within its set
    ItemNumbers,  // the number of the picked item
};

struct ConversionRequest {
    std::u16string designPath;
    std::u16string respondentPath;
    std::u16string outputPath;
    Delimiter delimiter = Delimiter::Comma;
    AnswerType answerType = AnswerType::BestAndWorst;
    AnswerCoding answerCoding = AnswerCoding::Positions;
    // The file of item labels for the commands that report on items, read after the design; empty for none,
    // as the conversion leaves it.
    std::u16string labelsPath;
    // The other files the work reads beside the study (a file of segments or of weights); like the inputs above,
    // never written over.
    std::vector<std::u16string> otherInputs;
};

// The delimiter characters that the respondent reader splits at: ",", ";" or space and tab.
std::u16string_view DelimiterChars(Delimiter delimiter);
// The delimiter's name as the command line's --delimiter takes it: "comma", "semicolon" or "whitespace".
std::u16string_view DelimiterName(Delimiter delimiter);
inline constexpr std::array<Delimiter, 3> kAllDelimiters = {Delimiter::Comma, Delimiter::Semicolon,
                                                            Delimiter::Whitespace};

// Tasks per set in the task file, and answers per set in a respondent line: 2 with best and worst answers.
int TasksPerSet(AnswerType answerType);

// The format of a respondent line for these options, as the dialog shows it under the delimiter list,
// e.g. "resp#, design#, b1, w1, b2, w2,...bn, wn".
std::u16string FormatHint(AnswerType answerType, Delimiter delimiter);

// What a conversion wrote.
struct ConversionSummary {
    std::int32_t respondentsWritten = 0;
    std::int64_t tasksWritten = 0;
};

}  // namespace tallyforge
