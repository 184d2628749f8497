#pragma once

// The commands that a desktop program offers beside Build, on the study its main dialog names: a new design, the
// check in a list, the scores report, the individual scores, the long export, and the About text. Each runs as the
// command line's command of the same name does and writes the same bytes; the front ends show the result.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "convert/conversion_request.h"
#include "design/design_generator.h"
#include "desktop/analysis_options.h"

namespace tallyforge {

class UserInteraction;

enum class StudyCommand {
    NewDesign,
    CheckStudy,
    ScoresReport,
    IndividualScores,
    ExportLongData,
    AnalysisOptions,
    About
};

// One error, warning or hint of the check.
struct CheckListingRow {
    std::u16string severity;  // "Error", "Warning" or "Hint"
    std::optional<std::int32_t> line, respondent, set;
    std::u16string kind;  // the check's kind name, as in its JSON
    std::u16string message;
};

struct CheckListing {
    std::vector<CheckListingRow> rows;
    std::u16string summary;     // the check's summary lines
    std::u16string text;        // the whole check as the command line's text output: for Copy and Save
    ConversionRequest request;  // the study checked: where Save suggests its file, and what it must not overwrite
};

// A command's menu entry and its shortcut, the same in every front end. The shortcuts use Ctrl with letters that
// neither the dialog's edit boxes nor its controls take.
struct StudyCommandEntry {
    StudyCommand command;
    std::u16string_view text;      // the menu entry
    char16_t letter;               // with Ctrl; 0 for a function key
    int functionKey;               // F1 ... F12; 0 for a letter
    std::u16string_view shortcut;  // as the menus show it
};

inline constexpr std::array<StudyCommandEntry, 7> kStudyCommands = {{
    {StudyCommand::NewDesign, messages::kMenuNewDesign, u'N', 0, u"Ctrl+N"},
    {StudyCommand::CheckStudy, messages::kMenuCheckStudy, u'T', 0, u"Ctrl+T"},
    {StudyCommand::ScoresReport, messages::kMenuScoresReport, u'R', 0, u"Ctrl+R"},
    {StudyCommand::IndividualScores, messages::kMenuIndividualScores, u'I', 0, u"Ctrl+I"},
    {StudyCommand::ExportLongData, messages::kMenuExportLongData, u'L', 0, u"Ctrl+L"},
    {StudyCommand::AnalysisOptions, messages::kMenuAnalysisOptions, u'E', 0, u"Ctrl+E"},
    {StudyCommand::About, messages::kMenuAbout, 0, 1, u"F1"},
}};

// The request with the extras' files, as the command line's options give them: read by the commands that read
// them, and never written over.
ConversionRequest WithExtras(ConversionRequest request, const AnalysisExtras& extras);

// The check of the request's study with the extras' files, as `tallyforge-cli check` finds it with --labels,
// --segments and --weights, for its window: the errors, the hints,
// then the warnings; nothing when the files cannot be read at all, once the user has been told why.
std::optional<CheckListing> ListStudyCheck(UserInteraction& ui, const ConversionRequest& request,
                                           const AnalysisExtras& extras);

// Writes the listing's text to path, complete or not at all; false once the user has been told why not.
bool SaveCheckText(UserInteraction& ui, const CheckListing& listing, const std::u16string& path);

// Each writes its file to path exactly as the command line writes it with the same study, reading options and
// extras (`scores --format html` with --labels, --segments, --weights and --title, `hb --format html` with its
// default settings, --labels and --title, `export` with --labels); false once the user has been told why not.
// The request's own output path (the task file) is neither read nor written, nor is a file it reads.
bool WriteScoresReport(UserInteraction& ui, const ConversionRequest& request, const AnalysisExtras& extras,
                       const std::u16string& path);
bool WriteIndividualScoresReport(UserInteraction& ui, const ConversionRequest& request, const AnalysisExtras& extras,
                                 const std::u16string& path);
bool WriteLongData(UserInteraction& ui, const ConversionRequest& request, const AnalysisExtras& extras,
                   const std::u16string& path);

// Writes a design made to the request to path, as `tallyforge-cli design` writes it; its report, or nothing once
// the user has been told why not (or has cancelled the making). The study's respondent file and the other files
// it reads are never overwritten; its design file may be, as the Save dialog has asked.
std::optional<std::u16string> WriteNewDesign(UserInteraction& ui, const ConversionRequest& study,
                                             const DesignRequest& request, const std::u16string& path);

// Where the Save dialog of a command starts: beside the task file and named after it (study.vek ->
// study-scores.html, study-hb.html, study-long.csv, study-check.txt), or beside the respondent file before the
// task file is named. A new design starts as design.csv beside the design file, or else beside the respondent
// or task file.
std::u16string SuggestedSavePath(const ConversionRequest& request, StudyCommand command);

// The About box's text: the program, its version, maker and licence, and the libraries of the core; a front end
// adds its toolkit.
std::u16string AboutText();

}  // namespace tallyforge
