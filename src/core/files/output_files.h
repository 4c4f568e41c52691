#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/pixelation.h"
#include "core/result.h"
#include "core/files/write_png_file.h"

namespace core {

// The name of output `index` for files based on `base`: "<base>_<2^index>.png".
std::string output_file_name(const std::string& base, int index);

// The name the save dialog proposes for the outputs of the picture at
// `picture_path`: its file name with ".png" for its extension, so that
// "coffee.png" is proposed for ".../coffee.jpg".
std::string proposed_output_name(const std::string& picture_path);

// The names of the five outputs for `chosen_path` (its extension dropped),
// "<base>_1.png" first.
std::vector<std::string> output_file_names(const std::string& chosen_path);
// Those of the five that exist already (files or anything else by that name),
// in the same order; a save would replace them.
std::vector<std::string> existing_output_files(const std::string& chosen_path);

// One output file that could not be written, and why.
struct FileFailure {
    std::string file;
    WriteError error;
};

// The five outputs on their way to "<base>_1.png" ... "<base>_16.png",
// where base is `chosen_path` without its extension (base::without_extension):
// made from output 0 and written under temporary names, their flushes to the
// disk started (see PendingPngFile), so that the picture is no longer needed.
// finish() waits for the disk and gives each its name; the ones that could not
// be written are returned. With a palette on, each file is an 8-bit indexed
// PNG (colour type 3) whose PLTE holds the palette's colours (and the
// transparent entry, with tRNS, when the result has transparent pixels).
class PendingOutputFiles {
public:
    PendingOutputFiles(const Pixelation& pixelation, const std::string& chosen_path);
    // Call once.
    Result<Done, std::vector<FileFailure>> finish();

private:
    std::string files_base_;
    std::vector<std::unique_ptr<PendingPngFile>> files_;
};

// The five outputs written at once: PendingOutputFiles, finished.
Result<Done, std::vector<FileFailure>> save_outputs(const Pixelation& pixelation, const std::string& chosen_path);

}  // namespace core
