#pragma once

// The ids of the dialogs' controls, as their templates number them. A control's id is also its object name,
// by which the tests find it.

#include <QString>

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

// The object name of the control with that id.
inline QString ControlName(int id) {
    return QString::number(id);
}

}  // namespace tallyforge
