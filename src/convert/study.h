#pragma once

// A study as a conversion holds it once both files have been read and every respondent checked.

#include <cstdint>
#include <vector>

#include "design/design.h"
#include "design/item_labels.h"
#include "respondents/respondent.h"

namespace tallyforge {

struct Study {
    Design design;
    RespondentList respondents;
    std::vector<std::int32_t> versionOf;  // per respondent, the position of its version in the design
    ItemLabels labels;                    // none unless the request names a labels file
};

}  // namespace tallyforge
