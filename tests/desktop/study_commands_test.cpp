#include "desktop/study_commands.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace tallyforge {
namespace {

TEST(SuggestedSavePath, BesideTheTaskFileOrElseTheRespondentFileNamedAfterIt) {
    struct Case {
        std::u16string output;
        std::u16string respondents;
        StudyCommand command;
        std::u16string suggested;
    };
    const Case cases[] = {
        {u"/data/study.vek", u"/answers/a.csv", StudyCommand::ScoresReport, u"/data/study-scores.html"},
        {u"/data/study.vek", u"", StudyCommand::IndividualScores, u"/data/study-hb.html"},
        {u"/data/study.vek", u"", StudyCommand::ExportLongData, u"/data/study-long.csv"},
        {u"/data/study.vek", u"", StudyCommand::CheckStudy, u"/data/study-check.txt"},
        {u"", u"/answers/wave 2.csv", StudyCommand::ScoresReport, u"/answers/wave 2-scores.html"},
        // Only the name's last extension goes; a dot in a folder or at the name's start stays.
        {u"/d.v2/study.tar.vek", u"", StudyCommand::ExportLongData, u"/d.v2/study.tar-long.csv"},
        {u"/d.v2/study", u"", StudyCommand::ExportLongData, u"/d.v2/study-long.csv"},
        {u"/data/.vek", u"", StudyCommand::ScoresReport, u"/data/.vek-scores.html"},
        {u"C:\\Surveys\\study.vek", u"", StudyCommand::ScoresReport, u"C:\\Surveys\\study-scores.html"},
        {u"study.vek", u"", StudyCommand::ScoresReport, u"study-scores.html"},
        // Nothing named yet, or a folder alone: a name of its own, in the current folder or in that folder.
        {u"", u"", StudyCommand::ScoresReport, u"study-scores.html"},
        {u"/data/", u"", StudyCommand::ScoresReport, u"/data/study-scores.html"},
    };
    for (const Case& c : cases) {
        ConversionRequest request;
        request.outputPath = c.output;
        request.respondentPath = c.respondents;
        EXPECT_EQ(ToUtf8(SuggestedSavePath(request, c.command)), ToUtf8(c.suggested)) << ToUtf8(c.output);
    }
}

}  // namespace
}  // namespace tallyforge
