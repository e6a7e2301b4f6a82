// The registry where classes are registered, for platforms that have none: a tree of keys,
// each with named text values, kept in one file that every process of the user shares.
// Key and value names compare without regard to ASCII case and keep the case they were
// first written with; the default value of a key has the empty name. Key paths are UTF-8,
// their names separated by backslashes: "HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32".
#pragma once

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace Platform {

struct RegistryContent;

class Registry {
public:
    // The registry at the location the environment names: the file PLINTARY_REGISTRY when
    // set, else $XDG_CONFIG_HOME/plintary/registry (XDG_CONFIG_HOME being $HOME/.config
    // when unset).
    static Registry& Current();
    static std::string DefaultPath();

    // A registry kept in the file at filePath, which need not exist yet.
    explicit Registry(std::string filePath);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::string& FilePath() const { return path_; }

    // False when the file exists but cannot be read or is damaged; then every other
    // function fails too, and nothing is written over the file, until it is repaired.
    bool Readable();

    // Every change is in the file when the function returns true.
    bool CreateKey(const std::string& keyPath);  // with any missing parents
    bool SetValue(const std::string& keyPath, const std::string& name, const std::string& value);
    bool DeleteValue(const std::string& keyPath, const std::string& name);
    bool DeleteTree(const std::string& keyPath);  // the key and everything below it

    bool KeyExists(const std::string& keyPath);
    bool GetValue(const std::string& keyPath, const std::string& name, std::string& value);
    // The names of the key's direct subkeys; empty when it has none or does not exist.
    std::vector<std::string> SubKeys(const std::string& keyPath);

private:
    // What tells that another process replaced the file since it was read.
    struct FileSignature {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};

        static FileSignature Of(const struct stat& status);
        bool operator==(const FileSignature& other) const;
    };

    bool Refresh();
    bool Load(int descriptor, const FileSignature& signature);
    bool Unusable();
    template <typename Change>
    bool Modify(Change change);

    const std::string path_;
    std::mutex mutex_;
    std::unique_ptr<RegistryContent> content_;
    FileSignature signature_;
    bool loaded_ = false;
    bool healthy_ = false;
};

}  // namespace Platform
