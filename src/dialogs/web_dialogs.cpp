// The dialogs in the browser: the page's file chooser for pictures and
// palettes, downloads for the saved files, and the browser's own confirm and
// alert boxes. The files chosen are copied into the page's file system, where
// the program reads them as on the desktop; the saved ones are written there
// and handed to the browser as downloads.

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/paths.h"
#include "base/picture_formats.h"
#include "dialogs/dialogs.h"

// The JavaScript below passes through the C preprocessor: no empty character
// literals and no line comments in it.

// clang-format off
// Shows the file chooser for files ending in one of `accept` (".png,.jpg"),
// copies each chosen file into `folder` and returns the first one's path
// (malloc'ed, "" when nothing was chosen). The chooser opens only while the
// key that asked for it still counts as the user's action.
EM_ASYNC_JS(char*, tessora_choose_files, (const char* accept, int several, const char* folder), {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = UTF8ToString(accept);
    input.multiple = several != 0;
    input.style.display = "none";
    document.body.appendChild(input);
    const files = await new Promise(function(resolve) {
        input.addEventListener("change", function() { resolve(Array.from(input.files)); });
        input.addEventListener("cancel", function() { resolve([]); });
        input.click();
    });
    input.remove();
    const target = UTF8ToString(folder);
    let first = "";
    for (const file of files) {
        const path = target + "/" + file.name;
        FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
        if (!first) first = path;
    }
    const size = lengthBytesUTF8(first) + 1;
    const result = _malloc(size);
    stringToUTF8(first, result, size);
    return result;
});

// Offers the file at `path` as a download named `name`, then removes the
// page's copy.
EM_JS(void, tessora_offer_download, (const char* path, const char* name), {
    const file = UTF8ToString(path);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([FS.readFile(file)], {type: "image/png"}));
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    FS.unlink(file);
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
});

EM_JS(int, tessora_confirm, (const char* text), { return window.confirm(UTF8ToString(text)) ? 1 : 0; });

EM_JS(void, tessora_alert, (const char* text), { window.alert(UTF8ToString(text)); });
// clang-format on

namespace dialogs {

namespace {

// The page's folders: what was chosen in the file chooser, and what waits to
// be downloaded.
const char* const pictures_folder = "/pictures";
const char* const palettes_folder = "/palettes";
const char* const downloads_folder = "/downloads";

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

std::string accept_list(const std::vector<std::string>& extensions) {
    std::string list;
    for (const std::string& extension : extensions) {
        if (!list.empty()) list += ',';
        list += '.' + extension;
    }
    return list;
}

std::string choose_files(const std::vector<std::string>& extensions, bool several, const char* folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::unique_ptr<char, FreeDeleter> chosen(
        tessora_choose_files(accept_list(extensions).c_str(), several ? 1 : 0, folder));
    return chosen ? std::string(chosen.get()) : std::string();
}

// The browser's boxes have no title of their own: the caption leads the text.
std::string box_text(const std::string& text, const std::string& caption) { return caption + "\n\n" + text; }

}  // namespace

// The start folder means nothing to the browser's chooser, which remembers its own.
std::string open_file_dialog(std::string) {
    return choose_files(base::picture_extension_names(), false, pictures_folder);
}

// Several palette files may be chosen at once: the first becomes the palette.
std::string open_palette_dialog(std::string, std::vector<std::string> extensions) {
    return choose_files(extensions, true, palettes_folder);
}

// No name to ask for: the files are downloads named as the desktop proposes,
// and the browser's download settings decide where they go.
std::string save_file_dialog(std::string, std::string proposed_name) {
    std::error_code ignored;
    std::filesystem::create_directories(downloads_folder, ignored);
    return base::join(downloads_folder, proposed_name);
}

void offer_saved_files(std::vector<std::string> paths) {
    for (const std::string& path : paths) {
        std::error_code missing;
        if (!std::filesystem::is_regular_file(path, missing)) continue;
        tessora_offer_download(path.c_str(), base::file_name(path).c_str());
    }
}

bool ask_yes_no(std::string text, std::string caption) { return tessora_confirm(box_text(text, caption).c_str()) != 0; }

void show_error_message(std::string text, std::string caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    tessora_alert(box_text(text, caption).c_str());
}

// The browser always shows its boxes.
bool can_show_dialogs() { return true; }

// The boxes belong to the page.
void set_dialog_owner(gfx::Window*) {}

}  // namespace dialogs

#endif  // __EMSCRIPTEN__
