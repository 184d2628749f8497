#pragma once

// A user who cancels once the respondent file has been read, for the work that follows the reading.

#include <cstdint>

#include "testing/recording_ui.h"

namespace tallyforge::testing {

class CancelAfterReading : public RecordingUi {
public:
    // The reader reports the whole file read last; in a file under 512 bytes it reports every line.
    void ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) override {
        readAll = readAll || (stage == ProgressStage::ReadingRespondents && done == total);
    }
    // The reader asks once more with its last report; any later question is the following work's.
    bool CancelRequested() const override { return readAll && ++asksAfterReading >= 2; }

    bool readAll = false;
    mutable int asksAfterReading = 0;
};

}  // namespace tallyforge::testing
