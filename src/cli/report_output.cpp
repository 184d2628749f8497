/*
 * Holds the table that turns a --format name into a report format, and the one place that decides
 * where a finished report goes.
 */
#include "cli/report_output.h"

#include <ostream>

#include "analysis/result_file.h"

namespace tallyforge {

const std::map<std::string, ReportFormat>& ReportFormatNames() {
    static const std::map<std::string, ReportFormat> names = {
        {"text", ReportFormat::Text},
        {"csv", ReportFormat::Csv},
        {"json", ReportFormat::Json},
        {"html", ReportFormat::Html},
    };
    return names;
}

int WriteReport(UserInteraction& ui, const StudyOptions& options, const ConversionRequest& request,
                const CliStreams& streams, const std::string& report) {
    // An --output that was not given is empty and means the same as "-"; for a named file the exit
    // status follows WriteResultFile.
    if (options.output.empty() || options.OutputIsStandardOutput()) {
        streams.out << report << std::flush;
        return kExitWritten;
    }
    return WriteResultFile(ui, request, report) ? kExitWritten : kExitFailed;
}

}  // namespace tallyforge
