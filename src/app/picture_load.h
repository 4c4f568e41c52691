#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "core/picture/shared_load_progress.h"
#include "editor/image_document.h"

namespace app {

// One picture loading into a document of its own on a second thread, while
// the frame loop goes on: how far it has got, whether it has ended, and the
// document once it has. Destroying an unfinished load cancels it and waits
// for its thread, which stops within a row or a read of the decode.
class PictureLoad {
public:
    explicit PictureLoad(std::string path);
    ~PictureLoad();
    PictureLoad(const PictureLoad&) = delete;
    PictureLoad& operator=(const PictureLoad&) = delete;

    const std::string& path() const { return path_; }
    // How much of the picture is decoded, 0 to 100.
    int percent() const { return progress_.percent(); }
    // Waits at most `timeout` for the load to end; true once it has.
    bool wait(std::chrono::milliseconds timeout) const;
    bool finished() const { return wait(std::chrono::milliseconds(0)); }
    // The document, loaded (is_open) or not (load_failure says why); waits
    // for the load to end. Once only.
    std::unique_ptr<editor::ImageDocument> take_document();

private:
    std::string path_;
    core::SharedLoadProgress progress_;
    std::unique_ptr<editor::ImageDocument> document_;
    // Declared last: its thread uses the members above.
    std::future<bool> loaded_;
};

}  // namespace app
