// The file dialogs and message boxes on Windows: the common dialogs and
// MessageBoxA, in their ANSI forms, owned by the active window.

#ifdef _WIN32

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "dialogs/dialogs.h"
#include "gfx/picture_extensions.h"

namespace {

const char* const open_title = "Choose a source image";
const char* const save_title = "Save as an image";
const char* const pictures_name = "Pictures";
const char* const all_files_name = "All Files";
const char* const all_files_pattern = "*.*";
constexpr DWORD path_capacity = 1024;

// The structure sizes are 48 and 88 bytes in a 32-bit build; a 64-bit build
// has larger structures and the system accepts only their own sizes.
#ifndef _WIN64
static_assert(sizeof(GUITHREADINFO) == 48, "GUITHREADINFO size");
static_assert(sizeof(OPENFILENAMEA) == 88, "OPENFILENAMEA size");
#endif

// The active window of the thread that owns the foreground window, looked up
// at every call; no owner when that fails.
HWND owner_window() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(0, &info) ? info.hwndActive : nullptr;
}

// The filter list: "Pictures" (Windows matches patterns in any letter case)
// first, then "All Files"; each name and pattern list ends in a NUL, and the
// list in one more.
std::string filter_list(bool with_pictures) {
    std::string list;
    if (with_pictures) {
        list += pictures_name;
        list += '\0';
        for (const char* extension : gfx::picture_extensions) {
            if (list.back() != '\0') list += ';';
            list += std::string("*.") + extension;
        }
        list += '\0';
    }
    list += all_files_name;
    list += '\0';
    list += all_files_pattern;
    list += '\0';
    return list;  // std::string's own terminator closes the list
}

// The folder asked for, else the user's Pictures folder; "" lets Windows choose.
std::string start_folder_or_default(const std::string& folder) {
    if (!folder.empty()) {
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return folder;
    }
    char pictures[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures))) {
        return pictures;
    }
    return "";
}

using FileDialogCall = BOOL(WINAPI*)(LPOPENFILENAMEA);

std::string file_dialog(const char* title, FileDialogCall call, bool with_pictures, const std::string& start_folder,
                        const std::string& proposed_name) {
    char path[path_capacity] = {};
    proposed_name.copy(path, path_capacity - 1);
    const std::string filters = filter_list(with_pictures);
    const std::string folder = start_folder_or_default(start_folder);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner_window();
    request.lpstrFilter = filters.c_str();
    request.nFilterIndex = 1;
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrFile = path;
    request.nMaxFile = path_capacity;
    request.lpstrTitle = title;
    request.Flags = OFN_OVERWRITEPROMPT;
    // On failure (cancelled, or a path longer than the buffer) the buffer
    // holds no path: a too-long path leaves the needed size in its first bytes.
    if (!call(&request)) return "";
    return std::string(path);
}

}  // namespace

std::string open_file_dialog(std::string start_folder) {
    return file_dialog(open_title, GetOpenFileNameA, true, start_folder, "");
}

std::string save_file_dialog(std::string start_folder, std::string proposed_name) {
    return file_dialog(save_title, GetSaveFileNameA, false, start_folder, proposed_name);
}

bool ask_yes_no(std::string text, std::string caption) {
    return MessageBoxA(owner_window(), text.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void show_error_message(std::string text, std::string caption) {
    MessageBoxA(owner_window(), text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
}

// Windows finds the owner itself at every call.
void set_dialog_owner(gfx::Window*) {}

#endif  // _WIN32
