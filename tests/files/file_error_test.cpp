/*
 * Checks the text a FileError gives the user for each cause listed here. The static MessageFor
 * builds the text from a cause and a path, and GetDescription on a constructed error must give the
 * same result. Two further tests cover the file name itself: an empty one, and one that looks like
 * a placeholder.
 */
#include "files/file_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyforge {
namespace {

TEST(FileError, MessageForEveryCause) {
    struct Case {
        FileErrorCause cause;
        std::u16string message;
    };
    // The texts are compared exactly. None has no file name in it, and the seek message ends with
    // the name, without a full stop.
    const Case cases[] = {
        {FileErrorCause::None, u"No error occurred."},
        {FileErrorCause::GeneralFailure, u"An unknown error occurred while accessing /d/x.txt."},
        {FileErrorCause::NotFound, u"/d/x.txt was not found."},
        {FileErrorCause::InvalidPath, u"/d/x.txt contains an invalid path."},
        {FileErrorCause::TooManyOpenFiles, u"/d/x.txt could not be opened because there are too many open files."},
        {FileErrorCause::AccessDenied, u"Access to /d/x.txt was denied."},
        {FileErrorCause::InvalidFile, u"An invalid file handle was associated with /d/x.txt."},
        {FileErrorCause::CurrentDirectory, u"/d/x.txt could not be removed because it is the current directory."},
        {FileErrorCause::DirectoryFull, u"/d/x.txt could not be created because the directory is full."},
        {FileErrorCause::SeekFailed, u"Seek failed on /d/x.txt"},
        {FileErrorCause::HardwareError, u"A hardware I/O error was reported while accessing /d/x.txt."},
        {FileErrorCause::SharingViolation, u"A sharing violation occurred while accessing /d/x.txt."},
        {FileErrorCause::LockingViolation, u"A locking violation occurred while accessing /d/x.txt."},
        {FileErrorCause::DiskFull, u"Disk full while accessing /d/x.txt."},
        {FileErrorCause::PastTheEnd, u"An attempt was made to access /d/x.txt past its end."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cause));
        // The same expected text is used for the static call and for the error object, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(FileError::MessageFor(c.cause, u"/d/x.txt"), c.message);
        const FileError error(c.cause, u"/d/x.txt", 0);
        EXPECT_EQ(error.GetDescription(), c.message);
    }
}

// An empty path is replaced by the words "an unnamed file" inside the sentence, so the message
// never shows a gap where the name belongs.
TEST(FileError, NamesAnUnnamedFile) {
    EXPECT_EQ(FileError::MessageFor(FileErrorCause::AccessDenied, u""), u"Access to an unnamed file was denied.");
    EXPECT_EQ(FileError(FileErrorCause::DiskFull, u"", 0).GetDescription(),
              u"Disk full while accessing an unnamed file.");
}

TEST(FileError, InsertsTheNameAsItIs) {
    // A file name may itself hold "%1".
    EXPECT_EQ(FileError::MessageFor(FileErrorCause::NotFound, u"/d/100%1.txt"), u"/d/100%1.txt was not found.");
}

}  // namespace
}  // namespace tallyforge
