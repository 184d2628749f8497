// The sizes of files counted before they are written, and how messages show them.

#include "convert/output_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/encoding.h"
#include "convert/conversion_job.h"
#include "convert/task_writer.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::RecordingUi;
using testing::TempDir;

TEST(OutputSize, ReadableSizes) {
    struct Case {
        std::uint64_t bytes;
        SizeRounding rounding;
        const char* shown;
    };
    // Worked out by hand: 2^31 bytes are 2.147... GB, 999,999 bytes 999.999 kB (1000.0 kB rounded up, so
    // 1.0 MB), 2^64 - 1 bytes 18.446... EB.
    const Case cases[] = {
        {0, SizeRounding::Up, "0 bytes"},           {999, SizeRounding::Up, "999 bytes"},
        {1000, SizeRounding::Down, "1.0 kB"},       {1049, SizeRounding::Down, "1.0 kB"},
        {1049, SizeRounding::Up, "1.1 kB"},         {1048576, SizeRounding::Down, "1.0 MB"},
        {999999, SizeRounding::Down, "999.9 kB"},   {999999, SizeRounding::Up, "1.0 MB"},
        {2147483648, SizeRounding::Down, "2.1 GB"}, {2147483648, SizeRounding::Up, "2.2 GB"},
        {17179869219, SizeRounding::Up, "17.2 GB"}, {UINT64_MAX, SizeRounding::Down, "18.4 EB"},
        {UINT64_MAX, SizeRounding::Up, "18.5 EB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(ReadableSize(c.bytes, c.rounding)), c.shown) << c.bytes;
    }
}

TEST(OutputSize, CountsStopAtTheLargestValue) {
    ByteCount count(UINT64_MAX - 1);
    count += ByteCount(5);
    EXPECT_EQ(count.Get(), UINT64_MAX);
    EXPECT_EQ(ByteCount::Times(std::uint64_t{1} << 33, ByteCount(std::uint64_t{1} << 33)).Get(), UINT64_MAX);
    EXPECT_EQ(ByteCount::Times(0, ByteCount(UINT64_MAX)).Get(), 0u);
    EXPECT_EQ(ByteCount::Times(3, ByteCount(7)).Get(), 21u);
}

TEST(OutputSize, DecimalLengths) {
    EXPECT_EQ(DecimalLength(0), 1u);
    EXPECT_EQ(DecimalLength(-1), 2u);
    EXPECT_EQ(DecimalLength(2147483647), 10u);
    EXPECT_EQ(DecimalLength(INT64_MIN), 20u);
    // 1 to 9, 10 to 99, ...: 9 x 1 + 90 x 2 + 900 x 3 + 1 x 4 for 1000; the last summed by hand as
    // 8,888,888,889 for 1 to 999,999,999 and 1,147,483,647 numbers of 10 digits.
    const std::pair<std::int64_t, std::uint64_t> sums[] = {
        {0, 0}, {1, 1}, {9, 9}, {10, 11}, {99, 189}, {1000, 2893}, {2147483646, 20363725359},
    };
    for (const auto& [n, total] : sums) {
        EXPECT_EQ(DecimalLengthsUpTo(n), total) << n;
    }
}

// The size of a study's task file, from the study as a conversion reads it.
std::uint64_t TaskFileSize(const std::string& design, const std::string& answers, AnswerType answerType,
                           AnswerCoding answerCoding) {
    TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", design);
    request.respondentPath = dir.Write("answers.txt", answers);
    request.answerType = answerType;
    request.answerCoding = answerCoding;
    RecordingUi ui;
    const Study study = ReadAndCheckStudy(ui, request);
    return TaskFileBytes(study, answerType, answerCoding);
}

TEST(OutputSize, TaskFilesOfKnownSize) {
    // The worked example of the task file: a block of 158 bytes; with best answers only, its lines 1 to 6 and
    // 12 to 16, counted by hand as 13 + 5 + 3 x 8 + 6 + 5 + 3 x 8 + 6 = 83 bytes.
    const std::string example = "1 2 3 4 0\n1 2 3\n2 4 1\n";
    EXPECT_EQ(TaskFileSize(example, "101,1,2,3,4,1\n", AnswerType::BestAndWorst, AnswerCoding::ItemNumbers), 158u);
    EXPECT_EQ(TaskFileSize(example, "101,1,2,3,2,3\n", AnswerType::BestAndWorst, AnswerCoding::Positions), 158u);
    EXPECT_EQ(TaskFileSize(example, "101,1,2,4\n", AnswerType::BestOnly, AnswerCoding::ItemNumbers), 83u);
    // A typo of 2147483647 for an item number: lines of 2^31 - 2 columns. Counted by hand as the header
    // "1 0 2147483646 2 0" (20 bytes) and per task "2 1" (5), two lines of 2 x 2147483646 + 2 bytes and a
    // choice line (6), the worst task's "-1 " one byte longer: 17,179,869,219 bytes, the size of the file
    // that the writer once wrote for it.
    EXPECT_EQ(TaskFileSize("Version,Set,Item1,Item2\n1,1,1,2147483647\n", "1,1,1,2\n", AnswerType::BestAndWorst,
                           AnswerCoding::Positions),
              17179869219u);
}

}  // namespace
}  // namespace tallyforge
