/*
 * Shows the Qt file dialogs for opening and saving and passes a finished file to the desktop's
 * browser. Each chooser builds its dialog for one call, runs it modally and returns the first
 * selected path as UTF-16, or nothing when the user cancels. No state is kept between calls.
 */
#include "qt/file_chooser.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "base/messages.h"

namespace tallyforge {

namespace {

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<std::u16string> FileOpenDialog::ChooseFile(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A dismissed dialog and an empty selection give the same empty result, so constFirst below
    // always has an element to return.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdU16String();
}

std::optional<std::u16string> FileOpenDialog::ChooseSaveFile(QWidget* owner, const std::u16string& suggested,
                                                             StudyCommand command) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The command decides both the filter and the suffix. Qt appends the default suffix only to a
    // name typed without one: for ScoresReport, "results" comes back as "results.html", while
    // "results.htm" stays as typed.
    switch (command) {
        case StudyCommand::ScoresReport:
        case StudyCommand::IndividualScores:
            dialog.setNameFilter(Text(messages::kSaveTypeHtml));
            dialog.setDefaultSuffix(QStringLiteral("html"));
            break;
        case StudyCommand::NewDesign:
        case StudyCommand::ExportLongData:
            dialog.setNameFilter(Text(messages::kSaveTypeCsv));
            dialog.setDefaultSuffix(QStringLiteral("csv"));
            break;
        case StudyCommand::CheckStudy:
        case StudyCommand::AnalysisOptions:
        case StudyCommand::About:
            dialog.setNameFilter(Text(messages::kSaveTypeText));
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            break;
    }
    dialog.selectFile(QString::fromStdU16String(suggested));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdU16String();
}

// fromLocalFile treats the text as a path, so a "#" or "%" in a file name is not read as URL
// syntax.
void FileOpenDialog::OpenInBrowser(const std::u16string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(path)));
}

}  // namespace tallyforge
