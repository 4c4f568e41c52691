#pragma once

// Helpers for the command, editing and saving tests: a scratch folder, test
// pictures written with FreeImage, loaded documents and scripted dialogs.

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "core/free_image_bitmap.h"
#include "editor/image_document.h"
#include "test_files.h"

namespace command_test {

using ScratchFolder = test_files::TempFolder;

// A 24-bit picture whose pixels all differ from their neighbours, so crops,
// scalings and saved files show where every pixel went.
inline core::FreeImageBitmap make_test_bitmap(int width, int height) {
    core::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    if (!bitmap) throw std::runtime_error("FreeImage_Allocate failed");
    for (int y = 0; y < height; ++y) {
        // FreeImage stores the bottom row first.
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        for (int x = 0; x < width; ++x) {
            row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(x * 7 + y);
            row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(y * 13 + x * 3);
            row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>((x * 31) ^ (y * 17));
        }
    }
    return bitmap;
}

inline void write_test_picture(const std::string& path, int width, int height) {
    const auto bitmap = make_test_bitmap(width, height);
    if (!FreeImage_Save(FIF_PNG, bitmap.get(), path.c_str(), 0)) {
        throw std::runtime_error("could not write " + path);
    }
}

// A document loaded from a `width` x `height` PNG written into `folder`.
// Without a graphic context the display images stay on the CPU.
inline std::unique_ptr<editor::ImageDocument> load_test_document(const ScratchFolder& folder, int width, int height,
                                                                 const std::string& name = "picture.png") {
    const std::string path = folder.file(name);
    write_test_picture(path, width, height);
    auto document = std::make_unique<editor::ImageDocument>();
    if (!document->load(path)) throw std::runtime_error("could not load " + path);
    return document;
}

// Answers the dialogs from a script and records what was shown; puts the real
// dialogs back when it goes. A dialog the script did not expect fails the test.
class ScriptedDialogs {
public:
    ScriptedDialogs() : saved_(dialogs::dialogs()) {
        dialogs::dialogs().open_file = [this](std::string start_folder) {
            open_requests.push_back(start_folder);
            return next_path(open_answers, "open_file");
        };
        dialogs::dialogs().save_file = [this](std::string start_folder, std::string proposed_name) {
            save_requests.push_back({start_folder, proposed_name});
            return next_path(save_answers, "save_file");
        };
        dialogs::dialogs().ask_yes_no = [this](std::string text, std::string caption) {
            log.push_back("ask_yes_no: " + text + " | " + caption);
            if (yes_no_answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << text;
                return false;
            }
            const bool answer = yes_no_answers.front();
            yes_no_answers.pop_front();
            return answer;
        };
        dialogs::dialogs().show_error = [this](std::string text, std::string caption) {
            log.push_back("show_error");
            errors.push_back({text, caption});
        };
        dialogs::dialogs().offer_saved = [this](std::vector<std::string> paths) {
            for (const std::string& path : paths) offered_existing.push_back(std::filesystem::is_regular_file(path));
            offered.push_back(std::move(paths));
        };
    }
    ~ScriptedDialogs() { dialogs::dialogs() = saved_; }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    struct Message {
        std::string text;
        std::string caption;
    };

    struct SaveRequest {
        std::string start_folder;
        std::string proposed_name;
    };

    std::deque<std::string> open_answers;  // "" = cancelled
    std::deque<std::string> save_answers;
    std::deque<bool> yes_no_answers;
    std::vector<std::string> log;  // every dialog shown, in order
    std::vector<Message> errors;
    std::vector<std::string> open_requests;  // each open dialog's start folder
    std::vector<SaveRequest> save_requests;
    std::vector<std::vector<std::string>> offered;  // each offer of saved files
    std::vector<bool> offered_existing;             // whether each offered file was there

private:
    std::string next_path(std::deque<std::string>& answers, const char* which) {
        log.push_back(which);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << which << " dialog";
            return "";
        }
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }

    dialogs::Dialogs saved_;
};

}  // namespace command_test
