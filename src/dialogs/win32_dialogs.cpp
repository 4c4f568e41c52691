// The file dialogs and message boxes on Windows: the common dialogs and
// MessageBoxW, owned by the active window. The wide forms keep file names
// outside the ANSI code page; the program's own strings are UTF-8.

#ifdef _WIN32

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialogs.h"
#include "base/picture_formats.h"
#include "base/win32_wide_text.h"

namespace dialogs {

namespace {

const wchar_t* const open_title = L"Choose a source image";
const wchar_t* const save_title = L"Save as an image";
const wchar_t* const palette_title = L"Choose a palette file";
const wchar_t* const palettes_name = L"Palettes";
const wchar_t* const pictures_name = L"Pictures";
const wchar_t* const all_files_name = L"All Files";
const wchar_t* const all_files_pattern = L"*.*";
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

// An open dialog's first filter: its name and the extensions it shows; none
// for the save dialog.
struct OpenFilter {
    const wchar_t* name = nullptr;
    std::vector<std::string> extensions;
};

// The filter list: the open filter (Windows matches patterns in any letter
// case) first, then "All Files"; each name and pattern list ends in a NUL,
// and the list in one more.
std::wstring filter_list(const OpenFilter& filter) {
    std::wstring list;
    if (filter.name != nullptr) {
        list += filter.name;
        list += L'\0';
        for (const std::string& extension : filter.extensions) {
            if (list.back() != L'\0') list += L';';
            list += L"*." + base::wide_from_utf8(extension);
        }
        list += L'\0';
    }
    list += all_files_name;
    list += L'\0';
    list += all_files_pattern;
    list += L'\0';
    return list;  // std::wstring's own terminator closes the list
}

// The folder asked for, else the user's Pictures folder; "" lets Windows choose.
std::wstring start_folder_or_default(const std::string& folder) {
    if (!folder.empty()) {
        const std::wstring wide = base::wide_from_utf8(folder);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return wide;
    }
    wchar_t pictures[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures))) {
        return pictures;
    }
    return L"";
}

using FileDialogCall = BOOL(WINAPI*)(LPOPENFILENAMEW);

std::string file_dialog(const wchar_t* title, FileDialogCall call, const OpenFilter& filter,
                        const std::string& start_folder, const std::string& proposed_name) {
    wchar_t path[path_capacity] = {};
    base::wide_from_utf8(proposed_name).copy(path, path_capacity - 1);
    const std::wstring filters = filter_list(filter);
    const std::wstring folder = start_folder_or_default(start_folder);
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner_window();
    request.lpstrFilter = filters.c_str();
    request.nFilterIndex = 1;
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrFile = path;
    request.nMaxFile = path_capacity;
    request.lpstrTitle = title;
    // No overwrite prompt: the name chosen is never written itself, the
    // program asks about the files it would replace.
    request.Flags = 0;
    // On failure (cancelled, or a path longer than the buffer) the buffer
    // holds no path: a too-long path leaves the needed size in its first bytes.
    if (!call(&request)) return "";
    return base::utf8_from_wide(path);
}

}  // namespace

std::string open_file_dialog(std::string start_folder) {
    const OpenFilter pictures{pictures_name, base::picture_extension_names()};
    return file_dialog(open_title, GetOpenFileNameW, pictures, start_folder, "");
}

std::string open_palette_dialog(std::string start_folder, std::vector<std::string> extensions) {
    return file_dialog(palette_title, GetOpenFileNameW, OpenFilter{palettes_name, std::move(extensions)}, start_folder,
                       "");
}

std::string save_file_dialog(std::string start_folder, std::string proposed_name) {
    return file_dialog(save_title, GetSaveFileNameW, OpenFilter{}, start_folder, proposed_name);
}

// The files are in the folder the user chose.
void offer_saved_files(std::vector<std::string>) {}

bool ask_yes_no(std::string text, std::string caption) {
    return MessageBoxW(owner_window(), base::wide_from_utf8(text).c_str(), base::wide_from_utf8(caption).c_str(),
                       MB_ICONQUESTION | MB_YESNO) == IDYES;
}

// Windows always has a desktop to show a box on.
bool can_show_dialogs() { return true; }

void show_error_message(std::string text, std::string caption) {
    MessageBoxW(owner_window(), base::wide_from_utf8(text).c_str(), base::wide_from_utf8(caption).c_str(),
                MB_ICONERROR | MB_OK);
}

// Windows finds the owner itself at every call.
void set_dialog_owner(gfx::Window*) {}

}  // namespace dialogs

#endif  // _WIN32
