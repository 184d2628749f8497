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

#include "app/dialog_units.h"
#include "app/file_chooser.h"
#include "convert/conversion_job.h"
#include "convert/user_interaction.h"
#include "respondents/respondent_reader.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

bool RunBuildTaskFile(UserInteraction& ui, std::u16string_view designPath, std::u16string_view respondentPath,
                      std::u16string_view delimiters, bool bestAndWorst, bool answersAreAlternatives,
                      std::u16string_view outputPath) {
    return BuildTaskFile(ui, designPath, respondentPath, delimiters, bestAndWorst, answersAreAlternatives, outputPath);
}

QButtonGroup* RadioGroup(QObject* owner, QRadioButton* first, QRadioButton* second) {
    auto* group = new QButtonGroup(owner);
    group->addButton(first, 0);
    group->addButton(second, 1);
    return group;
}

void CheckRadio(QButtonGroup& group, std::int32_t index) {
    // An exclusive group cannot be cleared, and -1 clears it.
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons()) {
        button->setChecked(group.id(button) == index);
    }
    group.setExclusive(true);
}

}  // namespace

CConverterDlg::CConverterDlg(UserInteraction& userInteraction, FileChooser& files, QWidget* parent)
    : QDialog(parent), ui(userInteraction), fileChooser(files), conversionJob(RunBuildTaskFile) {
    // A fixed-size frame with a title bar and a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Quillmere Software Tallyforge"));

    const DialogTemplate dlg(*this, 320, 230);
    QPushButton* buildButton = dlg.PushButton("1", QStringLiteral("Build"), {263, 7, 50, 16});
    buildButton->setDefault(true);
    QPushButton* cancelButton = dlg.PushButton("2", QStringLiteral("Cancel"), {263, 25, 50, 16});
    dlg.GroupBox(QStringLiteral("Design File"), {7, 7, 249, 31});
    designPathBox = dlg.EditBox("1000", {12, 18, 185, 14});
    QPushButton* browseDesign = dlg.PushButton("1001", QStringLiteral("Browse..."), {201, 18, 50, 14});
    dlg.GroupBox(QStringLiteral("Respondent File"), {7, 40, 249, 150});
    respondentPathBox = dlg.EditBox("1004", {12, 51, 185, 14});
    QPushButton* browseRespondents = dlg.PushButton("1005", QStringLiteral("Browse..."), {201, 51, 50, 14});
    QRadioButton* bestAndWorst = dlg.RadioButton("1006", QStringLiteral("Best and Worst answers"), {18, 71, 94, 10});
    QRadioButton* bestOnly = dlg.RadioButton("1007", QStringLiteral("Best answers only"), {18, 81, 74, 10});
    QRadioButton* alternatives = dlg.RadioButton("1008", QStringLiteral("Answers are alternatives"), {18, 97, 96, 10});
    QRadioButton* itemIndices = dlg.RadioButton("1009", QStringLiteral("Answers are item indices"), {18, 108, 95, 10});
    dlg.Label(nullptr, QStringLiteral("Fields are delimited using"), {19, 124, 82, 8});
    dlg.Label("1011",
              QStringLiteral("A respondent file should have one respondent per line, with the following format:"),
              {13, 141, 238, 16});
    formatHint = dlg.Label("1012", QStringLiteral("resp# design# b1 w1 b2 w2...bn wn"), {17, 159, 233, 8});
    dlg.Label("1013",
              QStringLiteral("where bn is the best for the nth task, and wn is the worst for the nth task.  Missing "
                             "values should be specified with zero."),
              {13, 169, 238, 18});
    dlg.GroupBox(QStringLiteral("Output File (.vek)"), {7, 192, 249, 31});
    outputPathBox = dlg.EditBox("1002", {12, 204, 185, 14});
    QPushButton* browseOutput = dlg.PushButton("1003", QStringLiteral("Browse..."), {201, 204, 50, 14});

    delimiterList = new QComboBox(this);
    delimiterList->setObjectName(QStringLiteral("1010"));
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
    ExchangeRadioGroups(false);
    UpdateFormatHint();
    connect(delimiterList, &QComboBox::currentIndexChanged, this, &CConverterDlg::UpdateFormatHint);
    buildButton->setFocus();
}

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

void CConverterDlg::UpdateFormatHint() {
    ExchangeRadioGroups(true);
    std::u16string hint =
        answerType == 1 ? u"resp#X design#X b1X b2X...bn" : u"resp#X design#X b1X w1X b2X w2X...bnX wn";
    switch (delimiterList->currentIndex()) {
        case 0:
            ReplaceChar(hint, u'X', u',');
            break;
        case 1:
            ReplaceChar(hint, u'X', u';');
            break;
        default:
            RemoveChar(hint, u'X');
            break;
    }
    formatHint->setText(QString::fromStdU16String(hint));
}

std::u16string CConverterDlg::SelectedDelimiters() const {
    switch (delimiterList->currentIndex()) {
        case 0:
            return kCommaDelimiters;
        case 1:
            return kSemicolonDelimiters;
        default:
            return kWhitespaceDelimiters;
    }
}

void CConverterDlg::Browse(QLineEdit& pathBox) {
    if (const std::optional<QString> path = fileChooser.ChooseFile(this)) {
        pathBox.setText(*path);
    }
}

void CConverterDlg::Build() {
    ExchangeRadioGroups(true);
    const std::u16string designPath = designPathBox->text().toStdU16String();
    const std::u16string respondentPath = respondentPathBox->text().toStdU16String();
    const std::u16string outputPath = outputPathBox->text().toStdU16String();
    const std::u16string delimiters = SelectedDelimiters();
    if (!conversionJob(ui, designPath, respondentPath, delimiters, answerType == 0, answerCoding == 0, outputPath)) {
        return;  // the user has been told what went wrong; every value stays for another try
    }
    if (ui.AskYesNo(u"The .vek file was written successfully.  Would you like to close?")) {
        ExchangeRadioGroups(true);
        accept();
    }
}

}  // namespace tallyforge
