#pragma once

// The dialogs' and the user interaction's behaviour tests are written once, against these drivers, and run
// against every desktop front end: each front end's test program implements OpenMainDialog,
// OpenVerifyDialog, OpenNewDesignDialog and OpenUserInteraction over its own widgets. A driver acts as the user does
// (clicks, keys, typing, list selections), so that each front end's own event handling is under test and not only the
// shared behaviour behind it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/user_interaction.h"
#include "desktop/main_dialog.h"
#include "desktop/study_commands.h"

namespace tallyforge::testing {

enum class Key { Enter, Escape, Space, Tab, ShiftTab, Up, Down, Left, Right };

// How the user reaches a command of the menus (study_commands.h).
enum class CommandWay {
    ContextMenuByMouse,  // a right-click on the dialog's background, then a click on the entry
    ContextMenuByKey,    // the Menu key (on Windows also Shift+F10), then the entry chosen with the keyboard
    Shortcut,            // the entry's shortcut, with the focus on the Build button, no menu open
};

// The check's window while it is open, as the user sees it.
class CheckWindowDriver {
public:
    virtual ~CheckWindowDriver() = default;

    // The list's column headings, and its rows as shown, cell by cell in the columns' order.
    virtual std::vector<std::u16string> Columns() const = 0;
    virtual std::vector<std::vector<std::u16string>> Rows() const = 0;
    virtual std::u16string Summary() const = 0;
    // Modal over the main dialog: owned by it and blocking it.
    virtual bool OverMainDialog() const = 0;
    // Resizes the window by the given pixels, as dragging its corner does; true when it grew by them and its
    // list grew with it: as much wider, and at least as much taller (text above or below it may wrap into fewer
    // lines).
    virtual bool GrowsWithList(int wider, int taller) = 0;
    // The buttons: Copy puts the check's text on the clipboard, Save asks where (the main dialog's Save answer)
    // and writes it, Close ends the window.
    virtual void ClickCopy() = 0;
    virtual void ClickSave() = 0;
    virtual void ClickClose() = 0;
    virtual std::u16string ClipboardText() const = 0;
};

class DialogDriver {
public:
    virtual ~DialogDriver() = default;

    // A mouse click on a button or radio button.
    virtual void Click(int id) = 0;
    // Keys typed into an edit box, after the text it holds; the box gets the focus first.
    virtual void Type(int id, const std::u16string& text) = 0;
    // Empties an edit box, as selecting its text and deleting it does.
    virtual void Clear(int id) = 0;
    // A key pressed on the control of that id, which gets the focus first; 0 presses it wherever the focus is.
    virtual void Press(int id, Key key) = 0;

    // The text of an edit box or a label.
    virtual std::u16string Text(int id) const = 0;
    virtual bool Checked(int id) const = 0;
    virtual bool IsDefaultButton(int id) const = 0;
    virtual bool IsReadOnly(int id) const = 0;
    // The id of the control with the keyboard focus; 0 when the focus is on none with an id.
    virtual int FocusedId() const = 0;

    virtual std::u16string Title() const = 0;
    virtual bool HasCloseBox() const = 0;
    virtual bool IsOpen() const = 0;
    // Once closed: true when the dialog ended as confirmed (OK, or Yes to the success question).
    virtual bool Confirmed() const = 0;
};

// The New Design dialog, opened by the driver or by the main dialog's command.
class NewDesignDialogDriver : public DialogDriver {
public:
    virtual bool OkEnabled() const = 0;
    // The numbers as the dialog holds them: after OK, as the user left them.
    virtual DesignRequest Request() const = 0;
};

// The progress window of long work as the user saw it while the work ran.
struct SeenProgress {
    bool opened = false;
    std::u16string title;
    bool barMoved = false;        // the bar showed part of the work done
    bool overMainDialog = false;  // modal over the main dialog: owned by it and blocking it
};

class MainDialogDriver : public DialogDriver {
public:
    // Replaces the conversion that Build runs, and the making of a design that New Design runs.
    virtual void SetConversionJob(ConversionJob job) = 0;
    virtual void SetDesignJob(DesignJob job) = 0;

    // The delimiter list: its entries, the selected position (-1 for none), and a selection as the user
    // makes it, which the dialog hears of (-1 clears the selection, as only a program can).
    virtual std::vector<std::u16string> ListEntries() const = 0;
    virtual int ListPosition() const = 0;
    virtual void SelectListEntry(int position) = 0;

    // The title bar's close box.
    virtual void CloseWithCloseBox() = 0;

    // What the file-open dialog of every Browse answers: a path, or nothing for Cancel.
    virtual void AnswerBrowse(std::optional<std::u16string> path) = 0;
    // How many times a file-open dialog was shown, each over the main dialog.
    virtual int BrowseCount() const = 0;
    virtual bool BrowseOwnedByDialog() const = 0;

    // The commands of the menus.
    // Chooses the command the way given; returns once it is done (after the check's window, the About box or
    // the Save dialog it opens have closed).
    virtual void ChooseCommand(StudyCommand command, CommandWay way) = 0;
    // The context menu's entries as shown, in order: each entry's text and the shortcut it shows.
    virtual std::vector<std::pair<std::u16string, std::u16string>> ContextMenuEntries() = 0;
    // What the Save dialog of every command answers: a path, or nothing for Cancel.
    virtual void AnswerSave(std::optional<std::u16string> path) = 0;
    // The path each Save dialog shown started at, in order, and whether each was over the main dialog.
    virtual std::vector<std::u16string> SaveSuggestions() const = 0;
    virtual bool SaveOwnedByDialog() const = 0;
    // The paths handed to the default browser, in order; the tests' browser opens nothing.
    virtual std::vector<std::u16string> OpenedInBrowser() const = 0;
    // Once the check's window is open: runs act, which must close it. Call it before the command.
    virtual void WhenCheckWindowOpens(std::function<void(CheckWindowDriver& window)> act) = 0;
    // How many check windows have opened.
    virtual int CheckWindowCount() const = 0;
    // Once the New Design dialog is open: runs act, which must end it, while the dialog is modal; overMainDialog
    // tells whether it is modal over the main dialog. Call it before the command.
    virtual void WhenNewDesignOpens(std::function<void(NewDesignDialogDriver& dialog, bool overMainDialog)> act) = 0;
    // Once the Analysis Options dialog is open: runs act, which must end it, while the dialog is modal;
    // overMainDialog tells whether it is modal over the main dialog. Its Browse buttons get AnswerBrowse's answer.
    // Call it before the command.
    virtual void WhenAnalysisOptionsOpen(std::function<void(DialogDriver& dialog, bool overMainDialog)> act) = 0;
    // Once the About box is open: notes its text and whether it is modal over the main dialog, then closes
    // it. Call it before the command.
    virtual void WhenAboutOpens(std::function<void(const std::u16string& text, bool overMainDialog)> seen) = 0;
    // The progress window of the work that Build runs comes up as soon as the work starts, not after its delay.
    virtual void ShowProgressAtOnce() = 0;
    // Once the next progress window is up, its bar has moved and ready (asked from the window's thread) answers
    // true: notes what the window shows, then clicks its Cancel button. Call it before the action that runs the
    // work.
    virtual void CancelProgressWhenShown(SeenProgress& seen, std::function<bool()> ready) = 0;
};

class VerifyDialogDriver : public DialogDriver {
public:
    // The counts as the dialog holds them: after OK, as the user left them.
    virtual DesignParams Params() const = 0;
    // One press of the spin control's up or down arrow, with the mouse.
    virtual void ClickSpin(bool up) = 0;
};

enum class BoxButton { Ok, Yes, No };

// A message box as the user saw it while it was open.
struct SeenBox {
    bool opened = false;
    std::u16string caption;
    std::u16string text;
    bool warningIcon = false;
    std::vector<BoxButton> buttons;  // in the order Ok, Yes, No
    // Modal over the main dialog, or over the Verify Design Parameters dialog: owned by it and blocking it.
    bool overMainDialog = false;
    bool overVerifyDialog = false;
    // The whole box inside the screen's work area; its text whole inside its control, as the control lays it
    // out, and every control inside the box.
    bool onScreen = false;
    bool contentFits = false;
};

// A front end's user interaction, with its main dialog open as the owner of every box and dialog.
class UserInteractionDriver {
public:
    virtual ~UserInteractionDriver() = default;

    virtual UserInteraction& Interaction() = 0;
    // Once the next message box is open: notes what it shows, then presses `press`. Call it before the action
    // that opens the box.
    virtual void AnswerNextBox(BoxButton press, SeenBox& seen) = 0;
    // Once the next Verify Design Parameters dialog is open: runs act, which must end it, while the dialog is
    // modal; overMainDialog tells whether it is modal over the main dialog. Call it before the action that
    // opens the dialog.
    virtual void WhenVerifyOpens(std::function<void(VerifyDialogDriver& dialog, bool overMainDialog)> act) = 0;
    // Whether the main dialog takes the user's input: no box or dialog of the interaction blocks it.
    virtual bool MainDialogTakesInput() const = 0;
    // Types the paths into the main dialog's empty boxes and clicks Build, which runs the conversion as the
    // program does, off the window's thread.
    virtual void Build(const std::u16string& design, const std::u16string& respondents,
                       const std::u16string& output) = 0;
};

// Implemented by each front end's test program. Reports and questions go to ui, which outlives the driver.
// The dialog is shown, not modal, and has the focus.
std::unique_ptr<MainDialogDriver> OpenMainDialog(UserInteraction& ui);
std::unique_ptr<VerifyDialogDriver> OpenVerifyDialog(UserInteraction& ui, const DesignParams& found);
std::unique_ptr<NewDesignDialogDriver> OpenNewDesignDialog(const DesignRequest& initial);
// The front end's own user interaction with caption as the caption of its boxes, and the main dialog shown.
std::unique_ptr<UserInteractionDriver> OpenUserInteraction(const std::u16string& caption);

}  // namespace tallyforge::testing
