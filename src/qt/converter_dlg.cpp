#include "qt/converter_dlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <utility>

#include "qt/control_ids.h"
#include "qt/dialog_units.h"
#include "qt/work_progress.h"

namespace tallyforge {

namespace {

template <typename Control>
Control& Child(const QDialog& dialog, int id) {
    return *dialog.findChild<Control*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

}  // namespace

CConverterDlg::CConverterDlg(UserInteraction& ui, FileChooser<QWidget*>& files, QWidget* parent)
    : QDialog(parent), fileChooser(files), behaviour(ui, *this) {
    BuildDialog(*this, MainDialogResource());
    delimiterList = &Child<QComboBox>(*this, kDelimiterListId);
    formatHint = &Child<QLabel>(*this, kFormatHintId);

    connect(&Child<QPushButton>(*this, kBuildId), &QPushButton::clicked, this, [this] { behaviour.Build(); });
    connect(&Child<QPushButton>(*this, kCancelId), &QPushButton::clicked, this, &CConverterDlg::reject);
    for (const BrowseButton& browse : kBrowseButtons) {
        connect(&Child<QPushButton>(*this, browse.button), &QPushButton::clicked, this,
                [this, id = browse.button] { behaviour.Browse(id); });
    }
    connect(&RadioGroup(kBestAndWorstId), &QButtonGroup::buttonClicked, this, &CConverterDlg::UpdateFormatHint);

    behaviour.Initialise();
    connect(delimiterList, &QComboBox::currentIndexChanged, this, &CConverterDlg::UpdateFormatHint);
}

void CConverterDlg::SetConversionJob(ConversionJob job) {
    behaviour.SetConversionJob(std::move(job));
}

void CConverterDlg::UpdateFormatHint() {
    behaviour.UpdateFormatHint();
}

QLineEdit& CConverterDlg::PathBox(int boxId) const {
    return Child<QLineEdit>(*this, boxId);
}

QButtonGroup& CConverterDlg::RadioGroup(int firstId) const {
    return *findChild<QButtonGroup*>(ControlName(firstId), Qt::FindDirectChildrenOnly);
}

std::u16string CConverterDlg::PathText(int boxId) const {
    return PathBox(boxId).text().toStdU16String();
}

std::int32_t CConverterDlg::CheckedRadio(int firstId) const {
    return RadioGroup(firstId).checkedId();
}

void CConverterDlg::CheckRadio(int firstId, std::int32_t index) {
    QButtonGroup& group = RadioGroup(firstId);
    // An exclusive group cannot be cleared, and -1 clears it.
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons()) {
        button->setChecked(group.id(button) == index);
    }
    group.setExclusive(true);
}

void CConverterDlg::FillDelimiterList(int position) {
    delimiterList->clear();
    for (const std::u16string_view entry : kDelimiterEntries) {
        delimiterList->addItem(ResourceText(entry));
    }
    delimiterList->setCurrentIndex(position);
}

int CConverterDlg::DelimiterPosition() const {
    return delimiterList->currentIndex();
}

void CConverterDlg::SetFormatHint(const std::u16string& text) {
    formatHint->setText(QString::fromStdU16String(text));
}

void CConverterDlg::EndDialog(bool confirmed) {
    done(confirmed ? Accepted : Rejected);
}

void CConverterDlg::SetPathText(int boxId, const std::u16string& text) {
    PathBox(boxId).setText(QString::fromStdU16String(text));
}

std::optional<std::u16string> CConverterDlg::ChooseFile() {
    return fileChooser.ChooseFile(this);
}

void CConverterDlg::RunWork(UserInteraction& ui, const std::function<void(UserInteraction& workUi)>& work) {
    RunWorkInBackground(*this, ui, work, progressDelay);
}

}  // namespace tallyforge
