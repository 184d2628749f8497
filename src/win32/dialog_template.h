#pragma once

// The dialogs' templates in the form the Windows dialog manager reads (DLGTEMPLATEEX), made in memory from
// the shared tables, so that Windows itself lays the dialogs out in dialog units of their own font.

#include <windows.h>

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/dialog_resources.h"

namespace tallyforge {

// Writes a template: the dialog, in the shared templates' font, then its controls one by one.
class DialogTemplateWriter {
public:
    // The dialog with no menu and the standard dialog class; width and height in dialog units.
    DialogTemplateWriter(DWORD style, DWORD exStyle, int width, int height, std::u16string_view title);
    // A control of a window class (WC_BUTTONW, WC_LISTVIEWW and the like) with no extended style.
    void Control(DWORD style, const DluRect& rect, int id, std::u16string_view windowClass, std::u16string_view text);
    // The whole template, DWORD-aligned.
    std::vector<WORD> Take() { return std::move(words); }

private:
    static constexpr std::size_t kControlCountAt = 8;  // dlgVer, signature, helpID, exStyle, style: 8 words

    void Word(WORD value) { words.push_back(value); }
    void Dword(DWORD value);
    void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
    // A zero-terminated string.
    void Text(std::u16string_view text);
    // Every control's entry starts on a DWORD boundary.
    void Align();

    std::vector<WORD> words;
};

// The whole template, DWORD-aligned, for CreateDialogIndirectParamW and DialogBoxIndirectParamW.
std::vector<WORD> MakeDialogTemplate(const DialogResource& dialog);

}  // namespace tallyforge
