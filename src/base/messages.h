#pragma once

// Every text that the core shows to the user, in one place. Users, their scripts and the tests rely on
// these texts exactly, two spaces after a full stop included. %d stands for a decimal integer and %s for a
// text, both filled by FormatText in the order they appear.

#include <array>
#include <string_view>

namespace tallyforge::messages {

// Errors of the model and of storage.
inline constexpr std::u16string_view kInvalidArgument = u"An invalid argument was encountered.";
inline constexpr std::u16string_view kOutOfMemory = u"Out of memory.";

// Input files; %s is the file's name.
inline constexpr std::u16string_view kFileNoError = u"No error occurred.";
inline constexpr std::u16string_view kFileGeneralFailure = u"An unknown error occurred while accessing %s.";
inline constexpr std::u16string_view kFileNotFound = u"%s was not found.";
inline constexpr std::u16string_view kFileInvalidPath = u"%s contains an invalid path.";
inline constexpr std::u16string_view kFileTooManyOpenFiles =
    u"%s could not be opened because there are too many open files.";
inline constexpr std::u16string_view kFileAccessDenied = u"Access to %s was denied.";
inline constexpr std::u16string_view kFileInvalidFile = u"An invalid file handle was associated with %s.";
inline constexpr std::u16string_view kFileCurrentDirectory =
    u"%s could not be removed because it is the current directory.";
inline constexpr std::u16string_view kFileDirectoryFull = u"%s could not be created because the directory is full.";
inline constexpr std::u16string_view kFileSeekFailed = u"Seek failed on %s";
inline constexpr std::u16string_view kFileHardwareError = u"A hardware I/O error was reported while accessing %s.";
inline constexpr std::u16string_view kFileSharingViolation = u"A sharing violation occurred while accessing %s.";
inline constexpr std::u16string_view kFileLockingViolation = u"A locking violation occurred while accessing %s.";
inline constexpr std::u16string_view kFileDiskFull = u"Disk full while accessing %s.";
inline constexpr std::u16string_view kFilePastTheEnd = u"An attempt was made to access %s past its end.";
// The name shown for a file whose name is empty.
inline constexpr std::u16string_view kUnnamedFile = u"an unnamed file";

// Design files.
inline constexpr std::u16string_view kDesignFileMissing = u"The design file does not exist.";
inline constexpr std::u16string_view kUnknownDesignError =
    u"An unknown error occurred.  Please check the format of the design file.";
inline constexpr std::u16string_view kV1HeaderUnreadable =
    u"There was an error reading the design file.  If it is a version 2 design file, the header may be missing.";
inline constexpr std::u16string_view kV1ItemUnreadable = u"There was an error reading the design file.";
inline constexpr std::u16string_view kV2HeaderUnreadable = u"The header line could not be read in the design file.";
inline constexpr std::u16string_view kV2HeaderTooFewFields =
    u"The header line of the design file is not correct.  Not enough fields are present.";
inline constexpr std::u16string_view kV2HeaderWrongFirstFields =
    u"The header line of the design file is not correct.  The first two fields should be 'Version' and 'Set'.";
inline constexpr std::u16string_view kV2HeaderEmptyLabel = u"The header line has an empty label for item number %d.";
inline constexpr std::u16string_view kV2LineFieldCount =
    u"Line number %d ('%s') does not have the expected number of fields (%d).";
inline constexpr std::u16string_view kV2DesignNumberUnreadable =
    u"The design number could not be read on line number %d ('%s').";
inline constexpr std::u16string_view kV2SetNumberUnreadable =
    u"The set number could not be read on line number %d ('%s').";
inline constexpr std::u16string_view kV2ItemUnreadable = u"Item number %d could not be read on line number %d ('%s').";
inline constexpr std::u16string_view kV2FirstSetNotOne =
    u"In design %d, the first set is not '1'.  Sets must be in sequential order beginning at '1'.";
inline constexpr std::u16string_view kV2FirstDesignNotOne =
    u"The first design is not '1'.  Designs must be in sequential order beginning at '1'.";
inline constexpr std::u16string_view kV2SetsNotSequential =
    u"In design %d, the sets are not sequential.  The reader encountered set %d following set %d.";
inline constexpr std::u16string_view kV2DesignsNotSequential =
    u"The designs are not sequential.  The reader encountered design %d following design %d.";
inline constexpr std::u16string_view kV2SetCountDiffers =
    u"Design %d has a different number of sets (%d) than expected (%d).  Your designs may be incomplete or "
    u"mismatched.";

// The respondent file.
inline constexpr std::u16string_view kRespondentFileMissing = u"The respondent data file does not exist.";
inline constexpr std::u16string_view kRespondentNonnumericField =
    u"A nonnumeric field (%s) was found in the respondent file.";
inline constexpr std::u16string_view kRespondentDataAfterEnd =
    u"Line %d of the respondent file has fewer than three fields, but more respondent data follows it.";
inline constexpr std::u16string_view kRespondentDataAfterEndMark =
    u"Line %d of the respondent file holds an end-of-file character (0x1A), but more respondent data follows it.";
inline constexpr std::u16string_view kRespondentDataAfterNul =
    u"Line %d of the respondent file holds a NUL character (0x00), but more respondent data follows it.";
inline constexpr std::u16string_view kRespondentShortLastLine =
    u"Line %d of the respondent file, the last that holds data, has fewer than three fields: the respondent on it "
    u"looks cut short.";
inline constexpr std::u16string_view kRespondentFileUtf16 =
    u"The respondent file is stored as UTF-16 text.  Save it as ANSI or UTF-8 text and try again.";
inline constexpr std::u16string_view kRespondentFileWithoutRespondents =
    u"The respondent file holds no respondent.  Each respondent line needs a respondent number, a version "
    u"number and the answers.";

// The item labels file: the file's name, a line number, then what is wrong; a quote that is not closed is told
// by kValuesUnclosedQuote, as in the other small files of the analyses.
// An item named in a message: its number, and its label after it where it has one.
inline constexpr std::u16string_view kItemWithLabel = u"%d (\"%s\")";
inline constexpr std::u16string_view kLabelsNoSuchItem =
    u"%s, line %d: the study has no item %s; its items are numbered 1 to %d.";
inline constexpr std::u16string_view kLabelsNotAnItem = u"%s, line %d: \"%s\" is not an item number.";
inline constexpr std::u16string_view kLabelsItemAgain =
    u"%s, line %d: item %d is given a second time; line %d gives it first.";
inline constexpr std::u16string_view kLabelsNoLabel = u"%s, line %d: item %d has no label.";
inline constexpr std::u16string_view kLabelsEmptyLine =
    u"%s, line %d: the line is empty, but in a file of one label per line each line labels the item of its "
    u"number.  Give item %d a label, or write the file as item,label rows.";
inline constexpr std::u16string_view kLabelsExtraFields =
    u"%s, line %d: the line has more than two fields; a label that holds a comma goes in double quotes.";

// The conversion and the task file.
inline constexpr std::u16string_view kWrongAnswerCount =
    u"Respondent %d does not have the correct number of answers [Expected %d, Found %d].";
inline constexpr std::u16string_view kOutputIsAnInput =
    u"The .vek file must not be the design file or the respondent file.";
inline constexpr std::u16string_view kOutputNotCreated = u"Could not create the .vek file.";
inline constexpr std::u16string_view kOutputWriteFailed = u"An error occurred while writing the .vek file.";
inline constexpr std::u16string_view kWrittenAskClose =
    u"The .vek file was written successfully.  Would you like to close?";

// Files written by the other commands: the scores report and the long export.
inline constexpr std::u16string_view kResultIsAnInput =
    u"The output file must not be the design file or the respondent file.";
// %s is the file: one of labels, segments or weights.
inline constexpr std::u16string_view kOutputIsReadToo = u"The output file must not be %s, which is read as well.";
inline constexpr std::u16string_view kResultNotCreated = u"Could not create the output file.";
inline constexpr std::u16string_view kResultWriteFailed = u"An error occurred while writing the output file.";
inline constexpr std::u16string_view kTasksLeftOut = u"Left out %d tasks without a chosen alternative.";

// A file refused before it is written because it cannot fit on its disk; %s are sizes as below.
inline constexpr std::u16string_view kOutputTooLarge =
    u"The .vek file would take %s, but its disk has only %s free.  Nothing was written.";
inline constexpr std::u16string_view kResultTooLarge =
    u"The output file would take %s, but its disk has only %s free.  Nothing was written.";
// Sizes: a number of bytes below 1000; above, the number with one decimal and one of these units of powers
// of 1000, from kB up.
inline constexpr std::u16string_view kSizeInBytes = u"%d bytes";
inline constexpr std::array<std::u16string_view, 6> kSizeUnits = {u"kB", u"MB", u"GB", u"TB", u"PB", u"EB"};

// The scores: items without an estimate, answers left out of the counts and a model that could not be fitted.
// An item's reason is "Item %d has no finite estimate: " and one of the phrases below; %s is empty when the
// phrase holds for every task that showed the item, and otherwise says which tasks it holds for.
inline constexpr std::u16string_view kItemNoFiniteEstimate = u"Item %d has no finite estimate: %s%s.";
inline constexpr std::u16string_view kOnceSetAside = u"once %s had been set aside, ";
inline constexpr std::u16string_view kItemNeverBest = u"it was never picked best%s";
inline constexpr std::u16string_view kItemAlwaysWorst = u"it was picked worst every time it was shown%s";
inline constexpr std::u16string_view kItemNeverBestAlwaysWorst =
    u"it was never picked best and was picked worst every time it was shown%s";
inline constexpr std::u16string_view kItemAlwaysBest = u"it was picked best every time it was shown%s";
inline constexpr std::u16string_view kItemNeverWorst = u"it was never picked worst%s";
inline constexpr std::u16string_view kItemAlwaysBestNeverWorst =
    u"it was picked best every time it was shown and never picked worst%s";
inline constexpr std::u16string_view kInTasksLeft = u" in the tasks left";
inline constexpr std::u16string_view kInTasksBesideAnother = u" in the tasks that showed it beside another item";
inline constexpr std::u16string_view kItemNeverShown =
    u"Item %d has no estimate: it was never shown in a set that was answered.";
inline constexpr std::u16string_view kItemsNeverShownNoRows =
    u"Items %d to %d have no row: none of them was shown in a set that was answered.";
inline constexpr std::u16string_view kItemNeverCompared =
    u"Item %d has no estimate: it was never shown beside another item in a task with a choice.";
inline constexpr std::u16string_view kItemLeftAlone =
    u"Item %d has no estimate: once %s had been set aside, it was never shown beside another item in the tasks "
    u"left.";
inline constexpr std::u16string_view kOneBestAnswer = u"%d best answer";
inline constexpr std::u16string_view kBestAnswers = u"%d best answers";
inline constexpr std::u16string_view kOneWorstAnswer = u"%d worst answer";
inline constexpr std::u16string_view kWorstAnswers = u"%d worst answers";
inline constexpr std::u16string_view kAnswersLeftOut =
    u"Left out of the counts: %s that pick an item numbered outside 1 to %d, which the model codes like its "
    u"version's last item.";
inline constexpr std::u16string_view kModelNothingToEstimate =
    u"The model was not fitted: no item is left with an estimate.";
inline constexpr std::u16string_view kModelTooManyItems =
    u"The model was not fitted: it has more than %d estimates.  The counts are complete.";
inline constexpr std::u16string_view kModelSingular =
    u"The model was not fitted: the answers do not determine every estimate, as when a group of items is never "
    u"shown beside the others.";
inline constexpr std::u16string_view kModelNoSettle =
    u"The model did not converge: the answers separate some items from the rest, so their estimates run off to "
    u"infinity together.  No estimates are shown.";
inline constexpr std::u16string_view kModelIterationLimit =
    u"The model did not converge within 100 iterations.  No estimates are shown.";

// Individual utilities by hierarchical Bayes.
inline constexpr std::u16string_view kHbTooFewItems =
    u"Individual utilities need at least two items: the design has fewer.";
inline constexpr std::u16string_view kHbTooManyItems =
    u"The design has %d items; individual utilities are estimated for at most %d.";
inline constexpr std::u16string_view kHbRespondentsWithoutChoice =
    u"%d respondents have no answer with a choice: they are kept, with the population's utilities.";
inline constexpr std::u16string_view kHbOneRespondentWithoutChoice =
    u"1 respondent has no answer with a choice: it is kept, with the population's utilities.";
inline constexpr std::u16string_view kHbConvergenceDoubtful =
    u"Convergence is doubtful: the population mean's split R-hat reaches %s (above %s).  Run more burn-in "
    u"iterations.";

// The study check: the details of its errors, its warnings and its hints about the reading options. An item is
// named by kItemWithLabel where "item %s" stands.
inline constexpr std::u16string_view kCheckNoSuchVersion = u"The design has no version %d.";
inline constexpr std::u16string_view kCheckVersionWithoutItems = u"Version %d of the design has fewer than one item.";
inline constexpr std::u16string_view kCheckAllMissing = u"Every answer of respondent %d is missing (0).";
// %s is the answer: one of the three texts below.
inline constexpr std::u16string_view kCheckAnswerNotInSet =
    u"%s names item %s, which set %d of version %d does not show; it is coded as missing.";
inline constexpr std::u16string_view kCheckPositionOutOfRange =
    u"%s is %d, but set %d shows %d alternatives; it is written as it is.";
inline constexpr std::u16string_view kCheckTheAnswer = u"The answer";
inline constexpr std::u16string_view kCheckTheBestAnswer = u"The best answer";
inline constexpr std::u16string_view kCheckTheWorstAnswer = u"The worst answer";
inline constexpr std::u16string_view kCheckBestEqualsWorst =
    u"Alternative %d (item %s) of set %d is picked both best and worst.";
inline constexpr std::u16string_view kCheckDuplicateRespondent = u"Respondent %d was already given on line %d.";
inline constexpr std::u16string_view kCheckItemRepeatedInSet = u"Set %d of version %d shows item %s more than once.";
inline constexpr std::u16string_view kCheckItemNeverShown = u"Item %s is not shown in any set of any version.";
inline constexpr std::u16string_view kCheckVersionUnused = u"No respondent answered version %d.";
inline constexpr std::u16string_view kCheckItemOutOfRange =
    u"Set %d of version %d shows item %s, outside 1 to %d: the task file codes it as item %s, the reference (an "
    u"alternative line of zeros).";
inline constexpr std::u16string_view kCheckItemNumberGap =
    u"Set %d of version %d shows item %s, but no set shows an item from %d to %d: the item lies far above the "
    u"others.";
inline constexpr std::u16string_view kCheckNumberBeyond32Bits =
    u"Field %d of line %d is beyond the 32-bit range (above 2147483647): it is read as %d.";
inline constexpr std::u16string_view kCheckUnendedLastLine =
    u"Line %d, the last line of the respondent file, has no line end: its last number may have been cut short.";
// %s is the version's place in the design, a number with its ordinal ending: "2nd".
inline constexpr std::u16string_view kCheckVersionNumberAgain =
    u"The %s version of the design is numbered %d again; respondents of version %d are coded with the first one.";
inline constexpr std::u16string_view kOrdinalFirst = u"st";
inline constexpr std::u16string_view kOrdinalSecond = u"nd";
inline constexpr std::u16string_view kOrdinalThird = u"rd";
inline constexpr std::u16string_view kOrdinalOther = u"th";
inline constexpr std::u16string_view kCheckHintItemNumbers =
    u"%d of %d answers are not a position within their set, but %d of them name an item that the set shows: the "
    u"answers look like item numbers.";
inline constexpr std::u16string_view kCheckHintPositions =
    u"%d of %d answers name an item that their set does not show, but %d of them are a position within the set: "
    u"the answers look like positions.";
inline constexpr std::u16string_view kCheckHintBestAndWorst =
    u"%d of %d respondents give two answers per set: the study looks like best and worst answers.";
inline constexpr std::u16string_view kCheckHintBestOnly =
    u"%d of %d respondents give one answer per set: the study looks like best answers only.";
// The first %s names the delimiter in words (one of the three texts below), the others by its option's value.
inline constexpr std::u16string_view kCheckHintDelimiter =
    u"%d of %d lines that could not be read are respondent data separated by %s: the file looks %s-separated.";
// What to do about each of the hints above, after two spaces: in the command line's words, and in the desktop
// dialog's, whose control names they quote. %s is the delimiter's option value, or its entry in the dialog's list.
inline constexpr std::u16string_view kCheckRemedyItemNumbers = u"Read them as item numbers (--item-numbers).";
inline constexpr std::u16string_view kCheckRemedyPositions = u"Read them as positions (leave out --item-numbers).";
inline constexpr std::u16string_view kCheckRemedyBestAndWorst = u"Leave out --best-only.";
inline constexpr std::u16string_view kCheckRemedyBestOnly = u"Use --best-only.";
inline constexpr std::u16string_view kCheckRemedyDelimiter = u"Use --delimiter %s.";
// The desktop dialog's delimiter list, in the order of Delimiter.
inline constexpr std::u16string_view kDelimiterEntries[] = {u"Commas (,)", u"Semicolons (;)",
                                                            u"Whitespace (tab, space)"};
inline constexpr std::u16string_view kDialogRemedyItemNumbers = u"Choose \"Answers are item indices\".";
inline constexpr std::u16string_view kDialogRemedyPositions = u"Choose \"Answers are alternatives\".";
inline constexpr std::u16string_view kDialogRemedyBestAndWorst = u"Choose \"Best and Worst answers\".";
inline constexpr std::u16string_view kDialogRemedyBestOnly = u"Choose \"Best answers only\".";
inline constexpr std::u16string_view kDialogRemedyDelimiter = u"Choose \"%s\" under \"Fields are delimited using\".";
inline constexpr std::u16string_view kCheckHintRespondentCrLineEnds =
    u"Line %d of the respondent file holds a carriage return (CR) inside it: lines that end with a CR alone are "
    u"not read as lines, so the file reads as fewer, longer lines.  Save it with Windows (CR LF) or Unix (LF) line "
    u"ends.";
inline constexpr std::u16string_view kCheckHintByteOrderMark =
    u"The respondent file begins with a UTF-8 byte-order mark, as spreadsheets write when they save \"CSV UTF-8\": "
    u"the first field of the file does not read as a number.  Save the sheet as \"CSV (Comma delimited)\", or "
    u"save the file as text without a byte-order mark.";
inline constexpr std::u16string_view kCheckHintHeaderRow =
    u"Line 1 of the respondent file looks like column names, where the lines below it begin with a number: a "
    u"respondent file holds respondents only.  Delete the first row of the sheet before saving it, or the first "
    u"line of the file.";
// Added after the conversion's message when the design cannot be read and the file shows why.
inline constexpr std::u16string_view kCheckHintDesignCrLineEnds =
    u"Hint: the design file's lines end with a carriage return (CR) alone, which is not read as a line end.  Save "
    u"it with Windows (CR LF) or Unix (LF) line ends.";
inline constexpr std::u16string_view kCheckHintDesignWithoutSets =
    u"Hint: the design file holds its header line but no set; a version 2 design needs a line per set after the "
    u"header.";
inline constexpr std::u16string_view kCommasInWords = u"commas";
inline constexpr std::u16string_view kSemicolonsInWords = u"semicolons";
inline constexpr std::u16string_view kWhitespaceInWords = u"spaces or tabs";

// Files of a value per respondent (segments, weights): the file's name, a line number, then what is wrong.
// kValuesUnclosedQuote serves the labels file too.
inline constexpr std::u16string_view kValuesNotARespondent = u"%s, line %d: \"%s\" is not a respondent number.";
inline constexpr std::u16string_view kValuesNoValue = u"%s, line %d: respondent %d has no %s.";
inline constexpr std::u16string_view kValuesTwice =
    u"%s, line %d: respondent %d is given a second time; line %d gives it first.";
inline constexpr std::u16string_view kValuesUnclosedQuote = u"%s, line %d: a quote is not closed.";
inline constexpr std::u16string_view kWeightNotPositive =
    u"%s, line %d: the weight of respondent %d, \"%s\", is not a positive number.";
inline constexpr std::u16string_view kValuesMissingOne = u"%s gives no %s for respondent %d.";
// The last %s lists the respondents' numbers.
inline constexpr std::u16string_view kValuesMissingMany = u"%s gives no %s for %d respondents: %s.";
inline constexpr std::u16string_view kSegmentInWords = u"segment";
inline constexpr std::u16string_view kWeightInWords = u"weight";

// Making a design.
inline constexpr std::u16string_view kDesignItemsRange = u"The number of items must be from 2 to %d.";
inline constexpr std::u16string_view kDesignPerSetRange =
    u"The number of items per set must be from 2 to the number of items (%d).";
inline constexpr std::u16string_view kDesignSetsRange = u"The number of sets must be from 1 to %d.";
inline constexpr std::u16string_view kDesignVersionsRange = u"The number of versions must be from 1 to %d.";
inline constexpr std::u16string_view kDesignTooLarge =
    u"The design would show %d items in all (versions times sets times items per set); with %d items at most %d "
    u"are made.";
inline constexpr std::u16string_view kDesignListingIsOutput =
    u"The listing and the design file must be two different files.";
inline constexpr std::u16string_view kDesignListingIsLabels =
    u"The listing and the labels file beside the design (%s) must be two different files.";
inline constexpr std::u16string_view kDesignFewShowings =
    u"With %d sets of %d, each of the %d items is shown fewer than three times per respondent.  %d sets would "
    u"do.";
inline constexpr std::u16string_view kDesignNotConnectable =
    u"With %d sets of %d, a version cannot link all %d items through shared sets, so a respondent's answers "
    u"cannot be estimated on their own.  At least %d sets would do.";
inline constexpr std::u16string_view kDesignNotConnected =
    u"%d of the %d versions could not be linked through shared sets.";
// %d is how often each pair of items is shown together in a version.
inline constexpr std::u16string_view kDesignBibdWritten =
    u"Every version is a balanced incomplete block design: every pair of items is shown together in %d of its "
    u"sets.";
inline constexpr std::u16string_view kDesignBibdNoneExists =
    u"No balanced incomplete block design of this size exists: %s  The design is as balanced as the search "
    u"found.";
inline constexpr std::u16string_view kDesignBibdNoneKnown =
    u"A balanced incomplete block design of this size may exist, but none of the constructions here gives one.  "
    u"The design is as balanced as the search found.";
inline constexpr std::u16string_view kBibdItemsUneven =
    u"the items cannot be shown equally often (%d sets of %d is not a multiple of %d items).";
inline constexpr std::u16string_view kBibdPairsUneven =
    u"the pairs cannot be shown equally often (each item is shown %d times, which is not a multiple of %d).";
inline constexpr std::u16string_view kBibdTooFewSets = u"it would need at least as many sets as items (%d).";
inline constexpr std::u16string_view kBibdAllItems = u"every set would show all the items.";
inline constexpr std::u16string_view kBibdNotSquare =
    u"with an even number of items and as many sets, %d must be a square.";
inline constexpr std::u16string_view kBibdNoWholeSolution =
    u"with an odd number of items and as many sets, x^2 = %d y^2 %s %d z^2 would need a solution in whole numbers "
    u"other than 0, 0, 0, and it has none.";

// The desktop programs' commands beside Build: their menu entries, the check's window, the Save dialog's file
// types and the About box.
inline constexpr std::u16string_view kMenuNewDesign = u"New Design\u2026";
inline constexpr std::u16string_view kMenuCheckStudy = u"Check Study\u2026";
inline constexpr std::u16string_view kMenuScoresReport = u"Scores Report\u2026";
inline constexpr std::u16string_view kMenuIndividualScores = u"Individual Scores (HB)\u2026";
inline constexpr std::u16string_view kMenuExportLongData = u"Export Long Data\u2026";
inline constexpr std::u16string_view kMenuAnalysisOptions = u"Analysis Options\u2026";
inline constexpr std::u16string_view kMenuAbout = u"About Tallyforge\u2026";
inline constexpr std::u16string_view kCheckWindowTitle = u"Check Study";
inline constexpr std::u16string_view kCheckSeverityError = u"Error";
inline constexpr std::u16string_view kCheckSeverityWarning = u"Warning";
inline constexpr std::u16string_view kCheckSeverityHint = u"Hint";
inline constexpr std::array<std::u16string_view, 6> kCheckColumns = {u"Severity", u"Line", u"Respondent",
                                                                     u"Set",      u"Kind", u"Message"};
inline constexpr std::u16string_view kCheckCopyButton = u"Copy";
inline constexpr std::u16string_view kCheckSaveButton = u"Save\u2026";
inline constexpr std::u16string_view kCheckCloseButton = u"Close";
inline constexpr std::u16string_view kSaveTypeHtml = u"HTML pages (*.html)";
inline constexpr std::u16string_view kSaveTypeCsv = u"CSV files (*.csv)";
inline constexpr std::u16string_view kSaveTypeText = u"Text files (*.txt)";
inline constexpr std::u16string_view kLongDataWritten = u"The long data file was written successfully.";
// The Analysis Options dialog.
inline constexpr std::u16string_view kAnalysisOptionsTitle = u"Analysis Options";
inline constexpr std::u16string_view kAnalysisOptionsNote =
    u"Check Study, the reports and the export read these files with the study: the labels name the items, the "
    u"segments and weights divide and weigh the respondents.  Leave a box empty for none.";
// The New Design dialog: its note under the boxes says what the numbers give, or what is wrong with them.
inline constexpr std::u16string_view kNewDesignTitle = u"New Design";
inline constexpr std::u16string_view kNewDesignEnterNumbers = u"Enter a whole number in every box.";
inline constexpr std::u16string_view kNewDesignShowsEach = u"Each version shows every item %d times.";
inline constexpr std::u16string_view kNewDesignShowsEither = u"Each version shows every item %d or %d times.";
inline constexpr std::u16string_view kNewDesignShowsSome = u"Each version shows %d of the %d items once.";
// %s is the design file; the design's report follows.
inline constexpr std::u16string_view kNewDesignWritten =
    u"The design was written to %s, and the dialog now uses it as its design file.";
// %s is the version.
inline constexpr std::u16string_view kAboutText =
    u"Tallyforge %s\n\nBest\u2013worst scaling (MaxDiff) surveys: designs, task files, checks, scores and individual "
    u"utilities.\n\n\u00a9 Quillmere Software.  All rights reserved.\n\nBuilt with the C++ standard library.";

// The desktop programs' progress window over long work.
inline constexpr std::u16string_view kProgressTitle = u"Please Wait";
inline constexpr std::u16string_view kProgressWorking = u"Working…";
inline constexpr std::u16string_view kProgressReading = u"Reading the respondent file…";
inline constexpr std::u16string_view kProgressWriting = u"Writing the task file…";
inline constexpr std::u16string_view kProgressSampling = u"Sampling the individual scores…";
inline constexpr std::u16string_view kProgressDesigning = u"Making the design…";
inline constexpr std::u16string_view kProgressStopping = u"Stopping…";
inline constexpr std::u16string_view kProgressCancel = u"Cancel";

}  // namespace tallyforge::messages
