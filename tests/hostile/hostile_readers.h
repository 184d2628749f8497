#pragma once

// The readers and the conversion as the hostile-input tests run them, in hostile_inputs_test.cpp and, for what
// only POSIX systems can set up, hostile_inputs_posix_test.cpp.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/failure.h"
#include "convert/conversion_job.h"
#include "convert/conversion_request.h"
#include "design/design.h"
#include "design/design_loader.h"
#include "respondents/respondent.h"
#include "respondents/respondent_reader.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::testing {

// Runs the respondent reader; the records, or nothing after the abort.
inline std::optional<RespondentList> ReadAnswers(RecordingUi& ui, const std::u16string& path,
                                                 Delimiter delimiter = Delimiter::Comma) {
    try {
        return ReadRespondentFile(ui, path, DelimiterChars(delimiter));
    } catch (const ConversionAborted&) {
        return std::nullopt;
    }
}

inline std::optional<Design> Load(RecordingUi& ui, const std::u16string& path) {
    try {
        return LoadDesign(ui, path).design;
    } catch (const ConversionAborted&) {
        return std::nullopt;
    }
}

// A conversion with commas, best and worst answers, and answers as positions.
inline ConversionRequest Request(const std::u16string& designPath, const std::u16string& respondentPath,
                                 const std::u16string& outputPath) {
    ConversionRequest request;
    request.designPath = designPath;
    request.respondentPath = respondentPath;
    request.outputPath = outputPath;
    return request;
}

inline std::u16string Only(const RecordingUi& ui) {
    EXPECT_EQ(ui.messages.size(), 1u);
    return ui.messages.empty() ? std::u16string() : ui.messages.front();
}

// The design loader and the respondent reader each end in this one message for the path.
inline void ExpectBothReadersRefuse(const std::u16string& path, const std::u16string& message) {
    RecordingUi designUi;
    EXPECT_FALSE(Load(designUi, path));
    EXPECT_EQ(Only(designUi), message);
    RecordingUi answersUi;
    EXPECT_FALSE(ReadAnswers(answersUi, path));
    EXPECT_EQ(Only(answersUi), message);
}

// A valid conversion whose task file cannot be created or written.
class HostileOutput : public ::testing::Test {
protected:
    bool Convert(RecordingUi& ui, const std::u16string& output) {
        return BuildTaskFile(ui, Request(designPath, answersPath, output)).has_value();
    }
    TempDir dir;
    std::u16string designPath = dir.Write("design.txt", "1 1 2 3 0 1 2\n");
    std::u16string answersPath = dir.Write("answers.csv", "7,1,1,2\n");
};

}  // namespace tallyforge::testing
