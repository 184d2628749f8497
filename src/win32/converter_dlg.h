#pragma once

// The main dialog as a Windows dialog: the controls of its template, driven by MainDialog.

#include <memory>

#include <chrono>

#include "desktop/background_work.h"
#include "desktop/file_chooser.h"
#include "desktop/main_dialog.h"
#include "win32/dialog_window.h"
#include "win32/study_menu.h"

namespace tallyforge {

class CConverterDlg : public DialogWindow, private MainDialogControls {
public:
    // Every report and question goes through ui, every Browse, Save dialog and browser through files; both
    // outlive the dialog.
    CConverterDlg(UserInteraction& ui, FileChooser<HWND>& files);
    ~CConverterDlg() override;
    CConverterDlg(const CConverterDlg&) = delete;
    CConverterDlg& operator=(const CConverterDlg&) = delete;

    // Replaces BuildTaskFile as the job that Build runs, and WriteNewDesign as the one New Design runs.
    void SetConversionJob(ConversionJob job) { behaviour.SetConversionJob(std::move(job)); }
    void SetDesignJob(DesignJob job) { behaviour.SetDesignJob(std::move(job)); }
    // How long work runs before its progress window comes up.
    void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay = delay; }

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;

    std::u16string PathText(int boxId) const override;
    void SetPathText(int boxId, const std::u16string& text) override { SetItemText(boxId, text); }
    std::optional<std::u16string> ChooseFile() override { return fileChooser.ChooseFile(Handle()); }
    std::int32_t CheckedRadio(int firstId) const override;
    void CheckRadio(int firstId, std::int32_t index) override;
    void FillDelimiterList(int position) override;
    int DelimiterPosition() const override;
    void SetFormatHint(const std::u16string& text) override;
    void EndDialog(bool confirmed) override { Finish(confirmed); }
    // Off the window's thread, behind the progress window.
    void RunWork(UserInteraction& ui, const std::function<void(UserInteraction& workUi)>& work) override;

    // The study commands: from the menus and shortcuts, and what they ask of the dialog.
    static LRESULT CALLBACK MenuMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    bool OnContextMenu(HWND clicked, LPARAM where);
    std::optional<DesignRequest> AskNewDesign(const DesignRequest& initial) override;
    std::optional<AnalysisExtras> AskAnalysisOptions(const AnalysisExtras& current) override;
    std::optional<std::u16string> ChooseSaveFile(const std::u16string& suggested, StudyCommand command) override;
    void ShowCheckListing(const CheckListing& listing) override;
    void OpenInBrowser(const std::u16string& path) override;
    void ShowAbout(const std::u16string& text) override;

    FileChooser<HWND>& fileChooser;
    // The window a Save dialog is modal over: the check window while it is open, else the dialog.
    HWND saveOwner = nullptr;
    std::unique_ptr<StudyShortcuts> shortcuts;
    MainDialog behaviour;
    std::chrono::milliseconds progressDelay{kProgressDelayMilliseconds};
};

}  // namespace tallyforge
