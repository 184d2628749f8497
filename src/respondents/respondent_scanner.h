#pragma once

// Reads the respondent file line by line and tells each respondent line and each problem as it meets it.
// A conversion stops at the first problem; a check reads on, so that one pass finds every problem.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "respondents/respondent.h"
#include "respondents/respondent_problem.h"

namespace tallyforge {

class InputTextFile;
class UserInteraction;

struct RespondentReadProblem {
    RespondentProblemKind kind{};            // one of the reading problems
    std::optional<std::int32_t> line;        // the line the message is about; none for the whole file
    std::optional<std::int32_t> respondent;  // the line's first field, when it is a number
    std::u16string message;                  // exactly what a conversion shows
};

// Opens the respondent file for a scan: reports a missing file and a UTF-16 file and aborts; throws
// FileError when it cannot be opened.
std::unique_ptr<InputTextFile> OpenRespondentFile(UserInteraction& ui, std::u16string_view path);

// What a respondent file's text shows beyond the numbers read from it: signs of a file saved the wrong way.
struct FileTextNotes {
    // The last line, when it is a respondent line that ends in a digit and has no line end (the file may
    // have been cut inside its last number).
    std::optional<std::int32_t> unendedLastLine;
    // The first line that holds a carriage return inside it, a sign of CR-only line ends.
    std::optional<std::int32_t> loneCrLine;
    // The file begins with a UTF-8 byte-order mark, as spreadsheets write "CSV UTF-8".
    bool byteOrderMark = false;
    // Line 1 looks like column names: it begins with a letter where line 2 begins with a digit.
    bool headerRow = false;
};

class RespondentScanner {
public:
    // The file must outlive the scanner and be read from its start. With `takeNotes` the scanner also notes
    // what a conversion reads without a word but a check tells (WideFields, UnendedLastLine, LoneCrLine).
    RespondentScanner(InputTextFile& file, std::u16string_view delimiters, bool takeNotes = false);

    enum class Step { Respondent, Problem, End };
    // Reads on to the next respondent line or problem. After a problem the scan goes on with the next line;
    // after data that followed the end of the data, that data is read as respondent lines again.
    Step Next();

    // The respondent line just read, valid until the next call.
    RespondentView Respondent() const;
    std::int32_t Line() const noexcept { return lineNumber; }
    // The problem just met, valid until the next call.
    const RespondentReadProblem& Problem() const noexcept { return problem; }
    // The trimmed text of the line the last problem stands on (for the end-of-data problems, the line that
    // ended the data); empty when it has none.
    std::u16string_view ProblemLineText() const noexcept { return problemLine; }
    // With notes: the fields (from 1) of the respondent line just read whose digits go beyond the 32-bit
    // signed range, so that their values have wrapped.
    std::span<const std::int32_t> WideFields() const noexcept { return wideFields; }
    // With notes, once the scan has ended: what the file's text shows beyond its numbers.
    const FileTextNotes& Notes() const noexcept { return fileText; }
    // Bytes of the file taken so far, near enough for showing progress.
    std::int64_t BytesTaken() const noexcept { return bytesTaken; }

private:
    Step Report(RespondentProblemKind kind, std::optional<std::int32_t> line, std::optional<std::int32_t> respondent,
                std::u16string message);
    // Splits the current line into fields; a problem when a field is not numeric.
    bool SplitFields();
    // The end of the data at the current line; `heldData`: the line holds data, so that it is a respondent
    // cut short when nothing follows.
    void MarkEnd(RespondentProblemKind kind, std::optional<std::int32_t> respondent, bool heldData);
    // Reports the marked end, now that data follows it.
    Step ReportEnd();
    // At the end of the file: the problems only the whole file shows.
    Step AtEndOfData();
    // With notes: what the current line's text shows.
    void NoteFileText();

    InputTextFile& file;
    std::u16string delimiters;
    std::u16string line;
    std::vector<std::int32_t> fields;  // each field's value, not its text
    std::int32_t lineNumber = 0;
    std::int32_t position = 0;  // where the field split stopped on the current line
    bool takeNotes = false;
    bool lastLineEnded = false;
    bool lastLineEndsInDigit = false;  // before trimming
    bool lineHadNul = false;
    bool dataAfterNul = false;  // on the current line, after its NUL
    bool sawRespondent = false;
    bool sawProblem = false;
    bool pendingLine = false;  // the line read is data after the end, still to be read as respondent data
    bool finished = false;
    std::int32_t endLine = 0;  // the line that ended the data, while no data has followed it
    RespondentProblemKind endKind = RespondentProblemKind::DataAfterEnd;  // what ended it: a short line or a NUL
    bool endHeldData = false;
    std::optional<std::int32_t> endRespondent;
    std::u16string endLineText;
    std::int32_t lastRespondentLine = 0;
    std::vector<std::int32_t> wideFields;
    FileTextNotes fileText;
    bool headerCandidate = false;  // line 1 begins with a letter: column names, if line 2 begins with a digit
    std::int64_t bytesTaken = 0;
    RespondentReadProblem problem;
    std::u16string problemLine;
};

}  // namespace tallyforge
