/*
 * Asks Windows for the path; elsewhere a non-empty directory in the run's settings wins over
 * TMPDIR, with /tmp last.
 */
#include "util/temporary_directory.h"

#include "util/run_settings.h"

#include <cstdlib>

namespace DWFUtil {

String TemporaryDirectory() {
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // Above MAX_PATH, length is the size needed and buffer holds no path.
    if (length == 0 || length > MAX_PATH) return String("C:\\");
    return String(reinterpret_cast<const WideChar*>(buffer), 0, length);
#else
    const RunSettings* run = ThisThreadsRun();
    const char* directory = run != nullptr && !run->temporaryDirectory.empty()
                                ? run->temporaryDirectory.c_str()
                                : std::getenv("TMPDIR");
    String path((directory != nullptr && directory[0] != 0) ? directory : "/tmp");
    // "/tmp" has its last slash at 0, not 3, so it becomes "/tmp/"; "/var/" stays.
    if (path.FindLast('/') != static_cast<int>(path.Length()) - 1) path += "/";
    return path;
#endif
}

}  // namespace DWFUtil
