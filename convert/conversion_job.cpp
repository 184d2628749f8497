#include "convert/conversion_job.h"

#include <sys/stat.h>

#include <unordered_map>
#include <vector>

#include "convert/failure.h"
#include "convert/output_text.h"
#include "convert/task_writer.h"
#include "design/design_loader.h"
#include "respondents/respondent_reader.h"
#include "text/encoding.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Both paths name one existing file: the same device and inode, whatever the spelling or links.
bool SameFile(std::u16string_view a, std::u16string_view b) {
    struct stat first {};
    struct stat second {};
    return ::stat(ToUtf8(a).c_str(), &first) == 0 && ::stat(ToUtf8(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// For every respondent, the position of its version in the design: the first version with its number.
// Every check that writing could fail is made here, in the order writing would meet it, so that a bad
// respondent is reported before the task file is touched.
std::vector<std::int32_t> CheckRespondents(UserInteraction& ui, const Design& design, const RespondentList& list,
                                           bool bestAndWorst) {
    std::unordered_map<std::int32_t, std::int32_t> firstVersion;
    for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
        firstVersion.emplace(design.VersionAt(p).GetNumber(), p);
    }
    std::vector<std::int32_t> versionOf(static_cast<std::size_t>(list.GetCount()));
    for (std::int32_t r = 0; r < list.GetCount(); ++r) {
        const auto found = firstVersion.find(list.VersionNumberAt(r));
        if (found == firstVersion.end()) {
            throw InvalidArgumentError();
        }
        const DesignVersion& version = design.VersionAt(found->second);
        const std::int64_t expected = static_cast<std::int64_t>(version.GetNumSets()) * (bestAndWorst ? 2 : 1);
        const std::int64_t answers = list.AnswerCountAt(r);
        if (expected != answers) {
            ReportAndAbort(ui, FormatText(u"Respondent %d does not have the correct number of answers [Expected %d, "
                                          u"Found %d].",
                                          {list.RespondentNumberAt(r), expected, answers}));
        }
        if (version.GetNumItems() < 1 && version.GetNumSets() > 0 && version.GetItemsPerSet() > 0) {
            throw InvalidArgumentError();  // no alternative line can be laid out for fewer than one item
        }
        versionOf[static_cast<std::size_t>(r)] = found->second;
    }
    return versionOf;
}

}  // namespace

bool BuildTaskFile(UserInteraction& ui, std::u16string_view designPath, std::u16string_view respondentPath,
                   std::u16string_view delimiters, bool bestAndWorst, bool answersAreAlternatives,
                   std::u16string_view outputPath, ConversionSummary* summary) {
    return RunJob(ui, [&] {
        const Design design = LoadDesign(ui, designPath);
        const RespondentList list = ReadRespondentFile(ui, respondentPath, delimiters);
        const std::vector<std::int32_t> versionOf = CheckRespondents(ui, design, list, bestAndWorst);
        if (SameFile(outputPath, designPath) || SameFile(outputPath, respondentPath)) {
            ReportAndAbort(ui, u"The .vek file must not be the design file or the respondent file.");
        }
        const auto file = CreateOutputText(outputPath);
        if (!file) {
            ReportAndAbort(ui, u"Could not create the .vek file.");
        }
        TaskBlockWriter writer(*file, bestAndWorst, answersAreAlternatives);
        for (std::int32_t r = 0; r < list.GetCount() && !file->Failed(); ++r) {
            const auto versionIndex = versionOf[static_cast<std::size_t>(r)];
            writer.Write(list.RespondentNumberAt(r), list.AnswersAt(r), list.AnswerCountAt(r),
                         design.VersionAt(versionIndex), static_cast<std::size_t>(versionIndex));
        }
        file->Close();
        if (file->Failed()) {
            ReportAndAbort(ui, u"An error occurred while writing the .vek file.");
        }
        if (summary != nullptr) {
            summary->respondentsWritten = list.GetCount();
        }
        return true;
    });
}

}  // namespace tallyforge
