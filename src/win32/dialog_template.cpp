#include "win32/dialog_template.h"

#include <commctrl.h>

#include <string_view>

namespace tallyforge {

namespace {

// The window class and the styles that a control of that kind is made with.
struct ControlStyle {
    const wchar_t* windowClass;
    DWORD style;
};

ControlStyle StyleOf(const ControlResource& control) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.tabStop) {
        style |= WS_TABSTOP;
    }
    if (control.startsGroup) {
        style |= WS_GROUP;
    }
    constexpr DWORD kNumber = ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER;
    switch (control.kind) {
        case ControlKind::DefaultButton:
            return {WC_BUTTONW, style | BS_DEFPUSHBUTTON};
        case ControlKind::PushButton:
            return {WC_BUTTONW, style | BS_PUSHBUTTON};
        case ControlKind::GroupBox:
            return {WC_BUTTONW, style | BS_GROUPBOX};
        case ControlKind::PathBox:
            return {WC_EDITW, style | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER};
        case ControlKind::NumberBox:
            return {WC_EDITW, style | kNumber};
        case ControlKind::ReadOnlyNumber:
            return {WC_EDITW, style | kNumber | ES_READONLY};
        case ControlKind::RadioButton:
            return {WC_BUTTONW, style | BS_AUTORADIOBUTTON};
        case ControlKind::Label:
            return {WC_STATICW, style | SS_LEFT | SS_NOPREFIX};
        case ControlKind::CentredLabel:
            return {WC_STATICW, style | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE};
        case ControlKind::DropDownList:
            return {WC_COMBOBOXW, style | CBS_DROPDOWNLIST | WS_VSCROLL};
        case ControlKind::SpinControl:
            // Its buddy is the control before it; its arrows and the arrow keys in the buddy only notify,
            // the dialog writes the number.
            return {UPDOWN_CLASSW, style | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY};
    }
    return {WC_STATICW, style};
}

// The dialog's own styles: a fixed frame and a title bar in the shell's dialog font, with a close box and a
// task bar entry when the table asks for a close box.
DWORD DialogStyle(const DialogResource& dialog) {
    DWORD style = DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION;
    if (dialog.closeBox) {
        style |= WS_SYSMENU;
    }
    return style;
}

DWORD DialogExStyle(const DialogResource& dialog) {
    return dialog.closeBox ? WS_EX_APPWINDOW : 0;
}

}  // namespace

DialogTemplateWriter::DialogTemplateWriter(DWORD style, DWORD exStyle, int width, int height,
                                           std::u16string_view title) {
    Word(1);       // dlgVer
    Word(0xFFFF);  // signature: the extended template
    Dword(0);      // helpID
    Dword(exStyle);
    Dword(style);
    Word(0);  // the number of controls, counted as they come
    Short(0);
    Short(0);
    Short(width);
    Short(height);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(title);
    Word(static_cast<WORD>(kDialogFontPoints));
    Word(FW_NORMAL);
    Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
    Text(kDialogFontName);
}

void DialogTemplateWriter::Control(DWORD style, const DluRect& rect, int id, std::u16string_view windowClass,
                                   std::u16string_view text) {
    ++words[kControlCountAt];
    Align();
    Dword(0);  // helpID
    Dword(0);  // exStyle
    Dword(style);
    Short(rect.x);
    Short(rect.y);
    Short(rect.width);
    Short(rect.height);
    Dword(static_cast<DWORD>(id));
    Text(windowClass);
    Text(text);
    Word(0);  // no creation data
}

void DialogTemplateWriter::Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
}

void DialogTemplateWriter::Text(std::u16string_view text) {
    for (const char16_t unit : text) {
        Word(static_cast<WORD>(unit));
    }
    Word(0);
}

void DialogTemplateWriter::Align() {
    if (words.size() % 2 != 0) {
        Word(0);
    }
}

std::vector<WORD> MakeDialogTemplate(const DialogResource& dialog) {
    DialogTemplateWriter out(DialogStyle(dialog), DialogExStyle(dialog), dialog.width, dialog.height, dialog.title);
    bool first = true;
    for (const ControlResource& control : dialog.controls) {
        ControlStyle style = StyleOf(control);
        // The first control starts the first group, which the dialog manager's arrow keys need.
        if (first) {
            style.style |= WS_GROUP;
            first = false;
        }
        out.Control(style.style, control.rect, control.id,
                    std::u16string_view(reinterpret_cast<const char16_t*>(style.windowClass)), control.text);
    }
    return out.Take();
}

}  // namespace tallyforge
