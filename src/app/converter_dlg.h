#pragma once

// The main dialog: the three file paths, the answer options, the delimiter of the respondent file, a hint
// of the respondent file's format, and the Build button that runs one conversion.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

#include "convert/conversion_request.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tallyforge {

class FileChooser;
class UserInteraction;

// The conversion that Build runs, as BuildTaskFile: what was written, or nothing once the user has been told
// why not.
using ConversionJob =
    std::function<std::optional<ConversionSummary>(UserInteraction& ui, const ConversionRequest& request)>;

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
    // The request that the controls stand for, the radio groups read first; the paths exactly as typed.
    ConversionRequest ReadRequest();
    void Browse(QLineEdit& pathBox);
    void Build();

    UserInteraction& ui;
    FileChooser& fileChooser;
    ConversionJob conversionJob;

    // The radio groups as exchanged; ReadRequest alone turns them into the request's options.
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
