// Names for the files of one folder, as read --extract gives them: a file's own name,
// else "name (2).ext", "name (3).ext", ... (a leading dot starts no extension), the first
// that is free. The numbering of a name goes on from the number it gave last, so n files
// of one name cost n tries, not n² / 2.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace PlintaryClient {

// "name.ext" numbered: 1 gives the name itself, 2 "name (2).ext".
std::string NumberedName(const std::string& name, uint64_t number);

class FileNames {
public:
    // Offers the name's forms in turn to claim, which answers whether it could take the
    // form (false: the folder has a file of that name); answers the form taken. A form
    // given before is not offered again.
    std::string Choose(const std::string& name,
                       const std::function<bool(const std::string&)>& claim);

    // How many forms were offered to claim so far.
    uint64_t Tries() const { return tries_; }

private:
    std::unordered_map<std::string, uint64_t> next_;  // per name, the number to offer next
    std::unordered_set<std::string> given_;
    uint64_t tries_ = 0;
};

}  // namespace PlintaryClient
