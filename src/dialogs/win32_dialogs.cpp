// The file dialogs and message boxes on Windows: the common dialogs and
// MessageBoxW, owned by the active window. The wide forms keep file names
// outside the ANSI code page; the program's own strings are UTF-8.

#ifdef _WIN32

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "dialogs/dialogs.h"
#include "gfx/win32_wide_text.h"

namespace {

const wchar_t* const open_title = L"Choose a source image";
const wchar_t* const save_title = L"Save as an image";
// One filter pair, "All Files" / "*.*", and the closing NUL of the list.
const wchar_t all_files_filter[] = L"All Files\0*.*\0";
constexpr DWORD path_capacity = 1024;

// The structure sizes are 48 and 88 bytes in a 32-bit build; a 64-bit build
// has larger structures and the system accepts only their own sizes.
#ifndef _WIN64
static_assert(sizeof(GUITHREADINFO) == 48, "GUITHREADINFO size");
static_assert(sizeof(OPENFILENAMEW) == 88, "OPENFILENAMEW size");
#endif

// The active window of the thread that owns the foreground window, looked up
// at every call; no owner when that fails.
HWND owner_window() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(0, &info) ? info.hwndActive : nullptr;
}

using FileDialogCall = BOOL(WINAPI*)(LPOPENFILENAMEW);

std::string file_dialog(const wchar_t* title, FileDialogCall call) {
    wchar_t path[path_capacity] = {};
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner_window();
    request.lpstrFilter = all_files_filter;
    request.lpstrFile = path;
    request.nMaxFile = path_capacity;
    request.lpstrTitle = title;
    request.Flags = OFN_OVERWRITEPROMPT;
    // On failure (cancelled, or a path longer than the buffer) the buffer
    // holds no path: a too-long path leaves the needed size in its first bytes.
    if (!call(&request)) return "";
    return gfx::utf8_from_wide(path);
}

}  // namespace

std::string open_file_dialog() { return file_dialog(open_title, GetOpenFileNameW); }

std::string save_file_dialog() { return file_dialog(save_title, GetSaveFileNameW); }

bool ask_yes_no(std::string text, std::string caption) {
    return MessageBoxW(owner_window(), gfx::wide_from_utf8(text).c_str(), gfx::wide_from_utf8(caption).c_str(),
                       MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void show_error_message(std::string text, std::string caption) {
    MessageBoxW(owner_window(), gfx::wide_from_utf8(text).c_str(), gfx::wide_from_utf8(caption).c_str(),
                MB_ICONERROR | MB_OK);
}

// Windows finds the owner itself at every call.
void set_dialog_owner(gfx::Window*) {}

#endif  // _WIN32
