// The scores page of a study whose respondents are split into segments, for the README's picture, until the
// scores command reads a segment file itself. Each segment's answers come as a file of their own:
//
//   scores_segments_page DESIGN ANSWERS TITLE NAME ANSWERS [NAME ANSWERS...] > page.html
//
// The segments get their counts and fits; the test of whether they differ, and the check, are left to the
// scores command.

#include <iostream>
#include <optional>
#include <string>

#include "analysis/best_worst_scores.h"
#include "analysis/scores_html.h"
#include "base/encoding.h"
#include "testing/recording_ui.h"

namespace {

std::optional<tallyforge::BestWorstScores> Score(const std::string& design, const std::string& answers) {
    tallyforge::testing::RecordingUi ui;
    tallyforge::ConversionRequest request;
    request.designPath = tallyforge::FromUtf8(design);
    request.respondentPath = tallyforge::FromUtf8(answers);
    std::optional<tallyforge::BestWorstScores> scores = tallyforge::ScoreStudy(ui, request);
    for (const std::u16string& message : ui.messages) {
        std::cerr << tallyforge::ToUtf8(message) << '\n';
    }
    return scores;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc % 2 != 0) {
        std::cerr << "usage: scores_segments_page DESIGN ANSWERS TITLE NAME ANSWERS [NAME ANSWERS...]\n";
        return 2;
    }
    std::optional<tallyforge::BestWorstScores> scores = Score(argv[1], argv[2]);
    if (!scores) {
        return 1;
    }
    for (int i = 4; i + 1 < argc; i += 2) {
        std::optional<tallyforge::BestWorstScores> part = Score(argv[1], argv[i + 1]);
        if (!part) {
            return 1;
        }
        scores->segments.push_back({argv[i], part->study.respondents, part->items, part->model, part->notes});
    }
    tallyforge::ReportContext context;
    context.title = argv[3];
    context.designName = tallyforge::FromUtf8(argv[1]);
    context.respondentName = tallyforge::FromUtf8(argv[2]);
    std::cout << tallyforge::ScoresHtml(*scores, context);
    return 0;
}
