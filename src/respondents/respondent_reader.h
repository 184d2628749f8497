#pragma once

// Reads the respondent answer file: one respondent per line, the respondent's number, the version number,
// then the answers, separated by the delimiter characters the user picked.

#include <string_view>

#include "respondents/respondent.h"

namespace tallyforge {

class UserInteraction;

// The records of every line before the end of the data, in file order, the fields split at any of the
// delimiter characters. On any problem the user is shown one message and ConversionAborted is thrown; no
// records are handed back.
RespondentList ReadRespondentFile(UserInteraction& ui, std::u16string_view path, std::u16string_view delimiters);

}  // namespace tallyforge
