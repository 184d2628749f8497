#pragma once

// What the fuzz targets demand of the core beyond "no crash": one message for each failed conversion and
// none on success or after a cancelled confirmation, each of a form the core can show; no descriptor left
// open, no result after a failure, an existing task file left alone by a failed conversion. The libFuzzer
// targets and the replay test (tests/hostile/fuzz_regression_test.cpp) run exactly these checks. Each is
// defined beside its fuzzer: CheckConversion in conversion_check.cpp for conversion_fuzzer.cpp, and so on.
//
// Each check takes one fuzz input and returns a finding: empty when everything held, otherwise what broke.

#include <string>
#include <string_view>

namespace tallyforge::testing {
class TempDir;
}  // namespace tallyforge::testing

namespace tallyforge::fuzz {

using Finding = std::string;

// The respondent reader. The first byte picks the delimiter (its value modulo 3: comma, semicolon, white
// space), the rest is the file.
Finding CheckRespondentReader(std::string_view input, const testing::TempDir& dir);

// The design loader, both versions. The first byte scripts the confirmation of a version-2 design: its low
// two bits cancel (0), confirm the number found (1), confirm the number in the other six bits (2) or confirm
// an extreme number that those bits pick (3). The rest is the file.
Finding CheckDesignLoader(std::string_view input, const testing::TempDir& dir);

// The text operations over the input taken as one-byte characters. The first byte picks the delimiters and
// the counts.
Finding CheckTextOps(std::string_view input);

// A whole conversion. The first byte: bits 0-1 the delimiter (comma, semicolon, white space, white space),
// bit 2 best and worst answers (otherwise best only), bit 3 answers as positions (otherwise item numbers),
// bits 4-5 the confirmation as the design loader's low two bits (its other bits 0), bits 6-7 what is at the output path
// (nothing, an earlier task file, one of the input files, a file in place of its folder). The rest is the design file,
// then "%%%", then the respondent file.
Finding CheckConversion(std::string_view input, const testing::TempDir& dir);

// The scores and the long export of a study, against a conversion of the same files: they refuse exactly
// what it refuses, with its message; every number they give is finite and the counts add up to the task
// file's tasks. The input is laid out as for CheckConversion; bits 6-7 put the export where a conversion's
// task file would go in that check.
Finding CheckScoresAndExport(std::string_view input, const testing::TempDir& dir);

// Individual utilities by hierarchical Bayes with short chains, against a conversion of the same files: the
// sampler reads exactly the studies the conversion writes, keeps every respondent, and every number it gives
// is finite. The input is laid out as for CheckConversion.
Finding CheckHb(std::string_view input, const testing::TempDir& dir);

// The study check, over the conversion's input: when the conversion fails, the check's error marked as the
// conversion's stop has the conversion's message; when it succeeds, the check finds no error; when the files
// cannot be read at all, both tell the same message. Errors come in line order, within the caps.
Finding CheckStudyCheck(std::string_view input, const testing::TempDir& dir);

// The design command over option values: the input's lines are the values of --items, --per-set, --sets,
// --versions, --seed and --format, in order ("~" or a missing line leaves the option out). A refusal has a
// message and leaves no file; a success writes a design of equal-sized sets of different items within 1..N,
// every item shown equally often within 1 in each version, the same bytes again for the same options.
Finding CheckDesignOptions(std::string_view input, const testing::TempDir& dir);

}  // namespace tallyforge::fuzz
