/*
 * Asks the study check for its hints on a refused request and writes them to the error stream, one
 * per line.
 */
#include "cli/refused_study.h"

#include <ostream>

#include "check/check_output.h"
#include "check/study_check.h"

namespace tallyforge {

void TellRefusedStudyHints(UserInteraction& ui, const ConversionRequest& request, const CliStreams& streams) {
    for (const CheckHint& hint : HintsForRefusedStudy(ui, request)) {
        streams.err << CheckHintLine(hint) << '\n';
    }
    streams.err << std::flush;
}

}  // namespace tallyforge
