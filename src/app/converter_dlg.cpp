/*
 * Lays out the main dialog and turns the state of its controls into a ConversionRequest. Both
 * Build and UpdateFormatHint get their values from ReadRequest, which first copies the checked
 * radio buttons into answerType and answerCoding. Build hands the request to conversionJob, while
 * the hint uses only its answer type and delimiter. The order of the constructor's last steps
 * matters, because updating the hint also overwrites those two members. A job that returns nothing
 * leaves the dialog open, and after a successful one the user chooses whether to close it.
 */
#include "app/converter_dlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <utility>

#include "app/control_ids.h"
#include "app/dialog_units.h"
#include "app/file_chooser.h"
#include "base/messages.h"
#include "base/user_interaction.h"
#include "convert/conversion_job.h"

namespace tallyforge {

namespace {

// The options from the radio groups' indices: the first button is the first option, anything else the
// second. (Once the dialog has checked a button, an exclusive group always has one checked.)
AnswerType ToAnswerType(std::int32_t index) {
    return index == 0 ? AnswerType::BestAndWorst : AnswerType::BestOnly;
}

AnswerCoding ToAnswerCoding(std::int32_t index) {
    return index == 0 ? AnswerCoding::Positions : AnswerCoding::ItemNumbers;
}

// The delimiter from the list's position; no selection (-1) counts as whitespace.
Delimiter ToDelimiter(int listPosition) {
    switch (listPosition) {
        case 0:
            return Delimiter::Comma;
        case 1:
            return Delimiter::Semicolon;
        default:
            return Delimiter::Whitespace;
    }
}

QButtonGroup* RadioGroup(QObject* owner, QRadioButton* first, QRadioButton* second) {
    // The owner deletes the group. A new QButtonGroup is exclusive, and nothing else keeps the two
    // buttons apart, since DialogTemplate::RadioButton turns off their own exclusivity.
    auto* group = new QButtonGroup(owner);
    // The ids are given explicitly because checkedId() returns them as the option index; left to
    // itself, Qt would assign negative ids.
    group->addButton(first, 0);
    group->addButton(second, 1);
    return group;
}

void CheckRadio(QButtonGroup& group, std::int32_t index) {
    // An exclusive group cannot be cleared, and -1 clears it.
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons()) {
        // setChecked does not emit clicked, so checking a button here does not rebuild the format
        // hint.
        button->setChecked(group.id(button) == index);
    }
    group.setExclusive(true);
}

}  // namespace

// The controls are children of the dialog, which deletes them, so the members are plain pointers.
// BuildTaskFile is the job until SetConversionJob replaces it.
CConverterDlg::CConverterDlg(UserInteraction& userInteraction, FileChooser& files, QWidget* parent)
    : QDialog(parent), ui(userInteraction), fileChooser(files), conversionJob(BuildTaskFile) {
    // A fixed-size frame with a title bar and a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Quillmere Software Tallyforge"));

    // Comes before the controls, because it gives the dialog the font that they inherit and that
    // the units are measured from.
    const DialogTemplate dlg(*this, 320, 230);
    QPushButton* buildButton = dlg.PushButton(kBuildId, QStringLiteral("Build"), {263, 7, 50, 16});
    // Enter presses Build unless another push button has the focus, as push buttons in a QDialog
    // are auto-default.
    buildButton->setDefault(true);
    QPushButton* cancelButton = dlg.PushButton(kCancelId, QStringLiteral("Cancel"), {263, 25, 50, 16});
    dlg.GroupBox(QStringLiteral("Design File"), {7, 7, 249, 31});
    designPathBox = dlg.EditBox(kDesignPathId, {12, 18, 185, 14});
    QPushButton* browseDesign = dlg.PushButton(kBrowseDesignId, QStringLiteral("Browse..."), {201, 18, 50, 14});
    dlg.GroupBox(QStringLiteral("Respondent File"), {7, 40, 249, 150});
    respondentPathBox = dlg.EditBox(kRespondentPathId, {12, 51, 185, 14});
    QPushButton* browseRespondents =
        dlg.PushButton(kBrowseRespondentsId, QStringLiteral("Browse..."), {201, 51, 50, 14});
    QRadioButton* bestAndWorst =
        dlg.RadioButton(kBestAndWorstId, QStringLiteral("Best and Worst answers"), {18, 71, 94, 10});
    QRadioButton* bestOnly = dlg.RadioButton(kBestOnlyId, QStringLiteral("Best answers only"), {18, 81, 74, 10});
    QRadioButton* alternatives =
        dlg.RadioButton(kAnswersAreAlternativesId, QStringLiteral("Answers are alternatives"), {18, 97, 96, 10});
    QRadioButton* itemIndices =
        dlg.RadioButton(kAnswersAreItemIndicesId, QStringLiteral("Answers are item indices"), {18, 108, 95, 10});
    dlg.Label(kNoId, QStringLiteral("Fields are delimited using"), {19, 124, 82, 8});
    dlg.Label(kFormatIntroId,
              QStringLiteral("A respondent file should have one respondent per line, with the following format:"),
              {13, 141, 238, 16});
    // A placeholder: UpdateFormatHint replaces this text before the constructor ends.
    formatHint = dlg.Label(kFormatHintId, QStringLiteral("resp# design# b1 w1 b2 w2...bn wn"), {17, 159, 233, 8});
    dlg.Label(kFormatNoteId,
              QStringLiteral("where bn is the best for the nth task, and wn is the worst for the nth task.  Missing "
                             "values should be specified with zero."),
              {13, 169, 238, 18});
    dlg.GroupBox(QStringLiteral("Output File (.vek)"), {7, 192, 249, 31});
    outputPathBox = dlg.EditBox(kOutputPathId, {12, 204, 185, 14});
    QPushButton* browseOutput = dlg.PushButton(kBrowseOutputId, QStringLiteral("Browse..."), {201, 204, 50, 14});

    // DialogTemplate has no method for a list, so its name and geometry are set by hand.
    delimiterList = new QComboBox(this);
    delimiterList->setObjectName(ControlName(kDelimiterListId));
    // 84 units is the height of the opened list; closed, the list is as high as its own font needs.
    const QRect listRect = dlg.Units().ToPixels({103, 122, 148, 84});
    delimiterList->setGeometry(listRect.x(), listRect.y(), listRect.width(), delimiterList->sizeHint().height());

    answerTypeGroup = RadioGroup(this, bestAndWorst, bestOnly);
    answerCodingGroup = RadioGroup(this, alternatives, itemIndices);

    connect(buildButton, &QPushButton::clicked, this, &CConverterDlg::Build);
    connect(cancelButton, &QPushButton::clicked, this, &CConverterDlg::reject);
    connect(browseDesign, &QPushButton::clicked, this, [this] { Browse(*designPathBox); });
    connect(browseRespondents, &QPushButton::clicked, this, [this] { Browse(*respondentPathBox); });
    connect(browseOutput, &QPushButton::clicked, this, [this] { Browse(*outputPathBox); });
    connect(bestAndWorst, &QRadioButton::clicked, this, &CConverterDlg::UpdateFormatHint);
    connect(bestOnly, &QRadioButton::clicked, this, &CConverterDlg::UpdateFormatHint);

    // The initialisation before the dialog is first shown.
    answerType = 0;
    answerCoding = 0;
    delimiterList->addItems(
        {QStringLiteral("Commas (,)"), QStringLiteral("Semicolons (;)"), QStringLiteral("Whitespace (tab, space)")});
    delimiterList->setCurrentIndex(0);
    // Must come before the first UpdateFormatHint, which reads the groups back: with no button
    // checked it would replace the zeros above with -1.
    ExchangeRadioGroups(false);
    UpdateFormatHint();
    // Connected only now, because addItems on the empty list already moves the index from -1 to 0.
    // A hint update at that moment would store -1 for both groups, and ExchangeRadioGroups(false)
    // would then leave them with no button checked.
    connect(delimiterList, &QComboBox::currentIndexChanged, this, &CConverterDlg::UpdateFormatHint);
    buildButton->setFocus();
}

// The job must hold a callable, because Build calls it without a test and an empty std::function
// throws.
void CConverterDlg::SetConversionJob(ConversionJob job) {
    conversionJob = std::move(job);
}

void CConverterDlg::ExchangeRadioGroups(bool fromControls) {
    if (fromControls) {
        answerType = answerTypeGroup->checkedId();
        answerCoding = answerCodingGroup->checkedId();
    } else {
        CheckRadio(*answerTypeGroup, answerType);
        CheckRadio(*answerCodingGroup, answerCoding);
    }
}

// Not a pure read: it also refreshes answerType and answerCoding. With the second button checked
// in both groups and the list at position 1, the request holds BestOnly, ItemNumbers and
// Semicolon. Paths are not checked here, so an empty box gives an empty path.
ConversionRequest CConverterDlg::ReadRequest() {
    ExchangeRadioGroups(true);
    ConversionRequest request;
    request.designPath = designPathBox->text().toStdU16String();
    request.respondentPath = respondentPathBox->text().toStdU16String();
    request.outputPath = outputPathBox->text().toStdU16String();
    request.delimiter = ToDelimiter(delimiterList->currentIndex());
    request.answerType = ToAnswerType(answerType);
    request.answerCoding = ToAnswerCoding(answerCoding);
    return request;
}

// Runs after a click on an answer-type button or a change of delimiter. The answer-coding buttons
// are not connected, since FormatHint does not take the coding.
void CConverterDlg::UpdateFormatHint() {
    const ConversionRequest request = ReadRequest();
    formatHint->setText(QString::fromStdU16String(FormatHint(request.answerType, request.delimiter)));
}

void CConverterDlg::Browse(QLineEdit& pathBox) {
    // Cancelling leaves the box's present text alone.
    if (const std::optional<QString> path = fileChooser.ChooseFile(this)) {
        pathBox.setText(*path);
    }
}

void CConverterDlg::Build() {
    // The result counts as true when it holds a summary; the summary itself is not used here.
    if (!conversionJob(ui, ReadRequest())) {
        return;  // the user has been told what went wrong; every value stays for another try
    }
    // After No the dialog stays open with its values, ready for another conversion.
    if (ui.AskYesNo(std::u16string(messages::kWrittenAskClose))) {
        ExchangeRadioGroups(true);
        accept();
    }
}

}  // namespace tallyforge
