/*
 * Draws the main dialog and passes clicks, keys and menu choices to behaviour, which works on the
 * widgets through the private overrides. The constructor builds the controls, lets behaviour
 * initialise them and then adds the command actions that the shortcuts and the context menu share.
 * Further dialogs run modally over this one, and the two that ask for input return nothing unless
 * they are accepted.
 */
#include "qt/converter_dlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtGlobal>
#include <optional>
#include <utility>

#include "base/messages.h"
#include "qt/analysis_options_dlg.h"
#include "qt/check_window.h"
#include "qt/control_ids.h"
#include "qt/dialog_units.h"
#include "qt/new_design_dlg.h"
#include "qt/work_progress.h"

namespace tallyforge {

CConverterDlg::CConverterDlg(UserInteraction& ui, FileChooser<QWidget*>& files, QWidget* parent)
    : QDialog(parent), fileChooser(files), behaviour(ui, *this) {
    BuildDialog(*this, MainDialogResource());
    // Both pointers must be set before behaviour.Initialise(), since the overrides that fill the
    // list and set the hint dereference them.
    delimiterList = &Child<QComboBox>(*this, kDelimiterListId);
    formatHint = &Child<QLabel>(*this, kFormatHintId);

    connect(&Child<QPushButton>(*this, kBuildId), &QPushButton::clicked, this, [this] { behaviour.Build(); });
    connect(&Child<QPushButton>(*this, kCancelId), &QPushButton::clicked, this, &CConverterDlg::reject);
    for (const BrowseButton& browse : kBrowseButtons) {
        connect(&Child<QPushButton>(*this, browse.button), &QPushButton::clicked, this,
                [this, id = browse.button] { behaviour.Browse(id); });
    }
    // buttonClicked reports clicks and not setChecked, so CheckRadio does not update the hint by
    // this route.
    connect(&RadioGroup(kBestAndWorstId), &QButtonGroup::buttonClicked, this, &CConverterDlg::UpdateFormatHint);

    behaviour.Initialise();
    // Connected after Initialise, because clearing and filling the list also change its index and
    // would update the hint midway.
    connect(delimiterList, &QComboBox::currentIndexChanged, this, &CConverterDlg::UpdateFormatHint);

    // The commands beside Build, each under its shortcut anywhere in the dialog and in the context menu.
    for (const StudyCommandEntry& entry : kStudyCommands) {
        auto* action =
            new QAction(QString::fromUtf16(entry.text.data(), static_cast<qsizetype>(entry.text.size())), this);
        action->setObjectName(CommandName(entry.command));
        action->setShortcut(
            QKeySequence(QString::fromUtf16(entry.shortcut.data(), static_cast<qsizetype>(entry.shortcut.size()))));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // The command is copied into the lambda, which runs long after the loop has ended.
        connect(action, &QAction::triggered, this, [this, command = entry.command] {
            behaviour.RunCommand(command);
            // Without a window manager nothing gives the dialog back the activation that a window over it took,
            // and its shortcuts would wait for a click.
            activateWindow();
        });
        addAction(action);
        commandActions.append(action);
    }
}

// The name carries the enumerator's number: a command with the value 2 is "command2".
QString CConverterDlg::CommandName(StudyCommand command) {
    return QStringLiteral("command%1").arg(static_cast<int>(command));
}

void CConverterDlg::ShowCommandMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    // The last action is held back to stand below the separator, so About must stay the last entry
    // of kStudyCommands, which must not be empty.
    menu.addActions(commandActions.mid(0, commandActions.size() - 1));
    menu.addSeparator();
    menu.addAction(commandActions.constLast());  // About
    menu.exec(globalPosition);
}

void CConverterDlg::contextMenuEvent(QContextMenuEvent* event) {
    ShowCommandMenu(event->globalPos());
}

void CConverterDlg::keyPressEvent(QKeyEvent* event) {
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || shiftF10) {
        // With no focused control the menu opens at the middle of the dialog.
        const QWidget* at = focusWidget() != nullptr ? focusWidget() : this;
        ShowCommandMenu(at->mapToGlobal(at->rect().center()));
        return;
    }
    // Other keys keep QDialog's handling, such as Escape to cancel.
    QDialog::keyPressEvent(event);
}

void CConverterDlg::SetConversionJob(ConversionJob job) {
    behaviour.SetConversionJob(std::move(job));
}

void CConverterDlg::UpdateFormatHint() {
    behaviour.UpdateFormatHint();
}

// The lookup is not checked for null, so boxId must be the id of a line edit that BuildDialog has
// made.
QLineEdit& CConverterDlg::PathBox(int boxId) const {
    return Child<QLineEdit>(*this, boxId);
}

// BuildDialog names a group after the id of its first button; the class asked for tells the two
// apart.
QButtonGroup& CConverterDlg::RadioGroup(int firstId) const {
    return Child<QButtonGroup>(*this, firstId);
}

std::u16string CConverterDlg::PathText(int boxId) const {
    return PathBox(boxId).text().toStdU16String();
}

// BuildDialog numbers a group's buttons from 0, so the third one gives 2; with none checked the
// result is -1.
std::int32_t CConverterDlg::CheckedRadio(int firstId) const {
    return RadioGroup(firstId).checkedId();
}

void CConverterDlg::CheckRadio(int firstId, std::int32_t index) {
    QButtonGroup& group = RadioGroup(firstId);
    // An exclusive group cannot be cleared, and -1 clears it.
    group.setExclusive(false);
    // Sets each button by its id: index 1 checks the second and clears the others, while -1
    // matches no id and clears them all.
    for (QAbstractButton* button : group.buttons()) {
        button->setChecked(group.id(button) == index);
    }
    // Without this, later clicks could leave several buttons checked.
    group.setExclusive(true);
}

void CConverterDlg::FillDelimiterList(int position) {
    delimiterList->clear();
    for (const std::u16string_view entry : kDelimiterEntries) {
        delimiterList->addItem(ResourceText(entry));
    }
    // Comes last, because clear() drops the selection and a position can be chosen only once its
    // entry exists.
    delimiterList->setCurrentIndex(position);
}

int CConverterDlg::DelimiterPosition() const {
    return delimiterList->currentIndex();
}

void CConverterDlg::SetFormatHint(const std::u16string& text) {
    formatHint->setText(QString::fromStdU16String(text));
}

// Ends the exec() that shows the dialog, with the matching result code.
void CConverterDlg::EndDialog(bool confirmed) {
    done(confirmed ? Accepted : Rejected);
}

void CConverterDlg::SetPathText(int boxId, const std::u16string& text) {
    PathBox(boxId).setText(QString::fromStdU16String(text));
}

std::optional<std::u16string> CConverterDlg::ChooseFile() {
    return fileChooser.ChooseFile(this);
}

std::optional<DesignRequest> CConverterDlg::AskNewDesign(const DesignRequest& initial) {
    NewDesignDlg dialog(initial, this);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetRequest();
}

std::optional<AnalysisExtras> CConverterDlg::AskAnalysisOptions(const AnalysisExtras& current) {
    AnalysisOptionsDlg dialog(current, fileChooser, this);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // GetExtras refers into the local dialog; the returned optional takes a copy before the dialog
    // is destroyed.
    return dialog.GetExtras();
}

std::optional<std::u16string> CConverterDlg::ChooseSaveFile(const std::u16string& suggested, StudyCommand command) {
    return fileChooser.ChooseSaveFile(this, suggested, command);
}

void CConverterDlg::ShowCheckListing(const CheckListing& listing) {
    // Capturing the listing by reference is enough, since exec() returns only after the window has
    // closed.
    CheckWindow window(
        listing, [this, &listing] { behaviour.SaveCheckListing(listing); }, this);
    window.exec();
}

void CConverterDlg::OpenInBrowser(const std::u16string& path) {
    fileChooser.OpenInBrowser(path);
}

void CConverterDlg::ShowAbout(const std::u16string& text) {
    const QString toolkit = QStringLiteral("\nDrawn with Qt %1 (LGPL 3).").arg(QString::fromLatin1(qVersion()));
    // The box's title is the menu entry's, without its ellipsis.
    const std::u16string_view entry = messages::kMenuAbout.substr(0, messages::kMenuAbout.size() - 1);
    QMessageBox box(QMessageBox::Information, QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())),
                    QString::fromStdU16String(text) + toolkit, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The delay is read at each call, so SetProgressDelay affects the work started after it.
void CConverterDlg::RunWork(UserInteraction& ui, const std::function<void(UserInteraction& workUi)>& work) {
    RunWorkInBackground(*this, ui, work, progressDelay);
}

}  // namespace tallyforge
