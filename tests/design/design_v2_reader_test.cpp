/*
 * Checks ReadDesignV2 on comma-separated files: a header line with Version, Set and the item
 * labels, then one line per set with its version number, set number and items. The reader checks
 * the lines, compares the set counts of the versions and, with the file closed, offers the counts
 * it found through ConfirmDesignParams. The confirmed number of items goes into the versions.
 * Faults give one message and ConversionAborted before the question, a cancel gives
 * ConversionAborted alone. ParseDesignHeader and ParseDesignLine are also called directly, without
 * a file.
 */
#include "design/design_v2_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "files/input_file.h"
#include "support/reader_checks.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {

// Found by argument-dependent lookup from gtest and std::vector.
static bool operator==(const DesignParams& a, const DesignParams& b) {
    // A field added to DesignParams has to be added here too, or the tests would pass while it
    // differs.
    return a.numItems == b.numItems && a.numVersions == b.numVersions && a.numSetsPerVersion == b.numSetsPerVersion &&
           a.numItemsPerSet == b.numItemsPerSet;
}

// gtest uses this when a comparison of confirmations fails; without it the values would be shown
// as raw bytes. The order matches the braces in the tests: items, versions, sets per version,
// items per set.
static void PrintTo(const DesignParams& p, std::ostream* os) {
    *os << "{" << p.numItems << ", " << p.numVersions << ", " << p.numSetsPerVersion << ", " << p.numItemsPerSet << "}";
}

namespace {

using namespace tallyforge::testing;

// Reads the file from its start with the version-2 reader, as the loader hands it over.
Design ReadV2File(UserInteraction& ui, const std::u16string& path) {
    // The temporary from OpenForLines lasts until the call is over, so its destruction cannot free
    // the file before the user is asked; that has to happen inside ReadDesignV2.
    return ReadDesignV2(ui, *OpenForLines(path));
}

using Sets = std::vector<std::vector<std::int32_t>>;

Sets ItemsOf(const DesignVersion& version) {
    Sets sets;
    for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
        std::vector<std::int32_t> items;
        for (std::int32_t k = 0; k < version.GetItemsPerSet(); ++k) {
            items.push_back(version.GetSet(s).ItemAt(k));
        }
        sets.push_back(items);
    }
    return sets;
}

// Two versions of two sets of three items. The largest item number is 6, so the offer is {6, 2, 2,
// 3}.
const char kExample[] =
    "Version,Set,First,Second,Third\n"
    "1,1,1,4,5\n"
    "1,2,2,3,6\n"
    "2,1,6,1,3\n"
    "2,2,5,2,4\n";

TEST(DesignV2Reader, ExampleGivesTwoVersionsAndOffersItsCounts) {
    TempDir dir;
    RecordingUi ui;
    const Design design = ReadV2File(ui, dir.Write("design.csv", kExample));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.confirmations, (std::vector<DesignParams>{{6, 2, 2, 3}}));
    ASSERT_EQ(design.GetVersionCount(), 2);
    const Sets expected[] = {{{1, 4, 5}, {2, 3, 6}}, {{6, 1, 3}, {5, 2, 4}}};
    for (std::int32_t v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        const DesignVersion& version = design.VersionAt(v);
        EXPECT_EQ(version.GetNumber(), v + 1);
        EXPECT_EQ(version.GetNumSets(), 2);
        EXPECT_EQ(version.GetItemsPerSet(), 3);
        EXPECT_EQ(version.GetNumItems(), 6);
        EXPECT_EQ(ItemsOf(version), expected[v]);
    }
}

TEST(DesignV2Reader, ConfirmedNumberOfItemsGoesIntoEveryVersion) {
    TempDir dir;
    RecordingUi ui;
    // The answer 9 differs from the 6 found in the file, so the checks below can tell the
    // confirmed number from the offered one.
    ui.confirmedItems = 9;
    const Design design = ReadV2File(ui, dir.Write("design.csv", kExample));
    EXPECT_EQ(ui.confirmations.size(), 1u);
    ASSERT_EQ(design.GetVersionCount(), 2);
    EXPECT_EQ(design.VersionAt(0).GetNumItems(), 9);
    EXPECT_EQ(design.VersionAt(1).GetNumItems(), 9);
}

TEST(DesignV2Reader, CancelEndsWithoutAMessage) {
    TempDir dir;
    const std::u16string path = dir.Write("design.csv", kExample);
    RecordingUi ui;
    ui.confirm = false;
    const int openBefore = CountOpenDescriptors();
    EXPECT_THROW(ReadV2File(ui, path), ConversionAborted);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.confirmations.size(), 1u);
    // Leaving through the exception must not keep the design file open.
    EXPECT_EQ(CountOpenDescriptors(), openBefore);
}

// Records whether the design file is still held while the user is asked.
class ProbingUi : public RecordingUi {
public:
    explicit ProbingUi(std::u16string file) : path(std::move(file)) {}
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override {
        // The probe runs inside the question, while ReadDesignV2 is waiting for the answer.
        // Getting the lock is taken as proof that the reader has let go of the file; the temporary
        // HeldLock ends with this statement.
        fileFreeWhileAsked = HeldLock(path).Locked();
        return RecordingUi::ConfirmDesignParams(found);
    }
    std::u16string path;
    // Starts as false, so the test also fails if the question is not asked at all.
    bool fileFreeWhileAsked = false;
};

TEST(DesignV2Reader, FileIsClosedBeforeTheUserIsAsked) {
    TempDir dir;
    ProbingUi ui(dir.Write("design.csv", kExample));
    ReadV2File(ui, ui.path);
    EXPECT_TRUE(ui.fileFreeWhileAsked);
}

TEST(DesignV2Reader, AcceptedLinesAndTheNumbersOffered) {
    struct Case {
        const char* name;
        std::string file;
        Sets firstVersion;
        DesignParams offered;
    };
    // The first offered number is the largest item, but not below 0: {12, -3} offers 12 and {0,
    // -4} offers 0. Empty fields between commas are skipped, so ",,1 ,, 1,, 3 , 4,," is read as 1,
    // 1, 3, 4. A number ends at the first character that does not fit, which makes "12abc" 12, and
    // it keeps its low 32 bits: 4294967301 is 2^32 + 5 and becomes 5.
    const Case cases[] = {
        {"header case and blanks do not matter", "  vErSiOn , SET ,A,b\n1,1,3,4\n", {{3, 4}}, {4, 1, 1, 2}},
        {"runs of commas in the header", ",Version,,Set,,A,,,B,\n1,1,3,4\n", {{3, 4}}, {4, 1, 1, 2}},
        {"runs of commas and blanks in data", "Version,Set,A,B\n,,1 ,, 1,, 3 , 4,,\n", {{3, 4}}, {4, 1, 1, 2}},
        {"CR LF line ends", "Version,Set,A,B\r\n1,1,3,4\r\n1,2,5,6\r\n", {{3, 4}, {5, 6}}, {6, 1, 2, 2}},
        {"signs and trailing letters", "Version,Set,A,B\n+1,1x,12abc,-3\n", {{12, -3}}, {12, 1, 1, 2}},
        {"all items zero or negative offer 0", "Version,Set,A,B\n1,1,0,-4\n", {{0, -4}}, {0, 1, 1, 2}},
        {"repeated item accepted", "Version,Set,A,B\n1,1,7,7\n", {{7, 7}}, {7, 1, 1, 2}},
        {"numbers wrap at 32 bits", "Version,Set,A\n4294967297,1,4294967301\n", {{5}}, {5, 1, 1, 1}},
        {"no line end after the last line", "Version,Set,A\n1,1,2", {{2}}, {2, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        Design design;
        EXPECT_NO_THROW(design = ReadV2File(ui, dir.Write("design.csv", c.file)));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(ui.confirmations, std::vector<DesignParams>{c.offered});
        // Ends the test before VersionAt(0), which throws InvalidArgumentError on an empty design.
        ASSERT_GE(design.GetVersionCount(), 1);
        EXPECT_EQ(ItemsOf(design.VersionAt(0)), c.firstVersion);
    }
}

TEST(DesignV2Reader, EachFaultGivesOneMessageAndNoDesign) {
    struct Case {
        const char* name;
        std::string file;
        std::u16string message;
    };
    const Case cases[] = {
        {"empty file", "", u"The header line could not be read in the design file."},
        {"file beginning with NUL", std::string("\0Version,Set,A\n", 15),
         u"The header line could not be read in the design file."},
        {"header of two fields", "Version,Set\n1,1\n",
         u"The header line of the design file is not correct.  Not enough fields are present."},
        {"header of empty fields between commas", "Version,Set,,,\n1,1,1\n",
         u"The header line of the design file is not correct.  Not enough fields are present."},
        {"blank header", "\n1,1,1\n",
         u"The header line of the design file is not correct.  Not enough fields are present."},
        {"second field Sets", "Version,Sets,A\n1,1,1\n",
         u"The header line of the design file is not correct.  The first two fields should be 'Version' and "
         u"'Set'."},
        {"first field wrong", "Design,Set,A\n1,1,1\n",
         u"The header line of the design file is not correct.  The first two fields should be 'Version' and "
         u"'Set'."},
        {"byte-order mark", "\xEF\xBB\xBFVersion,Set,A\n1,1,1\n",
         u"The header line of the design file is not correct.  The first two fields should be 'Version' and "
         u"'Set'."},
        {"blank label", "Version,Set,First, ,Third\n1,1,1,2,3\n",
         u"The header line has an empty label for item number 2."},
        {"header alone", "Version,Set,A,B\n", u"An invalid argument was encountered."},
        {"missing item between commas", "Version,Set,A,B,C\n1,1,1,,2\n",
         u"Line number 2 ('1,1,1,,2') does not have the expected number of fields (5)."},
        {"too many fields", "Version,Set,A\n1,1,1\n1,2,2,3\n",
         u"Line number 3 ('1,2,2,3') does not have the expected number of fields (3)."},
        {"blank line inside", "Version,Set,A\n1,1,1\n\n1,2,2\n",
         u"Line number 3 ('') does not have the expected number of fields (3)."},
        {"blank last line", "Version,Set,A\n1,1,1\n1,2,2\n\n",
         u"Line number 4 ('') does not have the expected number of fields (3)."},
        {"blanks quoted as read", "Version,Set,A\n 1 , 1 \t\n",
         u"Line number 2 (' 1 , 1 \t') does not have the expected number of fields (3)."},
        {"design number", "Version,Set,A\n One,1,1\n",
         u"The design number could not be read on line number 2 (' One,1,1')."},
        {"set number", "Version,Set,A\n1,1,1\n1,Two,2\n",
         u"The set number could not be read on line number 3 ('1,Two,2')."},
        {"lone sign as set number", "Version,Set,A\n1,-,2\n",
         u"The set number could not be read on line number 2 ('1,-,2')."},
        {"item column named", "Version,Set,A,B,C\n1,1,1,2,X3\n",
         u"Item number 3 could not be read on line number 2 ('1,1,1,2,X3')."},
        {"percent signs quoted as they are", "Version,Set,A\n1,1,%d%s\n",
         u"Item number 1 could not be read on line number 2 ('1,1,%d%s')."},
        {"first design not 1", "Version,Set,A\n2,1,1\n",
         u"The first design is not '1'.  Designs must be in sequential order beginning at '1'."},
        {"first set not 1", "Version,Set,A\n1,2,1\n",
         u"In design 1, the first set is not '1'.  Sets must be in sequential order beginning at '1'."},
        {"next design starts at set 2", "Version,Set,A\n1,1,1\n2,2,1\n",
         u"In design 2, the first set is not '1'.  Sets must be in sequential order beginning at '1'."},
        {"set repeated", "Version,Set,A\n1,1,1\n1,2,2\n1,2,3\n",
         u"In design 1, the sets are not sequential.  The reader encountered set 2 following set 2."},
        {"set skipped", "Version,Set,A\n1,1,1\n1,3,2\n",
         u"In design 1, the sets are not sequential.  The reader encountered set 3 following set 1."},
        {"designs 1, 2, 1", "Version,Set,A\n1,1,1\n2,1,1\n1,1,1\n",
         u"The designs are not sequential.  The reader encountered design 1 following design 2."},
        {"design skipped", "Version,Set,A\n1,1,1\n3,1,1\n",
         u"The designs are not sequential.  The reader encountered design 3 following design 1."},
        {"fewer sets in design 2", "Version,Set,A\n1,1,1\n1,2,2\n1,3,3\n2,1,1\n2,2,2\n",
         u"Design 2 has a different number of sets (2) than expected (3).  Your designs may be incomplete or "
         u"mismatched."},
        {"more sets in design 3", "Version,Set,A\n1,1,1\n2,1,1\n3,1,1\n3,2,2\n",
         u"Design 3 has a different number of sets (2) than expected (1).  Your designs may be incomplete or "
         u"mismatched."},
        {"a field fault further down comes first", "Version,Set,A\n1,1,1\n1,2,2\n2,1,1\n3,1,1\n3,2,2\n3,x,3\n",
         u"The set number could not be read on line number 7 ('3,x,3')."},
        {"an order fault further down comes first", "Version,Set,A\n1,1,1\n1,2,2\n2,1,1\n3,1,1\n3,2,2\n5,1,3\n",
         u"The designs are not sequential.  The reader encountered design 5 following design 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::u16string path = dir.Write("design.csv", c.file);
        // The helper returns its RecordingUi, so the test can also see that a faulty file was
        // turned down before the user was asked to confirm anything.
        const RecordingUi ui = ExpectOneMessageAndAbort([&](RecordingUi& fake) { ReadV2File(fake, path); }, c.message);
        EXPECT_TRUE(ui.confirmations.empty());
    }
}

TEST(DesignV2Reader, PeerDesignFile) {
    RecordingUi ui;
    const Design design = ReadV2File(ui, DataFile("peer/bwstools-vdata/design.csv"));
    EXPECT_TRUE(ui.messages.empty());
    // The largest item number and the number of sets are both 13; the file holds one version with
    // four items in each set.
    EXPECT_EQ(ui.confirmations, (std::vector<DesignParams>{{13, 1, 13, 4}}));
    ASSERT_EQ(design.GetVersionCount(), 1);
    EXPECT_EQ(design.VersionAt(0).GetSet(0).ItemAt(1), 12);
    EXPECT_EQ(design.VersionAt(0).GetSet(12).ItemAt(3), 5);
}

TEST(DesignLineParsers, HeaderGivesTheNumberOfItemColumns) {
    RecordingUi ui;
    // The result is the number of fields after the first two. The trailing comma in the second
    // header adds no column, and blanks around the names are ignored.
    EXPECT_EQ(ParseDesignHeader(ui, u"Version,Set,First,Second,Third"), 3);
    EXPECT_EQ(ParseDesignHeader(ui, u" VERSION , set , a ,"), 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(DesignLineParsers, DataLineGivesItsNumbers) {
    RecordingUi ui;
    DesignLine parsed;
    // 4 is the line number for messages and 3 the number of item columns, so the line needs five
    // fields: design 2, set 3 and three items. The -1 is accepted, as a negative item is no fault
    // here.
    ParseDesignLine(ui, 4, u"2, 3 ,10,-1,7", 3, parsed);
    EXPECT_EQ(parsed.designNumber, 2);
    EXPECT_EQ(parsed.setNumber, 3);
    EXPECT_EQ(parsed.items, (std::vector<std::int32_t>{10, -1, 7}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(DesignLineParsers, DataLineFaultNamesTheLineItWasGiven) {
    RecordingUi ui;
    DesignLine parsed;
    // The line number comes from the caller, since the parser is given one line and not the file.
    // Items are counted from the third field, so "a" is item 1.
    EXPECT_THROW(ParseDesignLine(ui, 12, u"1,1,a", 1, parsed), ConversionAborted);
    EXPECT_EQ(ui.messages,
              std::vector<std::u16string>{u"Item number 1 could not be read on line number 12 ('1,1,a')."});
}

}  // namespace
}  // namespace tallyforge
