#include "core/files/file_access.h"

#include <sys/stat.h>

#ifdef _WIN32
#include "base/win32_wide_text.h"
#endif

namespace core {

#ifdef _WIN32

std::FILE* open_file(const std::string& path, const char* mode) {
    return ::_wfopen(base::wide_from_utf8(path).c_str(), base::wide_from_utf8(mode).c_str());
}

bool is_regular_file(const std::string& path) {
    struct _stat64 status {};
    return ::_wstat64(base::wide_from_utf8(path).c_str(), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}

FREE_IMAGE_FORMAT free_image_file_type(const std::string& path) {
    return FreeImage_GetFileTypeU(base::wide_from_utf8(path).c_str(), 0);
}

FIBITMAP* free_image_load(FREE_IMAGE_FORMAT format, const std::string& path, int flags) {
    return FreeImage_LoadU(format, base::wide_from_utf8(path).c_str(), flags);
}

#else

std::FILE* open_file(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool is_regular_file(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

FREE_IMAGE_FORMAT free_image_file_type(const std::string& path) { return FreeImage_GetFileType(path.c_str(), 0); }

FIBITMAP* free_image_load(FREE_IMAGE_FORMAT format, const std::string& path, int flags) {
    return FreeImage_Load(format, path.c_str(), flags);
}

#endif

}  // namespace core
