#include "app/picture_load.h"

#include <utility>

#include "app/run_beside.h"

namespace app {

PictureLoad::PictureLoad(std::string path)
    : path_(std::move(path)), document_(std::make_unique<editor::ImageDocument>()) {
    loaded_ = run_beside([this] { return document_->load(path_, &progress_); });
}

PictureLoad::~PictureLoad() {
    progress_.cancel();
    if (loaded_.valid()) loaded_.wait();
}

bool PictureLoad::wait(std::chrono::milliseconds timeout) const {
    return !loaded_.valid() || loaded_.wait_for(timeout) == std::future_status::ready;
}

std::unique_ptr<editor::ImageDocument> PictureLoad::take_document() {
    // What load() returned is in the document too; get() passes on what it threw.
    if (loaded_.valid()) loaded_.get();
    return std::move(document_);
}

}  // namespace app
