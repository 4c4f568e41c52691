#pragma once

#include <ostream>
#include <string>

namespace cli {

// What a batch export tells the person waiting for it. The calls come one at
// a time (the batch serialises them), from any of its threads.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    // Picture `number` of `total` (counting from 1) is being exported.
    virtual void started(int number, int total, const std::string& picture) = 0;
    // A picture was not exported, and why.
    virtual void failed(const std::string& picture, const std::string& reason) = 0;
    // Every picture has been tried; `replaced_files` existing files were replaced.
    virtual void finished(int exported, int failed, int replaced_files) = 0;
};

// Progress on the standard error: on a terminal one line rewritten in place
// ("[12/40] name.jpg") and a summary at the end; otherwise only the failures
// and, when files were replaced, a line that says how many.
class StreamProgress : public ExportProgress {
public:
    StreamProgress(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

    void started(int number, int total, const std::string& picture) override;
    void failed(const std::string& picture, const std::string& reason) override;
    void finished(int exported, int failed, int replaced_files) override;

private:
    void clear_line();

    std::ostream& out_;
    bool terminal_;
    bool line_shown_ = false;
    std::string line_;
};

}  // namespace cli
