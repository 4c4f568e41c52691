// Fonts on Windows: the family's file in the system's fonts folder, or the
// DejaVu Sans shipped beside the program where the system has no such font.

#include <windows.h>

#include <string>

#include "gfx/font.h"
#include "gfx/graphics_error.h"
#include "base/win32_wide_text.h"

namespace gfx {
namespace {

// The regular face's file name of the families the program asks for.
struct FamilyFile {
    const char* family;
    const wchar_t* file;
};
constexpr FamilyFile family_files[] = {{"Verdana", L"verdana.ttf"}};

// Shipped in the zip with its licence; stands in for any family.
const wchar_t* const fallback_font_file = L"DejaVuSans.ttf";

bool is_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// "C:\Windows\Fonts\", or empty when the system does not say.
std::wstring fonts_folder() {
    wchar_t buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(buffer, length) + L"\\Fonts\\";
}

// The folder of the running program with its closing '\', or empty.
std::wstring program_folder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::wstring::size_type last = buffer.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : buffer.substr(0, last + 1);
}

}  // namespace

std::string find_system_font_file(const std::string& family) {
    for (const FamilyFile& entry : family_files) {
        if (family != entry.family) continue;
        const std::wstring folder = fonts_folder();
        if (!folder.empty() && is_file(folder + entry.file)) return base::utf8_from_wide(folder + entry.file);
    }
    const std::wstring fallback = program_folder() + fallback_font_file;
    if (is_file(fallback)) return base::utf8_from_wide(fallback);
    throw GraphicsError("no system font for \"" + family +
                        "\": neither the fonts folder nor the program's folder has one");
}

}  // namespace gfx
