#pragma once

// What the readers' tests share: the check that a failed read showed exactly one message, abandoned the
// conversion and left no file open, and the paths that no reader can read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/failure.h"
#include "testing/descriptors.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::testing {

// Runs read(ui), which must show exactly the message, throw ConversionAborted and leave no file open.
// Returns the fake for further checks.
template <class Read>
RecordingUi ExpectOneMessageAndAbort(Read&& read, const std::u16string& message) {
    RecordingUi ui;
    const int openBefore = CountOpenDescriptors();
    EXPECT_THROW(read(ui), ConversionAborted);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{message});
    EXPECT_EQ(CountOpenDescriptors(), openBefore);
    return ui;
}

// A path that a reader cannot read, and the one message it shows for it.
struct PathCase {
    const char* name;
    std::u16string path;
    std::u16string message;
};

// The paths that a reader opening for lines cannot read: none, nothing there, a folder, and a file that
// another program holds (locked, which the caller keeps locked).
inline std::vector<PathCase> UnreadablePaths(const TempDir& dir, const std::u16string& locked,
                                             const std::u16string& missingMessage) {
    const std::u16string folder = FromUtf8(dir.Path());
    return {
        {"missing file", dir.File("missing.csv"), missingMessage},
        {"empty path", u"", missingMessage},
        {"folder", folder, u"Access to " + folder + u" was denied."},
        {"held by another program", locked, u"A sharing violation occurred while accessing " + locked + u"."},
    };
}

}  // namespace tallyforge::testing
