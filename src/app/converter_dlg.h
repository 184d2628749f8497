#pragma once

// The main dialog: the three file paths, the answer options, the delimiter of the respondent file, a hint
// of the respondent file's format, and the Build button that runs one conversion.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string_view>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tallyforge {

class FileChooser;
class UserInteraction;

// The conversion that Build runs, with the six values read from the dialog in the order of BuildTaskFile.
using ConversionJob = std::function<bool(
    UserInteraction& ui, std::u16string_view designPath, std::u16string_view respondentPath,
    std::u16string_view delimiters, bool bestAndWorst, bool answersAreAlternatives, std::u16string_view outputPath)>;

class CConverterDlg : public QDialog {
    Q_OBJECT
public:
    // Every report and question goes through ui, every Browse through files; both outlive the dialog.
    CConverterDlg(UserInteraction& ui, FileChooser& files, QWidget* parent = nullptr);

    // Replaces BuildTaskFile as the job that Build runs.
    void SetConversionJob(ConversionJob job);

    // Rebuilds the format hint from the answer type and the delimiter list.
    void UpdateFormatHint();

private:
    // Between the radio groups and answerType/answerCoding: the index of the checked button, -1 for none.
    void ExchangeRadioGroups(bool fromControls);
    std::u16string SelectedDelimiters() const;
    void Browse(QLineEdit& pathBox);
    void Build();

    UserInteraction& ui;
    FileChooser& fileChooser;
    ConversionJob conversionJob;

    std::int32_t answerType = 0;    // 0 best and worst, 1 best only
    std::int32_t answerCoding = 0;  // 0 alternatives, 1 item indices

    QLineEdit* designPathBox = nullptr;
    QLineEdit* respondentPathBox = nullptr;
    QLineEdit* outputPathBox = nullptr;
    QButtonGroup* answerTypeGroup = nullptr;
    QButtonGroup* answerCodingGroup = nullptr;
    QComboBox* delimiterList = nullptr;
    QLabel* formatHint = nullptr;
};

}  // namespace tallyforge
