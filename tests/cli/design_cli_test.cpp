// `design` as users run it, and the check of a design on its own; a study answered on a generated design is
// converted and scored.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "support/cli_runs.h"
#include "support/design_text.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::CliRun;
using testing::NativePath;
using testing::ReadBytes;
using testing::RunTool;
using testing::TempDir;

std::string Bytes(const std::string& path) {
    return ReadBytes(FromUtf8(path));
}

// Runs the design command with the output path in front of the given options. Despite its name,
// size may hold any option, and the tests also pass the seed, format, labels and listing through
// it.
CliRun Design(const std::string& output, std::vector<std::string> size) {
    std::vector<std::string> args = {"design", "--output", output};
    args.insert(args.end(), size.begin(), size.end());
    return RunTool(args);
}

TEST(DesignCli, WritesABibdAndTheCheckOfItAloneSaysSo) {
    const TempDir dir;
    const std::string path = dir.Path() + "/fano.csv";
    // 7 sets of 3 are 21 places, so each of the 7 items is shown 3 times. Each showing brings 2
    // partners, 6 in all, which is once for each other item. Each item can also stand once in each
    // of the 3 positions. These are the counts 3, 1 and 1 expected below.
    const CliRun made = Design(path, {"--items", "7", "--per-set", "3", "--sets", "7"});
    ASSERT_EQ(made.status, kExitWritten) << made.err;
    EXPECT_EQ(made.out, "Wrote 1 version of 7 sets to " + path + "\n");
    EXPECT_NE(made.err.find("Every version is a balanced incomplete block design: every pair of items is shown "
                            "together in 1 of its sets.\n"),
              std::string::npos);
    // design reports the balance on standard error and keeps standard output for the line that
    // says what was written; check prints the same verdict on standard output.
    EXPECT_NE(made.err.find("BIBD: yes over all versions"), std::string::npos);
    EXPECT_EQ(Bytes(path).substr(0, 29), "Version,Set,Item1,Item2,Item3");

    const CliRun text = RunTool({"check", "--design", path});
    EXPECT_EQ(text.status, kExitWritten);
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find("Balance over all versions: one-way 3 to 3 (mean 3, sd 0); pairs 1 to 1 (mean 1, sd 0); "
                            "positions 1 to 1 (mean 1, sd 0).\nConnected versions: 1 of 1.\nBIBD: yes"),
              std::string::npos);
    // Without a respondent file the text report leaves that part out, while the JSON keeps the key
    // and sets it to null.
    EXPECT_EQ(text.out.find("Respondents:"), std::string::npos);

    const CliRun json = RunTool({"check", "--design", path, "--format", "json"});
    EXPECT_EQ(json.status, kExitWritten);
    for (const char* part :
         {"\"balance\": {\n    \"items\": 7,\n    \"oneWay\": {\n      \"min\": 3,\n      \"max\": 3,",
          "\"pairs\": {\n      \"min\": 1,", "\"positions\": {", "\"connectedVersions\": 1,",
          "\"perVersion\": [\n      {\n        \"version\": 1,", "\"bibd\": true,", "\"dEfficiency\": 1",
          "\"respondents\": null"}) {
        EXPECT_NE(json.out.find(part), std::string::npos) << part;
    }
}

TEST(DesignCli, OptionValuesGiveAMessageOrADesign) {
    const TempDir dir;
    const std::string path = dir.Path() + "/design.csv";
    struct Case {
        const char* name;
        std::vector<std::string> size;
        int status;
        std::string errStart;
    };
    // Numbers out of range get a message about the range, even when they do not fit in 64 bits; a
    // word that is no number gets a usage error with the program's name. With 10 items in sets of
    // 2, three showings each need 30 places, so 15 sets. Linking needs 9 sets, because the first
    // joins 2 items and each further one adds at most 1. Neither shortfall is an error: the design
    // is still written.
    const std::vector<Case> cases = {
        {"zero items",
         {"--items", "0", "--per-set", "2", "--sets", "3"},
         kExitUsage,
         "The number of items must be from 2 to 1000.\n"},
        {"one item",
         {"--items", "1", "--per-set", "1", "--sets", "3"},
         kExitUsage,
         "The number of items must be from 2 to 1000.\n"},
        {"huge items",
         {"--items", "4000000000", "--per-set", "2", "--sets", "3"},
         kExitUsage,
         "The number of items must be from 2 to 1000.\n"},
        {"beyond 64 bits",
         {"--items", "99999999999999999999", "--per-set", "2", "--sets", "3"},
         kExitUsage,
         "The number of items must be from 2 to 1000.\n"},
        {"not a number", {"--items", "ten", "--per-set", "2", "--sets", "3"}, kExitUsage, "tallyforge-cli: "},
        {"K above N",
         {"--items", "5", "--per-set", "6", "--sets", "3"},
         kExitUsage,
         "The number of items per set must be from 2 to the number of items (5).\n"},
        {"negative sets",
         {"--items", "5", "--per-set", "2", "--sets", "-3"},
         kExitUsage,
         "The number of sets must be from 1 to 100000.\n"},
        {"huge versions",
         {"--items", "5", "--per-set", "2", "--sets", "3", "--versions", "1000000"},
         kExitUsage,
         "The number of versions must be from 1 to 100000.\n"},
        {"unknown format",
         {"--items", "5", "--per-set", "2", "--sets", "3", "--format", "v3"},
         kExitUsage,
         "tallyforge-cli: "},
        // S x K < N: a design, with the guidance.
        {"too few sets",
         {"--items", "10", "--per-set", "2", "--sets", "3"},
         kExitWritten,
         "warning: With 3 sets of 2, each of the 10 items is shown fewer than three times per respondent.  15 sets "
         "would do.\nwarning: With 3 sets of 2, a version cannot link all 10 items through shared sets, so a "
         "respondent's answers cannot be estimated on their own.  At least 9 sets would do.\n"},
        {"K equal to N",
         {"--items", "4", "--per-set", "4", "--sets", "3"},
         kExitWritten,
         "No balanced incomplete block design of this size exists: every set would show all the items."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Design(path, c.size);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart);
        // A design written with warnings must still be one that check reads without finding
        // errors.
        if (c.status == kExitWritten) {
            EXPECT_EQ(RunTool({"check", "--design", path}).status, kExitWritten);
        }
    }
}

TEST(DesignCli, VersionOneFormatListingAndSeed) {
    const TempDir dir;
    const std::string v1 = dir.Path() + "/design.txt";
    const std::string listing = dir.Path() + "/listing.txt";
    // Shared by the runs below, seed included, so that they differ only in the options added to
    // it.
    const std::vector<std::string> size = {"--items", "12",         "--per-set", "4",      "--sets",
                                           "9",       "--versions", "3",         "--seed", "99"};
    std::vector<std::string> withListing = size;
    withListing.insert(withListing.end(), {"--format", "v1", "--listing", listing});
    ASSERT_EQ(Design(v1, withListing).status, kExitWritten);
    // 9, 4 and 12 are the sets per version, items per set and items. The leading 1 is not the
    // number of versions, which is 3 here and is confirmed by the check further down.
    EXPECT_EQ(Bytes(v1).substr(0, 11), "1 9 4 12 0\n");
    const std::string list = Bytes(listing);
    EXPECT_EQ(list.substr(0, 24), "Version 1\n  Set 1: item ");
    EXPECT_NE(list.find("\nVersion 3\n"), std::string::npos);
    EXPECT_EQ(list.find("(\""), std::string::npos);  // no labels without --labels
    const CliRun check = RunTool({"check", "--design", v1});
    EXPECT_NE(check.out.find("(version 1 format): 3 versions, 9 sets per version, 4 items per set, 12 items."),
              std::string::npos);

    // Two outputs with one path would overwrite each other, so the command refuses this as a usage
    // error.
    std::vector<std::string> sameFile = size;
    sameFile.insert(sameFile.end(), {"--listing", v1});
    const CliRun same = Design(v1, sameFile);
    EXPECT_EQ(same.status, kExitUsage);
    EXPECT_EQ(same.err, "The listing and the design file must be two different files.\n");

    const std::string a = dir.Path() + "/a.csv";
    const std::string b = dir.Path() + "/b.csv";
    // The same options and seed must give the same bytes, whatever the name of the file they are
    // written to.
    ASSERT_EQ(Design(a, size).status, kExitWritten);
    ASSERT_EQ(Design(b, size).status, kExitWritten);
    EXPECT_EQ(Bytes(a), Bytes(b));
}

TEST(DesignCli, LabelsGoIntoTheListingAndAFileBesideTheDesign) {
    const TempDir dir;
    const std::string labels = dir.Path() + "/labels.csv";
    // Only items 1 and 3 have labels. The second label contains a comma and has to be quoted,
    // which tests the quoting on reading and again on writing.
    dir.Write("labels.csv", "item,label\n1,Free delivery\n3,\"Gift wrap, free\"\n");
    const std::string design = dir.Path() + "/design.csv";
    const std::string listing = dir.Path() + "/listing.txt";
    const std::vector<std::string> size = {"--items", "7", "--per-set", "3", "--sets", "7", "--labels", labels};
    std::vector<std::string> withListing = size;
    withListing.insert(withListing.end(), {"--listing", listing});
    ASSERT_EQ(Design(design, withListing).status, kExitWritten);
    const std::string list = Bytes(listing);
    // The Fano plane shows each item three times.
    for (const std::string label : {"1 (\"Free delivery\")", "3 (\"Gift wrap, free\")"}) {
        std::size_t count = 0;
        // Counts the occurrences by searching on from one past the last match. With 7 items there
        // is no item 11 or 13 whose last digit could match a label by mistake.
        for (std::size_t at = list.find(label); at != std::string::npos; at = list.find(label, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 3u) << label;
    }
    // An item without a label is listed by its number alone, with no empty brackets after it.
    EXPECT_EQ(list.find("2 (\""), std::string::npos);
    // Beside the design, as rows that check and scores read back, the labelled items only.
    const std::string written = dir.Path() + "/design.labels.csv";
    EXPECT_EQ(Bytes(written), "item,label\n1,Free delivery\n3,\"Gift wrap, free\"\n");
    const CliRun check = RunTool({"check", "--design", design, "--labels", written});
    EXPECT_EQ(check.status, 0) << check.err;

    // Without the listing too; a name without an extension gets one; no labels file without --labels.
    ASSERT_EQ(Design(dir.Path() + "/other", size).status, kExitWritten);
    // The design is called other, without an extension, so the suffix is added to the full name;
    // for design.csv it takes the place of the extension.
    EXPECT_EQ(Bytes(dir.Path() + "/other.labels.csv"), Bytes(written));
    ASSERT_EQ(Design(dir.Path() + "/plain.csv", {"--items", "7", "--per-set", "3", "--sets", "7"}).status,
              kExitWritten);
    EXPECT_FALSE(std::filesystem::exists(NativePath(FromUtf8(dir.Path() + "/plain.labels.csv"))));
    // The listing may not take the labels file's name.
    const CliRun clash =
        Design(design, {"--items", "7", "--per-set", "3", "--sets", "7", "--labels", labels, "--listing", written});
    // The labels file is an output that the user did not name, so the message has to name it for
    // the clash to be understood.
    EXPECT_EQ(clash.status, kExitUsage);
    EXPECT_NE(clash.err.find("design.labels.csv) must be two different files."), std::string::npos) << clash.err;

    // A label for an item beyond N stops the run before anything is written.
    dir.Write("labels.csv", "1,One\n8,Eight\n");
    // The earlier runs left both files here. They are removed first, so that their absence
    // afterwards proves that the refused run wrote neither.
    std::filesystem::remove(NativePath(FromUtf8(design)));
    std::filesystem::remove(NativePath(FromUtf8(written)));
    const CliRun refused = Design(design, withListing);
    // The options are well formed and the fault lies in the contents of the labels file, where
    // item 8 exceeds the 7 items, so the status is kExitFailed and not kExitUsage.
    EXPECT_EQ(refused.status, kExitFailed);
    EXPECT_NE(refused.err, "");
    EXPECT_FALSE(std::filesystem::exists(NativePath(FromUtf8(design))));
    EXPECT_FALSE(std::filesystem::exists(NativePath(FromUtf8(written))));
}

// A respondent answers best and worst by the logit with utility u_i = i / 2 for item i (Gumbel noise from a
// fixed generator): item 12 is best liked, item 1 least.
std::string SimulatedAnswers(const std::string& designText, int respondents) {
    // Sets are looked up by version number, so the versions in the design text have to run from 1
    // without gaps.
    std::map<int, testing::DesignSets> versions = testing::ReadV2Sets(designText);
    // A fixed start makes the answers depend on the design text and the number of respondents
    // alone. The multiplication wraps at 64 bits, which is well defined for unsigned integers.
    std::uint64_t state = 12345;
    auto uniform = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift keeps the upper 53 bits, as many as a double holds exactly, and the divisor is
        // 2 to the power 53. The added half keeps the result above 0, where the logarithm would be
        // infinite.
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    std::string answers;
    for (int r = 1; r <= respondents; ++r) {
        // Versions are dealt out in turn: with 10 versions, respondents 1, 11 and 21 get version
        // 1, and 400 respondents make 40 for each version.
        const int version = (r - 1) % static_cast<int>(versions.size()) + 1;
        answers += std::to_string(r) + "," + std::to_string(version);
        for (const auto& set : versions[version]) {
            std::vector<double> utility;
            for (const int item : set) {
                // Taking the largest utility plus Gumbel noise gives logit choice probabilities.
                // Items 12 and 10 have utilities 6 and 5, so 12 is picked over 10 with odds of
                // about 2.7 to 1.
                utility.push_back(item / 2.0 - std::log(-std::log(uniform())));
            }
            const auto best = std::max_element(utility.begin(), utility.end()) - utility.begin();
            // The worst: the lowest of the others under fresh noise, as the sequential model has it.
            std::vector<double> other;
            for (std::size_t p = 0; p < set.size(); ++p) {
                // Here the noise has the opposite sign, so the smallest sum follows a logit on the
                // negated utilities. The best item stays in the list with a huge value: it cannot
                // be the minimum, and the index found is still the position in the set.
                other.push_back(static_cast<long>(p) == best ? 1e300 : set[p] / 2.0 + std::log(-std::log(uniform())));
            }
            const auto worst = std::min_element(other.begin(), other.end()) - other.begin();
            // Appended piece by piece: GCC 12 for Windows refuses '"," + a temporary' under -Werror=restrict.
            answers += ',';
            // Answers are positions counted from 1, not item numbers, which is why convert and
            // scores run below without --item-numbers.
            answers += std::to_string(best + 1);
            answers += ',';
            answers += std::to_string(worst + 1);
        }
        answers += "\n";
    }
    return answers;
}

TEST(DesignCli, AStudyOnAGeneratedDesignConvertsAndScoresRankTheItemsAsSimulated) {
    const TempDir dir;
    const std::string design = dir.Path() + "/design.csv";
    // 9 sets of 4 give 36 places for 12 items, an average of 3 showings per respondent and 1200
    // over the 400, enough to tell apart neighbours whose utilities differ by 0.5.
    ASSERT_EQ(Design(design, {"--items", "12", "--per-set", "4", "--sets", "9", "--versions", "10"}).status,
              kExitWritten);
    dir.Write("answers.csv", SimulatedAnswers(Bytes(design), 400));
    const std::string answers = dir.Path() + "/answers.csv";
    // The same design and answers go through convert and then scores, so both commands have to
    // accept what design wrote.
    const CliRun converted =
        RunTool({"convert", "--design", design, "--respondents", answers, "--output", dir.Path() + "/tasks.vek"});
    ASSERT_EQ(converted.status, kExitWritten) << converted.err;
    EXPECT_EQ(converted.out, "Wrote 400 respondents to " + dir.Path() + "/tasks.vek\n");

    const CliRun scores = RunTool({"scores", "--design", design, "--respondents", answers, "--format", "csv"});
    ASSERT_EQ(scores.status, kExitWritten) << scores.err;
    // Column 10 of the CSV is the logit estimate; ranked by it, the items come out 1, 2, ..., 12.
    std::istringstream rows(scores.out);
    std::string row;
    // Drops the header row, which would otherwise end the loop below at once.
    std::getline(rows, row);
    std::vector<std::pair<double, int>> estimates;
    // Item rows start with a digit, so reading stops at an empty line or at the first row that
    // starts otherwise. Splitting at plain commas is enough here, because no labels are passed
    // that could contain one.
    while (std::getline(rows, row) && !row.empty() && std::isdigit(static_cast<unsigned char>(row[0]))) {
        std::vector<std::string> cells;
        std::istringstream fields(row);
        std::string cell;
        while (std::getline(fields, cell, ',')) {
            cells.push_back(cell);
        }
        // The estimate comes first in the pair, so that sorting orders by it. at() throws if a row
        // has too few columns, which fails the test instead of reading past the end.
        estimates.emplace_back(std::stod(cells.at(9)), std::stoi(cells.at(0)));
    }
    // Has to stop the test on a mismatch, since the loop below indexes 12 entries.
    ASSERT_EQ(estimates.size(), 12u);
    std::sort(estimates.begin(), estimates.end());
    for (int i = 0; i < 12; ++i) {
        // The lowest estimate must belong to item 1 and the highest to item 12, the order of the
        // simulated utilities.
        EXPECT_EQ(estimates[static_cast<std::size_t>(i)].second, i + 1);
    }
}

}  // namespace
}  // namespace tallyforge
