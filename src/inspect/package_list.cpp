/*
 * Expands the paths of a batch into one flat list, in the order of the inputs. A folder is
 * replaced by its matching files, sorted; any other input is listed as given, whatever its
 * extension and whether or not it exists. A walk that breaks off keeps the files it found and adds
 * one more entry with the folder and the reason.
 */
#include "inspect/package_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace DWFInspect {

namespace fs = std::filesystem;

namespace {

bool IsPackageName(const fs::path& path) {
    std::string extension = path.extension().string();
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have. "A.DWF" gives ".dwf" and matches.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".dwf";
}

template <class Iterator>
void Walk(const std::string& folder, std::vector<std::string>& found, std::error_code& error) {
    Iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // increment reports a failure through error, where ++ would throw; error is tested first, so
    // the paths found so far survive.
    for (; !error && it != Iterator(); it.increment(error)) {
        // A file whose type cannot be read counts as not regular and is passed over without ending
        // the walk.
        std::error_code ignored;
        if (it->is_regular_file(ignored) && IsPackageName(it->path()))
            found.push_back(it->path().string());
    }
}

void ListFolder(const std::string& folder, bool recursive, std::vector<ListedPackage>& listed) {
    std::vector<std::string> found;
    std::error_code error;
    if (recursive) Walk<fs::recursive_directory_iterator>(folder, found, error);
    else Walk<fs::directory_iterator>(folder, found, error);
    // Directory iteration has no specified order; sorting makes the list repeatable.
    std::sort(found.begin(), found.end());
    for (std::string& path : found) listed.push_back({std::move(path), std::string()});
    if (error) listed.push_back({folder, error.message()});
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

std::vector<ListedPackage> ListPackages(const std::vector<std::string>& inputs, bool recursive) {
    std::vector<ListedPackage> listed;
    for (const std::string& input : inputs) {
        if (IsFolder(input)) ListFolder(input, recursive, listed);
        else listed.push_back({input, std::string()});
    }
    return listed;
}

bool NamesManyPackages(const std::vector<std::string>& inputs) {
    return inputs.size() > 1 || (inputs.size() == 1 && IsFolder(inputs[0]));
}

}  // namespace DWFInspect
