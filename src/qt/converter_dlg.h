#pragma once

// The main dialog: the three file paths, the answer options, the delimiter of the respondent file, a hint
// of the respondent file's format, and the Build button that runs one conversion. What these do is
// MainDialog's; this class draws them with Qt.

#include <QDialog>
#include <chrono>

#include "desktop/background_work.h"
#include "desktop/file_chooser.h"
#include "desktop/main_dialog.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tallyforge {

class CConverterDlg : public QDialog, private MainDialogControls {
    Q_OBJECT
public:
    // Every report and question goes through ui, every Browse through files; both outlive the dialog.
    CConverterDlg(UserInteraction& ui, FileChooser<QWidget*>& files, QWidget* parent = nullptr);

    // Replaces BuildTaskFile as the job that Build runs, and WriteNewDesign as the one New Design runs.
    void SetConversionJob(ConversionJob job);
    void SetDesignJob(DesignJob job) { behaviour.SetDesignJob(std::move(job)); }

    // Rebuilds the format hint from the answer type and the delimiter list.
    void UpdateFormatHint();

    // How long work runs before its progress window comes up.
    void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay = delay; }

    // The commands' menu at a point of the screen; its entries are the dialog's actions, with their shortcuts.
    void ShowCommandMenu(const QPoint& globalPosition);
    // The object name of a command's action, by which the tests find it.
    static QString CommandName(StudyCommand command);

protected:
    // A right-click on the background, or the Menu key where the focused control has no menu of its own.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The Menu key and Shift+F10 open the commands' menu at the focused control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::u16string PathText(int boxId) const override;
    void SetPathText(int boxId, const std::u16string& text) override;
    std::optional<std::u16string> ChooseFile() override;
    std::int32_t CheckedRadio(int firstId) const override;
    void CheckRadio(int firstId, std::int32_t index) override;
    void FillDelimiterList(int position) override;
    int DelimiterPosition() const override;
    void SetFormatHint(const std::u16string& text) override;
    void EndDialog(bool confirmed) override;
    std::optional<DesignRequest> AskNewDesign(const DesignRequest& initial) override;
    std::optional<AnalysisExtras> AskAnalysisOptions(const AnalysisExtras& current) override;
    std::optional<std::u16string> ChooseSaveFile(const std::u16string& suggested, StudyCommand command) override;
    void ShowCheckListing(const CheckListing& listing) override;
    void OpenInBrowser(const std::u16string& path) override;
    void ShowAbout(const std::u16string& text) override;
    // Off the window's thread, behind the progress window.
    void RunWork(UserInteraction& ui, const std::function<void(UserInteraction& workUi)>& work) override;

    QLineEdit& PathBox(int boxId) const;
    QButtonGroup& RadioGroup(int firstId) const;

    FileChooser<QWidget*>& fileChooser;
    MainDialog behaviour;
    QComboBox* delimiterList = nullptr;
    QLabel* formatHint = nullptr;
    QList<QAction*> commandActions;  // in the menu's order
    std::chrono::milliseconds progressDelay{kProgressDelayMilliseconds};
};

}  // namespace tallyforge
