#pragma once

// Reads the respondent answer file: one respondent per line, the respondent's number, the version number,
// then the answers, separated by the delimiter characters the user picked.

#include <string_view>

#include "respondents/respondent.h"

namespace tallyforge {

class UserInteraction;

inline constexpr char16_t kCommaDelimiters[] = u",";
inline constexpr char16_t kSemicolonDelimiters[] = u";";
inline constexpr char16_t kWhitespaceDelimiters[] = u" \t";

// The records of every line before the end of the data, in file order. On any problem the user is shown
// one message and ConversionAborted is thrown; no records are handed back.
RespondentList ReadRespondentFile(UserInteraction& ui, std::u16string_view path, std::u16string_view delimiters);

}  // namespace tallyforge
