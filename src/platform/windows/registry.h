// The system registry, through the few operations registration needs, with the same
// signatures as our own store has where there is no system registry.
#pragma once

#include <string>

namespace Platform {

class Registry {
public:
    static Registry& Current();

    bool CreateKey(const std::string& keyPath);  // with any missing parents
    bool SetValue(const std::string& keyPath, const std::string& name, const std::string& value);
    bool DeleteTree(const std::string& keyPath);  // the key and everything below it
    bool KeyExists(const std::string& keyPath);
    bool GetValue(const std::string& keyPath, const std::string& name, std::string& value);
};

}  // namespace Platform
