/*
 * Drives a RespondentScanner over the opened file and gathers its respondent lines into a
 * RespondentList until the scanner tells the end or a first problem aborts the read.
 */
#include "respondents/respondent_reader.h"

#include "base/failure.h"
#include "base/user_interaction.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "respondents/respondent_scanner.h"

namespace tallyforge {

RespondentList ReadRespondentFile(UserInteraction& ui, std::u16string_view path, std::u16string_view delimiters) {
    return RunReader(ui, ReaderKind::Other, [&] {
        const auto file = OpenRespondentFile(ui, path);
        RespondentScanner scanner(*file, delimiters);
        RespondentList list;
        for (ProgressReporter progress(ui, ProgressStage::ReadingRespondents, RegularFileSize(path));;) {
            const RespondentScanner::Step step = scanner.Next();
            if (step == RespondentScanner::Step::End) {
                break;
            }
            if (step == RespondentScanner::Step::Problem) {
                ReportAndAbort(ui, scanner.Problem().message);
            }
            // The scanner's view lasts only until the next call of Next, so Add has to copy the
            // answers before the loop goes round.
            list.Add(scanner.Respondent());
            progress.Update(scanner.BytesTaken());
        }
        file->Close();
        return list;
    });
}

}  // namespace tallyforge
