#pragma once

// The dialogs' templates as data: every control with its id, kind, text and rectangle in dialog units,
// in tab order. Each desktop front end lays its dialogs out from these tables, so the layouts cannot drift
// apart. A horizontal dialog unit is a quarter of the dialog font's average character width, a vertical one
// an eighth of its height.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/messages.h"

namespace tallyforge {

// A control that the code never addresses, such as most labels and the group boxes.
inline constexpr int kNoId = -1;

// Both dialogs: the default button and the one that closes the dialog without doing anything.
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;

// The main dialog.
inline constexpr int kBuildId = kOkId;
inline constexpr int kDesignPathId = 1000;
inline constexpr int kBrowseDesignId = 1001;
inline constexpr int kOutputPathId = 1002;
inline constexpr int kBrowseOutputId = 1003;
inline constexpr int kRespondentPathId = 1004;
inline constexpr int kBrowseRespondentsId = 1005;
inline constexpr int kBestAndWorstId = 1006;  // starts the answer-type radio group
inline constexpr int kBestOnlyId = 1007;
inline constexpr int kAnswersAreAlternativesId = 1008;  // starts the answer-coding radio group
inline constexpr int kAnswersAreItemIndicesId = 1009;
inline constexpr int kDelimiterListId = 1010;
inline constexpr int kFormatIntroId = 1011;
inline constexpr int kFormatHintId = 1012;
inline constexpr int kFormatNoteId = 1013;

// The Verify Design Parameters dialog.
inline constexpr int kNumItemsSpinId = 1015;
inline constexpr int kNumItemsId = 1016;
inline constexpr int kNumVersionsId = 1017;
inline constexpr int kNumSetsPerVersionId = 1018;
inline constexpr int kNumItemsPerSetId = 1019;

// The New Design dialog.
inline constexpr int kNewItemsId = 1020;
inline constexpr int kNewPerSetId = 1021;
inline constexpr int kNewSetsId = 1022;
inline constexpr int kNewVersionsId = 1023;
inline constexpr int kNewSeedId = 1024;
inline constexpr int kNewNoteId = 1025;

// The Analysis Options dialog.
inline constexpr int kLabelsFileId = 1030;
inline constexpr int kBrowseLabelsId = 1031;
inline constexpr int kSegmentsFileId = 1032;
inline constexpr int kBrowseSegmentsId = 1033;
inline constexpr int kWeightsFileId = 1034;
inline constexpr int kBrowseWeightsId = 1035;
inline constexpr int kReportTitleId = 1036;

// A rectangle in dialog units: left, top, width, height.
struct DluRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ControlKind {
    DefaultButton,   // push button that Enter presses
    PushButton,      //
    GroupBox,        // frame with a title
    PathBox,         // edit box with border that scrolls horizontally
    NumberBox,       // edit box with border, digits only, right-aligned
    ReadOnlyNumber,  // as NumberBox, read-only
    RadioButton,     // checks itself when clicked and clears the others of its group; no tab stop
    Label,           // static text, wraps at word boundaries, from the top left
    CentredLabel,    // one line of static text, centred vertically
    DropDownList,    // not editable, with vertical scroll bar; the height is that of the opened list
    SpinControl,     // attached to the right edge of the control before it, arrow keys step it
};

struct ControlResource {
    int id = kNoId;
    ControlKind kind = ControlKind::Label;
    std::u16string_view text;
    DluRect rect;
    bool tabStop = false;
    bool startsGroup = false;  // starts a radio group, or a group of the keyboard's arrow keys
};

struct DialogResource {
    std::u16string_view title;
    int width = 0;
    int height = 0;
    bool closeBox = false;  // a title bar with a close box; without one the dialog ends by its buttons only
    std::span<const ControlResource> controls;  // in tab order, which is also the stacking order
};

// The font both templates name: "MS Shell Dlg" at 8 points.
inline constexpr std::u16string_view kDialogFontName = u"MS Shell Dlg";
inline constexpr int kDialogFontPoints = 8;

const DialogResource& MainDialogResource();
const DialogResource& VerifyParamsResource();
const DialogResource& NewDesignResource();
const DialogResource& AnalysisOptionsResource();

// The control of that id in a dialog; nullptr when there is none.
const ControlResource* FindControlResource(const DialogResource& dialog, int id);

// Each Browse button of the main dialog and the path box it fills.
struct BrowseButton {
    int button = kNoId;
    int box = kNoId;
};
inline constexpr BrowseButton kBrowseButtons[] = {
    {kBrowseDesignId, kDesignPathId}, {kBrowseRespondentsId, kRespondentPathId}, {kBrowseOutputId, kOutputPathId}};
// The same in the Analysis Options dialog.
inline constexpr BrowseButton kAnalysisBrowseButtons[] = {
    {kBrowseLabelsId, kLabelsFileId}, {kBrowseSegmentsId, kSegmentsFileId}, {kBrowseWeightsId, kWeightsFileId}};

// The box that a Browse button of the table fills; kNoId for a button not in it.
int BrowsedBox(std::span<const BrowseButton> buttons, int buttonId);

// The delimiter list's entries, in list order.
inline constexpr const auto& kDelimiterEntries = messages::kDelimiterEntries;

}  // namespace tallyforge
