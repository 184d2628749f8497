/*
 * Tests how errors become messages for the user. ShowDescription cuts and shows a text, and
 * ReportAndAbort shows one and throws ConversionAborted. RunReader wraps the reading of a file and
 * turns failures into one message plus that abort, and RunJob wraps the whole job and turns an
 * abort into an empty result. Since an abort means the user already knows, the outer layers pass
 * it on silently, and RecordingUi's list shows that no message is lost or repeated.
 */
#include "base/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "files/file_error.h"
#include "testing/recording_ui.h"

namespace tallyforge {
namespace {

using testing::RecordingUi;
using Messages = std::vector<std::u16string>;

const std::u16string kOutOfMemory = u"Out of memory.";
const std::u16string kInvalidArgument = u"An invalid argument was encountered.";

// A description of the given length whose characters all differ from their neighbours, so a cut in the
// wrong place shows.
std::u16string Description(std::size_t length) {
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    return text;
}

// --- ShowDescription and ReportAndAbort ---

TEST(Failure, ShowDescriptionShowsAtMost254Characters) {
    // Lengths on both sides of the limit, plus zero: an empty description is still shown, as one
    // empty message.
    for (std::size_t length : {0u, 1u, 253u, 254u, 255u, 300u}) {
        SCOPED_TRACE(length);
        RecordingUi ui;
        ShowDescription(ui, Description(length));
        EXPECT_EQ(ui.messages, Messages{Description(std::min<std::size_t>(length, 254))});
    }
}

TEST(Failure, ShowDescriptionCutsAFileErrorWithALongPath) {
    const std::u16string path = u"/" + std::u16string(300, u'p');
    const FileError error(FileErrorCause::SharingViolation, path, 0);
    RecordingUi ui;
    ShowDescription(ui, error);
    // The path alone is longer than 254 characters, so the cut falls inside it and the closing
    // full stop is lost.
    const std::u16string full = u"A sharing violation occurred while accessing " + path + u".";
    EXPECT_EQ(ui.messages, Messages{full.substr(0, 254)});
}

TEST(Failure, ShowDescriptionNeverSplitsACharacterBeyondTheBasicPlane) {
    // U+1F600 is two units; the cut would fall between them.
    const std::u16string description = std::u16string(253, u'x') + u"\U0001F600" + u"tail";
    RecordingUi ui;
    ShowDescription(ui, description);
    // Cutting at 254 units would keep the first half of the surrogate pair, so the text ends one
    // unit earlier, at 253.
    EXPECT_EQ(ui.messages, Messages{std::u16string(253, u'x')});
}

TEST(Failure, ReportAndAbortShowsTheTextOnceAndAborts) {
    RecordingUi ui;
    EXPECT_THROW(ReportAndAbort(ui, u"The design file does not exist."), ConversionAborted);
    EXPECT_EQ(ui.messages, Messages{u"The design file does not exist."});
}

// --- The readers' catch clauses ---

TEST(Failure, RunReaderTurnsEveryFailureIntoOneMessageAndAnAbort) {
    struct Case {
        const char* name;
        // Receives the ui so that a case can report by itself before it aborts.
        std::function<void(UserInteraction&)> fail;
        Messages messages;  // the same for both kinds of reader
    };
    // The first two rows raise ConversionAborted, and RunReader must add nothing to it: one
    // message from the reader's own report, none after a cancel. std::length_error counts as lack
    // of memory, although it is no std::bad_alloc.
    const Case cases[] = {
        {"abort raised by the reader's own test",
         [](UserInteraction& ui) { ReportAndAbort(ui, u"The reader's own report."); },
         {u"The reader's own report."}},
        {"user cancelled", [](UserInteraction&) { throw ConversionAborted(); }, {}},
        {"invalid argument", [](UserInteraction&) { throw InvalidArgumentError(); }, {kInvalidArgument}},
        {"out-of-memory error", [](UserInteraction&) { throw OutOfMemoryError(); }, {kOutOfMemory}},
        {"allocation failure", [](UserInteraction&) { throw std::bad_alloc(); }, {kOutOfMemory}},
        {"container grown past its maximum",
         [](UserInteraction&) { throw std::length_error("vector"); },
         {kOutOfMemory}},
        {"file error",
         [](UserInteraction&) { throw FileError(FileErrorCause::NotFound, u"d.txt", 2); },
         {u"d.txt was not found."}},
        {"long file error is cut",
         [](UserInteraction&) { throw FileError(FileErrorCause::GeneralFailure, std::u16string(400, u'n'), 5); },
         {(u"An unknown error occurred while accessing " + std::u16string(400, u'n')).substr(0, 254)}},
    };
    for (ReaderKind kind : {ReaderKind::Design, ReaderKind::Other}) {
        SCOPED_TRACE(kind == ReaderKind::Design ? "design reader" : "other reader");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RecordingUi ui;
            // Set by the deleter of `held`, which frees nothing and only marks that unwinding
            // destroyed the work's locals before RunReader threw its abort.
            bool released = false;
            const auto work = [&] {
                // Stands for the reader's open file and partial result.
                const std::unique_ptr<bool, void (*)(bool*)> held(&released, [](bool* flag) { *flag = true; });
                c.fail(ui);
                // Not reached, as the `fail` functions all throw; it gives the lambda a result
                // type other than void.
                return 1;
            };
            EXPECT_THROW(RunReader(ui, kind, work), ConversionAborted);
            EXPECT_TRUE(released);
            EXPECT_EQ(ui.messages, c.messages);
        }
    }
}

TEST(Failure, RunReaderReturnsTheResultWithoutMessages) {
    RecordingUi ui;
    EXPECT_EQ(RunReader(ui, ReaderKind::Design, [] { return std::u16string(u"design"); }), u"design");
    // Work without a result is allowed too, so RunReader has to cope with a void return.
    RunReader(ui, ReaderKind::Other, [] {});
    EXPECT_TRUE(ui.messages.empty());
}

TEST(Failure, RunReaderReportsAnUnknownErrorOnlyForDesignReaders) {
    RecordingUi design;
    // The return type is written out because a lambda that only throws would be deduced as void.
    EXPECT_THROW(RunReader(design, ReaderKind::Design, []() -> int { throw std::runtime_error("format"); }),
                 ConversionAborted);
    EXPECT_EQ(design.messages, Messages{u"An unknown error occurred.  Please check the format of the design file."});

    RecordingUi other;
    // For the other readers an unknown error leaves RunReader with its own type and without a
    // message, so the caller still has to deal with it.
    EXPECT_THROW(RunReader(other, ReaderKind::Other, []() -> int { throw std::runtime_error("format"); }),
                 std::runtime_error);
    EXPECT_TRUE(other.messages.empty());
}

// --- The job's catch clauses ---

TEST(Failure, RunJobReturnsNoResultAfterExactlyOneMessage) {
    struct Case {
        const char* name;
        std::function<bool(UserInteraction&)> work;
        // Keeps three outcomes apart: true and false are what a finished job returned, nullopt
        // means that it was broken off.
        std::optional<bool> result;  // nothing after a failure
        Messages messages;
    };
    const Case cases[] = {
        {"success", [](UserInteraction&) { return true; }, true, {}},
        {"failure without a message", [](UserInteraction&) { return false; }, false, {}},
        {"user cancelled", [](UserInteraction&) -> bool { throw ConversionAborted(); }, std::nullopt, {}},
        {"reported problem",
         [](UserInteraction& ui) -> bool { ReportAndAbort(ui, u"Bad design."); },
         std::nullopt,
         {u"Bad design."}},
        {"described error in the job itself",
         [](UserInteraction&) -> bool { throw InvalidArgumentError(); },
         std::nullopt,
         {kInvalidArgument}},
        {"allocation failure in the job itself",
         [](UserInteraction&) -> bool { throw std::bad_alloc(); },
         std::nullopt,
         {kOutOfMemory}},
        {"failure inside a reader",
         [](UserInteraction& ui) {
             // The reader shows the message and throws ConversionAborted, so RunJob only has to
             // return nothing; a second message here would fail the case.
             RunReader(ui, ReaderKind::Other, [] { throw InvalidArgumentError(); });
             return true;
         },
         std::nullopt,
         {kInvalidArgument}},
        {"unknown error inside a design reader",
         [](UserInteraction& ui) {
             // An int is not derived from std::exception, so a handler for that class alone would
             // miss it.
             RunReader(ui, ReaderKind::Design, [] { throw 42; });
             return true;
         },
         std::nullopt,
         {u"An unknown error occurred.  Please check the format of the design file."}},
        {"abort through nested readers",
         [](UserInteraction& ui) {
             // The inner reader reports the lack of memory and aborts; the outer one must let the
             // abort through and not take it for an unknown error in the format.
             RunReader(ui, ReaderKind::Design,
                       [&] { RunReader(ui, ReaderKind::Design, [] { throw std::bad_alloc(); }); });
             return true;
         },
         std::nullopt,
         {kOutOfMemory}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUi ui;
        // The same ui goes to RunJob and to the work, so messages from either land in one list and
        // are counted together.
        EXPECT_EQ(RunJob(ui, [&] { return c.work(ui); }), c.result);
        EXPECT_EQ(ui.messages, c.messages);
    }
}

}  // namespace
}  // namespace tallyforge
