#pragma once

// One conversion through the job into a fresh folder, with a recording user interaction: for the tests of
// the conversion job.

#include <optional>
#include <string>

#include "convert/conversion_job.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::testing {

constexpr char kKeptContent[] = "a task file from an earlier, good conversion\r\n";

// A conversion into a fresh folder; the folder lives as long as the run.
struct Conversion {
    TempDir dir;
    RecordingUi ui;
    std::u16string output = dir.File("out.vek");
    std::optional<ConversionSummary> summary;

    bool Convert(const std::u16string& design, const std::u16string& respondents, Delimiter delimiter,
                 AnswerType answerType = AnswerType::BestAndWorst, AnswerCoding coding = AnswerCoding::Positions) {
        summary = BuildTaskFile(ui, {design, respondents, output, delimiter, answerType, coding, {}, {}});
        return summary.has_value();
    }
    // Leaves a file at the output path whose bytes a failed conversion must keep.
    void KeepExistingOutput() { dir.Write("out.vek", kKeptContent); }
    std::string Output() const { return ReadBytes(output); }
};

}  // namespace tallyforge::testing
