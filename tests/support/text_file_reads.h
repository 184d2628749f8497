#pragma once

// Reading whole files through the file layer, for the tests of input files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/input_file.h"

namespace tallyforge::testing {

// Every line ReadTextLine returns until its first false.
inline std::vector<std::u16string> ReadLines(const std::u16string& path) {
    const auto file = OpenForLines(path);
    std::vector<std::u16string> lines;
    std::u16string line;
    while (file->ReadTextLine(line)) {
        lines.push_back(line);
    }
    file->Close();
    return lines;
}

// The description of the FileError that opening the path for lines throws; empty when it throws none.
inline std::u16string OpenError(const std::u16string& path) {
    try {
        OpenForLines(path)->Close();
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetDescription(), FileError::MessageFor(error.GetCause(), error.GetFileName()));
        return error.GetDescription();
    }
    return {};
}

}  // namespace tallyforge::testing
