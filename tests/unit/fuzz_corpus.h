#pragma once

// The committed fuzzing corpus, fuzz/corpus/<target>/ (one folder per fuzz
// target, written by fuzz/make-corpus), as the replay tests read it.

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fuzz_corpus {

inline std::filesystem::path folder() { return std::filesystem::path(TESSORA_SOURCE_DIR) / "fuzz" / "corpus"; }

// Every file under `folder`, in name order.
inline std::vector<std::filesystem::path> files_under(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace fuzz_corpus
