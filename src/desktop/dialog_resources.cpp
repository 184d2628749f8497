/*
 * Holds the layouts of four dialogs as constant tables and hands them out by reference. Each
 * DialogResource adds a title, a size and a close box to one table of controls, of which it keeps
 * only a span, so the tables are static and last as long as the program. The order of entries
 * carries meaning: it sets tab and stacking order, and radio groups and the spin control depend on
 * their neighbours. BrowsedBox and FindControlResource search tables by id.
 */
#include "desktop/dialog_resources.h"

namespace tallyforge {

namespace {

using K = ControlKind;

// An entry reads id, kind, text, rectangle, tab stop, group start. A radio group runs from an
// entry with the last flag set to the next such entry: Best and Worst starts one, Answers are
// alternatives the second, and the label about delimiters ends that one, so moving these entries
// would change which buttons clear each other. The delimiter list stands last, so it is last in
// the tab order although it sits in the middle of the dialog; its height of 84 is that of the
// opened list.
constexpr ControlResource kMainControls[] = {
    {kBuildId, K::DefaultButton, u"Build", {263, 7, 50, 16}, true, false},
    {kCancelId, K::PushButton, u"Cancel", {263, 25, 50, 16}, true, false},
    {kNoId, K::GroupBox, u"Design File", {7, 7, 249, 31}, false, false},
    {kDesignPathId, K::PathBox, u"", {12, 18, 185, 14}, true, false},
    {kBrowseDesignId, K::PushButton, u"Browse...", {201, 18, 50, 14}, true, false},
    {kNoId, K::GroupBox, u"Respondent File", {7, 40, 249, 150}, false, false},
    {kRespondentPathId, K::PathBox, u"", {12, 51, 185, 14}, true, false},
    {kBrowseRespondentsId, K::PushButton, u"Browse...", {201, 51, 50, 14}, true, false},
    {kBestAndWorstId, K::RadioButton, u"Best and Worst answers", {18, 71, 94, 10}, false, true},
    {kBestOnlyId, K::RadioButton, u"Best answers only", {18, 81, 74, 10}, false, false},
    {kAnswersAreAlternativesId, K::RadioButton, u"Answers are alternatives", {18, 97, 96, 10}, false, true},
    {kAnswersAreItemIndicesId, K::RadioButton, u"Answers are item indices", {18, 108, 95, 10}, false, false},
    {kNoId, K::Label, u"Fields are delimited using", {19, 124, 82, 8}, false, true},
    {kFormatIntroId,
     K::Label,
     u"A respondent file should have one respondent per line, with the following format:",
     {13, 141, 238, 16},
     false,
     false},
    {kFormatHintId, K::Label, u"resp# design# b1 w1 b2 w2...bn wn", {17, 159, 233, 8}, false, false},
    {kFormatNoteId,
     K::Label,
     u"where bn is the best for the nth task, and wn is the worst for the nth task.  Missing values should be "
     u"specified with zero.",
     {13, 169, 238, 18},
     false,
     false},
    {kNoId, K::GroupBox, u"Output File (.vek)", {7, 192, 249, 31}, false, false},
    {kOutputPathId, K::PathBox, u"", {12, 204, 185, 14}, true, false},
    {kBrowseOutputId, K::PushButton, u"Browse...", {201, 204, 50, 14}, true, false},
    {kDelimiterListId, K::DropDownList, u"", {103, 122, 148, 84}, true, false},
};

// The spin control must directly follow the box for the number of items, because it attaches to
// the control before it. That box is the only one the user can edit; the other three numbers are
// read-only but can still be reached with Tab.
constexpr ControlResource kVerifyControls[] = {
    {kOkId, K::DefaultButton, u"OK", {218, 7, 50, 14}, true, false},
    {kNoId,
     K::Label,
     u"The following design parameters have been found in the design file.  Please verify the number of items "
     u"in the list.  If the number is too high, there may be an error in the design file.",
     {7, 7, 205, 28},
     false,
     false},
    {kNoId, K::CentredLabel, u"Number of items", {68, 40, 53, 14}, false, false},
    {kNumItemsId, K::NumberBox, u"", {125, 40, 40, 14}, true, false},
    {kNumItemsSpinId, K::SpinControl, u"", {166, 40, 11, 14}, false, false},
    {kNoId, K::CentredLabel, u"Number of versions", {58, 58, 63, 14}, false, false},
    {kNumVersionsId, K::ReadOnlyNumber, u"", {125, 58, 40, 14}, true, false},
    {kNoId, K::CentredLabel, u"Number of sets per version", {34, 76, 88, 14}, false, false},
    {kNumSetsPerVersionId, K::ReadOnlyNumber, u"", {125, 76, 40, 14}, true, false},
    {kNoId, K::CentredLabel, u"Number of items per set", {44, 94, 78, 14}, false, false},
    {kNumItemsPerSetId, K::ReadOnlyNumber, u"", {125, 94, 40, 14}, true, false},
    {kCancelId, K::PushButton, u"Cancel", {218, 24, 50, 14}, true, false},
};

// The boxes first in the tab order, so that the dialog opens with the number of items to type.
constexpr ControlResource kNewDesignControls[] = {
    {kNoId, K::CentredLabel, u"Number of items", {7, 7, 80, 14}, false, false},
    {kNewItemsId, K::NumberBox, u"", {90, 7, 50, 14}, true, false},
    {kNoId, K::CentredLabel, u"Items per set", {7, 25, 80, 14}, false, false},
    {kNewPerSetId, K::NumberBox, u"", {90, 25, 50, 14}, true, false},
    {kNoId, K::CentredLabel, u"Sets per version", {7, 43, 80, 14}, false, false},
    {kNewSetsId, K::NumberBox, u"", {90, 43, 50, 14}, true, false},
    {kNoId, K::CentredLabel, u"Number of versions", {7, 61, 80, 14}, false, false},
    {kNewVersionsId, K::NumberBox, u"", {90, 61, 50, 14}, true, false},
    {kNoId, K::CentredLabel, u"Seed", {7, 79, 80, 14}, false, false},
    {kNewSeedId, K::NumberBox, u"", {90, 79, 80, 14}, true, false},
    {kNewNoteId, K::Label, u"", {7, 99, 222, 48}, false, false},
    {kOkId, K::DefaultButton, u"OK", {179, 7, 50, 14}, true, false},
    {kCancelId, K::PushButton, u"Cancel", {179, 24, 50, 14}, true, false},
};

// The rows are 30 units apart: labels at 7, 37, 67 and 97, boxes at 17, 47, 77 and 107. A new row
// therefore means moving everything below it and raising the dialog's height. The title has no
// Browse button, so its box runs on to the buttons' right edge: 7 + 294 = 251 + 50. It is a
// PathBox only for the kind's border and scrolling.
constexpr ControlResource kAnalysisControls[] = {
    {kNoId, K::Label, u"Item labels (rows of item,label)", {7, 7, 240, 8}, false, false},
    {kLabelsFileId, K::PathBox, u"", {7, 17, 240, 14}, true, false},
    {kBrowseLabelsId, K::PushButton, u"Browse...", {251, 17, 50, 14}, true, false},
    {kNoId, K::Label, u"Segments (rows of respondent,segment)", {7, 37, 240, 8}, false, false},
    {kSegmentsFileId, K::PathBox, u"", {7, 47, 240, 14}, true, false},
    {kBrowseSegmentsId, K::PushButton, u"Browse...", {251, 47, 50, 14}, true, false},
    {kNoId, K::Label, u"Weights (rows of respondent,weight)", {7, 67, 240, 8}, false, false},
    {kWeightsFileId, K::PathBox, u"", {7, 77, 240, 14}, true, false},
    {kBrowseWeightsId, K::PushButton, u"Browse...", {251, 77, 50, 14}, true, false},
    {kNoId, K::Label, u"Title of the reports", {7, 97, 240, 8}, false, false},
    {kReportTitleId, K::PathBox, u"", {7, 107, 294, 14}, true, false},
    {kNoId, K::Label, messages::kAnalysisOptionsNote, {7, 127, 294, 26}, false, false},
    {kOkId, K::DefaultButton, u"OK", {197, 157, 50, 14}, true, false},
    {kCancelId, K::PushButton, u"Cancel", {251, 157, 50, 14}, true, false},
};

// Width and height must leave room for the outermost controls and a margin: Build ends at 263 + 50
// = 313 of 320, and the output group at 192 + 31 = 223 of 230. Moving a control outwards means
// changing these numbers too.
constexpr DialogResource kMainDialog{u"Quillmere Software Tallyforge", 320, 230, true, kMainControls};
constexpr DialogResource kVerifyDialog{u"Verify Design Parameters", 275, 114, false, kVerifyControls};
constexpr DialogResource kAnalysisDialog{messages::kAnalysisOptionsTitle, 308, 178, true, kAnalysisControls};
// The number boxes precede OK in this dialog's table, yet Enter still presses OK, since that
// follows from the control's kind and not from its place.
constexpr DialogResource kNewDesignDialog{messages::kNewDesignTitle, 236, 154, true, kNewDesignControls};

}  // namespace

const DialogResource& MainDialogResource() {
    return kMainDialog;
}

const DialogResource& VerifyParamsResource() {
    return kVerifyDialog;
}

const DialogResource& NewDesignResource() {
    return kNewDesignDialog;
}

const DialogResource& AnalysisOptionsResource() {
    return kAnalysisDialog;
}

int BrowsedBox(std::span<const BrowseButton> buttons, int buttonId) {
    for (const BrowseButton& browse : buttons) {
        if (browse.button == buttonId) {
            return browse.box;
        }
    }
    // Callers must test for this before using the result, as AnalysisOptionsDialog::Browse does:
    // kNoId is shared by many labels and group boxes and names no box.
    return kNoId;
}

// The first match wins, so this suits only ids that are unique within the dialog. Asked for kNoId,
// it would return the first unnamed control, which in the main dialog is the Design File group
// box. The same id can stand for different controls in different dialogs: kOkId is Build in the
// main dialog and OK in the others here. The pointer leads into the dialog's own table and is
// valid as long as that table is.
const ControlResource* FindControlResource(const DialogResource& dialog, int id) {
    for (const ControlResource& control : dialog.controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace tallyforge
