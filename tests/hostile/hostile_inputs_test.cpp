// Inputs that no survey program writes but users feed the tool all the same: huge lines and files, huge
// numbers and counts, binary garbage, folders and vanishing or unreadable files. Each must end in the
// reader's message, never in a crash, a hang, a partial result or memory far beyond the input's size.

#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/failure.h"
#include "convert/conversion_job.h"
#include "convert/conversion_request.h"
#include "design/design_loader.h"
#include "files/input_file.h"
#include "hostile/hostile_readers.h"
#include "respondents/respondent_reader.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"
#include "text/text_ops.h"

namespace tallyforge {
namespace {

using testing::Exists;
using testing::ExpectBothReadersRefuse;
using testing::HostileOutput;
using testing::Load;
using testing::Only;
using testing::ReadAnswers;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::Request;
using testing::TempDir;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The sanitizer build is unoptimised and many times slower: it reads the huge inputs at a twentieth of their
// size, which still takes the same paths, and leaves the memory bound to the normal build, since shadow
// memory and the quarantine swamp the reader's own use.
constexpr std::size_t kHugeInputDivisor = kSanitized ? 20 : 1;
constexpr bool kMemoryIsMeasurable = !kSanitized;

// A field of /proc/self/status in bytes, or -1.
std::int64_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoll(line.substr(field.size() + 1)) * 1024;
        }
    }
    return -1;
}

// How far the resident memory's high-water mark rose while work ran; nothing when it cannot be measured.
template <class Work>
std::optional<std::int64_t> PeakGrowth(Work&& work) {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;  // resets VmHWM to the current resident size
    const std::int64_t before = StatusBytes("VmRSS");
    const bool measurable =
        kMemoryIsMeasurable && reset.good() && before > 0 && StatusBytes("VmHWM") <= before + (4 << 20);
    work();
    if (!measurable) {
        return std::nullopt;
    }
    return StatusBytes("VmHWM") - before;
}

constexpr std::int64_t kMemoryFactor = 8;

// Reads the file, with commas, without a message; the peak memory may grow by a few times the file's size.
RespondentList ReadWithinMemory(const TempDir& dir, std::string text) {
    const auto inputBytes = static_cast<std::int64_t>(text.size());
    const std::u16string path = dir.Write("answers.csv", text);
    text = std::string();
    RecordingUi ui;
    std::optional<RespondentList> list;
    const auto growth = PeakGrowth([&] { list = ReadAnswers(ui, path); });
    EXPECT_TRUE(ui.messages.empty());
    if (growth) {
        EXPECT_LE(*growth, kMemoryFactor * inputBytes) << "peak growth " << (*growth >> 20) << " MiB";
    }
    return list.value_or(RespondentList());
}

TEST(HostileInputs, RespondentLineOf100MegabytesIsReadWhole) {
    constexpr std::size_t kAnswers = 50'000'000 / kHugeInputDivisor;  // "7,1" then ",3" 50 million times: 100 MB
    std::string line = "7,1";
    line.reserve(3 + 2 * kAnswers + 1);
    for (std::size_t i = 0; i < kAnswers; ++i) {
        line += ",3";
    }
    line += "\n";
    const TempDir dir;
    const RespondentList list = ReadWithinMemory(dir, std::move(line));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.At(0).respondentNumber, 7);
    ASSERT_EQ(list.At(0).answers.size(), kAnswers);
    EXPECT_EQ(list.At(0).answers[kAnswers - 1], 3);
}

TEST(HostileInputs, RespondentFileOfAMillionShortLinesIsReadWhole) {
    constexpr auto kLines = static_cast<std::int32_t>(1'000'000 / kHugeInputDivisor);
    std::string text;
    for (std::int32_t i = 1; i <= kLines; ++i) {
        text += std::to_string(i) + ",1,2,4\n";
    }
    const TempDir dir;
    const RespondentList list = ReadWithinMemory(dir, std::move(text));
    ASSERT_EQ(list.GetCount(), kLines);
    const RespondentView last = list.At(kLines - 1);
    EXPECT_EQ(last.respondentNumber, kLines);
    ASSERT_EQ(last.answers.size(), 2u);
    EXPECT_EQ(last.answers[1], 4);
}

// 40 digits each; modulo 2^32 they are 3, -5 and 9.
constexpr char kWrapsTo3[] = "1000000000000000000000000000004294967299";
constexpr char kWrapsToMinus5[] = "1000000000000000000000000000008589934587";
constexpr char kWrapsTo9[] = "1000000000000000000000000000004294967305";

TEST(HostileInputs, FortyDigitNumbersWrapInEveryReader) {
    const TempDir dir;
    {
        RecordingUi ui;
        const auto list =
            ReadAnswers(ui, dir.Write("answers.csv", std::string(kWrapsToMinus5) + ",1," + kWrapsTo3 + "\n"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->At(0).respondentNumber, -5);
        ASSERT_FALSE(list->At(0).answers.empty());
        EXPECT_EQ(list->At(0).answers[0], 3);
    }
    {
        RecordingUi ui;
        const auto design =
            Load(ui, dir.Write("v1.txt", std::string("1 1 2 ") + kWrapsTo9 + " 0 " + kWrapsTo3 + " 1\n"));
        ASSERT_TRUE(design);
        EXPECT_EQ(design->VersionAt(0).GetNumItems(), 9);
        EXPECT_EQ(design->VersionAt(0).GetSet(0).ItemAt(0), 3);
    }
    {
        RecordingUi ui;
        const auto design = Load(ui, dir.Write("v2.csv", std::string("Version,Set,a,b\n1,1,") + kWrapsTo3 + ",2\n"));
        ASSERT_TRUE(design);
        ASSERT_EQ(ui.confirmations.size(), 1u);
        EXPECT_EQ(ui.confirmations[0].numItems, 3);
        EXPECT_EQ(design->VersionAt(0).GetSet(0).ItemAt(0), 3);
    }
    {
        // A 40-digit set count wraps to 9 sets, whose item numbers the file does not hold.
        RecordingUi ui;
        EXPECT_FALSE(Load(ui, dir.Write("sets.txt", std::string("1 ") + kWrapsTo9 + " 1 4 0 1 2\n")));
        EXPECT_EQ(Only(ui), u"There was an error reading the design file.");
    }
}

TEST(HostileInputs, Version1HeaderClaimingTwoBillionCountsCostsNoMemory) {
    struct Case {
        const char* name;
        const char* file;
        const char16_t* message;  // nullptr: read without a message
    };
    const Case cases[] = {
        {"sets", "1 2147483647 3 6 0\n1 2 3\n", u"Out of memory."},
        {"items per set", "1 1 2147483647 6 0\n1 2 3\n", u"Out of memory."},
        // The number of items costs the model nothing: it only widens the task file's lines.
        {"items", "1 1 3 2147483647 0\n1 2 3\n", nullptr},
        {"version number", "2147483647 1 3 6 0\n1 2 3\n", nullptr},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUi ui;
        std::optional<Design> design;
        const auto growth = PeakGrowth([&] { design = Load(ui, dir.Write("design.txt", c.file)); });
        if (c.message != nullptr) {
            EXPECT_FALSE(design);
            EXPECT_EQ(Only(ui), c.message);
        } else {
            EXPECT_TRUE(ui.messages.empty());
            ASSERT_TRUE(design);
            ASSERT_EQ(design->GetVersionCount(), 1);
            EXPECT_EQ(design->VersionAt(0).GetSet(0).ItemAt(2), 3);
        }
        if (growth) {
            EXPECT_LE(*growth, 64 << 20);
        }
    }
}

TEST(HostileInputs, Version1HeaderOfMillionsOfEmptySetsBuildsTheSetsOnce) {
    // Sets without items need no item numbers, so a header of a few bytes may claim millions of them within
    // the storage budget. The sets are the design's size; building them must not take a second copy.
    constexpr std::int32_t kSets = 2'000'000;
    const TempDir dir;
    RecordingUi ui;
    std::optional<Design> design;
    const auto growth =
        PeakGrowth([&] { design = Load(ui, dir.Write("design.txt", "1 " + std::to_string(kSets) + " 0 5 0\n")); });
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(design);
    EXPECT_EQ(design->VersionAt(0).GetNumSets(), kSets);
    if (growth) {
        const auto designBytes = static_cast<std::int64_t>(kSets * sizeof(DesignSet));
        EXPECT_LE(*growth, designBytes * 3 / 2) << "peak growth " << (*growth >> 20) << " MiB";
    }
}

TEST(HostileInputs, TwoBillionItemsWidenTheTaskFileHeaderWithoutOverflow) {
    // With no alternatives per set nothing of the 2^31 - 2 columns is written, only their count.
    const TempDir dir;
    RecordingUi ui;
    const std::u16string output = dir.File("task.vek");
    ConversionRequest request =
        Request(dir.Write("design.txt", "1 1 0 2147483647 0\n"), dir.Write("answers.csv", "5,1,0\n"), output);
    request.answerType = AnswerType::BestOnly;
    ASSERT_TRUE(BuildTaskFile(ui, request));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadBytes(output), "5 0 2147483646 1 0\r\n0 1\r\n0 99\r\n");
}

TEST(HostileInputs, Version2HeaderOf100000ItemColumns) {
    constexpr int kColumns = 100'000;
    std::string header = "Version,Set";
    std::string items = "1,1";
    for (int j = 1; j <= kColumns; ++j) {
        header += ",item";
        header += std::to_string(j);
        items += ',';
        items += std::to_string(j);
    }
    const TempDir dir;
    {
        RecordingUi ui;
        const auto design = Load(ui, dir.Write("wide.csv", header + "\n" + items + "\n"));
        ASSERT_TRUE(design);
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_EQ(ui.confirmations.size(), 1u);
        EXPECT_EQ(ui.confirmations[0].numItemsPerSet, kColumns);
        EXPECT_EQ(ui.confirmations[0].numItems, kColumns);
        EXPECT_EQ(design->VersionAt(0).GetSet(0).ItemAt(kColumns - 1), kColumns);
    }
    {
        // One item short: the message quotes the whole line, however long.
        const std::string shortLine = items.substr(0, items.rfind(','));
        RecordingUi ui;
        EXPECT_FALSE(Load(ui, dir.Write("short.csv", header + "\n" + shortLine + "\n")));
        EXPECT_EQ(Only(ui), u"Line number 2 ('" + FromLatin1(shortLine) +
                                u"') does not have the expected number of "
                                u"fields (100002).");
        EXPECT_TRUE(ui.confirmations.empty());
    }
}

std::string RandomBytes(std::size_t size) {
    std::mt19937 generator(20240611);  // fixed: the same garbage, and so the same message, on every run
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

TEST(HostileInputs, BinaryGarbageEndsInOneMessage) {
    const TempDir dir;
    const std::string garbage = RandomBytes(64 * 1024);
    const std::u16string garbagePath = dir.Write("garbage.bin", garbage);
    {
        RecordingUi ui;
        EXPECT_FALSE(Load(ui, garbagePath));
        EXPECT_EQ(Only(ui),
                  u"There was an error reading the design file.  If it is a version 2 design file, the header may be "
                  u"missing.");
    }
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Semicolon, Delimiter::Whitespace}) {
        RecordingUi ui;
        EXPECT_FALSE(ReadAnswers(ui, garbagePath, delimiter));
        EXPECT_EQ(Only(ui).rfind(u"A nonnumeric field (", 0), 0u);
    }
    {
        // The whole conversion: one message, and an earlier task file stays as it was.
        RecordingUi ui;
        const std::u16string output = dir.Write("task.vek", "earlier\r\n");
        EXPECT_FALSE(BuildTaskFile(ui, Request(dir.Write("design.txt", "1 1 2 3 0 1 2\n"), garbagePath, output)));
        EXPECT_EQ(Only(ui).rfind(u"A nonnumeric field (", 0), 0u);
        EXPECT_EQ(ReadBytes(output), "earlier\r\n");
    }
}

TEST(HostileInputs, FolderInPlaceOfAFileIsRefusedWhenOpened) {
    const TempDir dir;
    const std::u16string folder = FromUtf8(dir.Path());
    const std::u16string denied = u"Access to " + folder + u" was denied.";
    ExpectBothReadersRefuse(folder, denied);
    {
        RecordingUi ui;
        EXPECT_FALSE(
            BuildTaskFile(ui, Request(dir.Write("design.txt", "1 1 2 3 0 1 2\n"), folder, dir.File("task.vek"))));
        EXPECT_EQ(Only(ui), denied);
        EXPECT_FALSE(Exists(dir.File("task.vek")));
    }
}

// The readers test that the file exists and then open it. A file that is gone before the test gives the
// "does not exist" message; one that goes in between makes the opening fail with "was not found", which
// the reader shows as its one message. The window between the two cannot be hit on purpose from outside,
// so the first test covers each side deterministically and the second (hostile_inputs_posix_test.cpp)
// races a thread against the reader and only demands that every outcome is one of the three well-formed ones.
TEST(HostileInputs, FileThatDisappearsGivesOneMessage) {
    const TempDir dir;
    const std::u16string path = dir.Write("answers.csv", "1,1,1\n");
    ASSERT_TRUE(testing::RemoveFile(path));
    {
        RecordingUi ui;
        EXPECT_FALSE(ReadAnswers(ui, path));
        EXPECT_EQ(Only(ui), u"The respondent data file does not exist.");
    }
    {
        RecordingUi ui;
        EXPECT_FALSE(Load(ui, path));
        EXPECT_EQ(Only(ui), u"The design file does not exist.");
    }
    try {
        OpenForLines(path);
        ADD_FAILURE() << "opened a file that is gone";
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetDescription(), path + u" was not found.");
    }
}

TEST_F(HostileOutput, PathUnderAFile) {
    // A folder that is a file refuses creation for root as well (ENOTDIR).
    const std::u16string file = dir.Write("plain.txt", "keep");
    RecordingUi ui;
    EXPECT_FALSE(Convert(ui, file + u"/task.vek"));
    EXPECT_EQ(Only(ui), u"Could not create the .vek file.");
    EXPECT_EQ(ReadBytes(file), "keep");
}

TEST_F(HostileOutput, FolderAsOutputPath) {
    RecordingUi ui;
    EXPECT_FALSE(Convert(ui, FromUtf8(dir.Path())));
    EXPECT_EQ(Only(ui), u"Could not create the .vek file.");
}

}  // namespace
}  // namespace tallyforge
