#include "platform/posix/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

namespace Platform {

namespace {

const char kHeader[] = "plintary registry 1";
const char kSeparator = '\\';

struct StoredValue {
    std::string name;
    std::string text;
};

struct StoredKey {
    std::string path;                           // as first written
    std::map<std::string, StoredValue> values;  // by folded name
};

std::string Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Names of a path; false for an empty path or an empty name in it.
bool SplitKeyPath(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    size_t start = 0;
    while (true) {
        const size_t end = path.find(kSeparator, start);
        const std::string name = path.substr(start, end - start);
        if (name.empty()) return false;
        names.push_back(name);
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

// Keys by folded path. Every key's parents are present, and a key's subtree is the range of
// paths that start with its own and a separator (not simply the paths after its own: "a b"
// sorts between "a" and "a\b").
struct RegistryContent {
    std::map<std::string, StoredKey> keys;

    StoredKey* Find(const std::string& path) {
        std::vector<std::string> names;
        if (!SplitKeyPath(path, names)) return nullptr;
        const auto found = keys.find(Fold(path));
        return found == keys.end() ? nullptr : &found->second;
    }

    StoredKey* Ensure(const std::string& path) {
        std::vector<std::string> names;
        if (!SplitKeyPath(path, names)) return nullptr;
        StoredKey* key = nullptr;
        std::string folded;
        for (const std::string& name : names) {
            const std::string parentPath = key == nullptr ? std::string() : key->path + kSeparator;
            folded += (folded.empty() ? "" : std::string(1, kSeparator)) + Fold(name);
            key = &keys[folded];
            if (key->path.empty()) key->path = parentPath + name;
        }
        return key;
    }

    bool EraseTree(const std::string& path) {
        if (Find(path) == nullptr) return false;
        const std::string below = Fold(path) + kSeparator;
        auto end = keys.lower_bound(below);
        while (end != keys.end() && StartsWith(end->first, below)) ++end;
        keys.erase(keys.lower_bound(below), end);
        keys.erase(Fold(path));
        return true;
    }

    std::vector<std::string> ChildNames(const std::string& path) {
        std::vector<std::string> names;
        const StoredKey* key = Find(path);
        if (key == nullptr) return names;
        const std::string below = Fold(path) + kSeparator;
        for (auto at = keys.lower_bound(below); at != keys.end() && StartsWith(at->first, below);
             ++at) {
            const std::string rest = at->second.path.substr(key->path.size() + 1);
            if (rest.find(kSeparator) == std::string::npos) names.push_back(rest);
        }
        return names;
    }
};

namespace {

// The file: a header line, then one line per key ("K", path) followed by one per value of
// it ("V", path, name, text), then "E" and the number of K and V lines, so that a file cut
// short is told from a complete one. Fields are separated by tabs; tabs, line ends and "%"
// inside them are written as "%" and two hex digits.
std::string Escape(const std::string& field) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : field) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& field, std::string& out) {
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        if (i + 2 >= field.size()) return false;
        const int high = HexValue(field[i + 1]);
        const int low = HexValue(field[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string Serialise(const RegistryContent& content) {
    std::string text = std::string(kHeader) + "\n";
    size_t records = 0;
    for (const auto& entry : content.keys) {
        const StoredKey& key = entry.second;
        text += "K\t" + Escape(key.path) + "\n";
        ++records;
        for (const auto& value : key.values) {
            text += "V\t" + Escape(key.path) + "\t" + Escape(value.second.name) + "\t" +
                    Escape(value.second.text) + "\n";
            ++records;
        }
    }
    text += "E\t" + std::to_string(records) + "\n";
    return text;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

bool ParseRecord(const std::vector<std::string>& fields, RegistryContent& content) {
    std::string path;
    if (fields.size() < 2 || !Unescape(fields[1], path)) return false;
    if (fields[0] == "K" && fields.size() == 2) return content.Ensure(path) != nullptr;
    if (fields[0] != "V" || fields.size() != 4) return false;
    StoredKey* key = content.Find(path);
    StoredValue value;
    if (key == nullptr || !Unescape(fields[2], value.name) || !Unescape(fields[3], value.text))
        return false;
    key->values[Fold(value.name)] = value;
    return true;
}

bool ParseEnd(const std::vector<std::string>& fields, size_t records) {
    return fields.size() == 2 && fields[0] == "E" && fields[1] == std::to_string(records);
}

bool Parse(const std::string& text, RegistryContent& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) return false;  // the last line is cut short
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 2 || lines.front() != kHeader) return false;
    const size_t records = lines.size() - 2;
    for (size_t i = 1; i <= records; ++i)
        if (!ParseRecord(SplitFields(lines[i]), content)) return false;
    return ParseEnd(SplitFields(lines.back()), records);
}

// Files and directories.

bool ReadAll(int descriptor, std::string& text) {
    char buffer[8192];
    while (true) {
        const ssize_t n = read(descriptor, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

bool WriteAll(int descriptor, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(descriptor, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::string ParentDirectory(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool CreateDirectories(const std::string& directory) {
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// The new text goes to a temporary file beside the old, reaches the disk, and only then
// takes the old one's name, so the file is always either the old or the new whole.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkostemp(&temporary[0], O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool written = WriteAll(descriptor, text) && fsync(descriptor) == 0;
    const bool closed = close(descriptor) == 0;
    if (written && closed && rename(temporary.c_str(), path.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

// Held while a process reads, changes and writes the file, so that two processes changing
// it at once do not lose each other's changes. The lock is on a file of its own because
// the registry file itself is replaced by every change.
class ChangeLock {
public:
    explicit ChangeLock(const std::string& path)
        : descriptor_(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (descriptor_ < 0) return;
        while (flock(descriptor_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(descriptor_);
                descriptor_ = -1;
                return;
            }
        }
    }
    ~ChangeLock() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    bool Held() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != 0) return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

Registry& Registry::Current() {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<Registry>> byPath;
    const std::lock_guard<std::mutex> guard(lock);
    const std::string path = DefaultPath();
    std::unique_ptr<Registry>& registry = byPath[path];
    if (!registry) registry = std::make_unique<Registry>(path);
    return *registry;
}

std::string Registry::DefaultPath() {
    const char* chosen = std::getenv("PLINTARY_REGISTRY");
    if (chosen != nullptr && chosen[0] != 0) return chosen;
    // A relative XDG setting does not count: only an absolute directory is taken.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/plintary/registry";
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config/plintary/registry";
}

Registry::Registry(std::string filePath)
    : path_(std::move(filePath)), content_(std::make_unique<RegistryContent>()) {}

Registry::~Registry() = default;

// Brings the content up to date with the file; false when the file cannot be used.
bool Registry::Refresh() {
    if (path_.empty()) return false;
    const int descriptor = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno != ENOENT) return Unusable();
        *content_ = RegistryContent();
        signature_ = FileSignature();
        loaded_ = true;
        return healthy_ = true;
    }
    struct stat status {};
    bool ok = healthy_;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ok = Unusable();
    } else if (!loaded_ || !(FileSignature::Of(status) == signature_)) {
        ok = Load(descriptor, FileSignature::Of(status));
    }
    close(descriptor);
    return ok;
}

// The inode tells a replaced file even when size and time stay the same, as they do for a
// change within the file system's time granularity.
Registry::FileSignature Registry::FileSignature::Of(const struct stat& status) {
    FileSignature signature;
    signature.exists = true;
    signature.device = status.st_dev;
    signature.inode = status.st_ino;
    signature.size = status.st_size;
    signature.modified = status.st_mtim;
    return signature;
}

bool Registry::FileSignature::operator==(const FileSignature& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

// The file could not be opened or examined; it is tried afresh next time.
bool Registry::Unusable() {
    loaded_ = false;
    healthy_ = false;
    return false;
}

bool Registry::Load(int descriptor, const FileSignature& signature) {
    std::string text;
    RegistryContent content;
    signature_ = signature;
    loaded_ = true;
    healthy_ = ReadAll(descriptor, text) && Parse(text, content);
    // A damaged file leaves nothing behind that a change could write over it.
    *content_ = healthy_ ? std::move(content) : RegistryContent();
    return healthy_;
}

template <typename Change>
bool Registry::Modify(Change change) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (path_.empty() || !CreateDirectories(ParentDirectory(path_))) return false;
    const ChangeLock lock(path_);
    if (!lock.Held() || !Refresh()) return false;
    RegistryContent changed = *content_;
    if (!change(changed) || !ReplaceFile(path_, Serialise(changed))) return false;
    *content_ = std::move(changed);
    // Read back what was just written, which makes its signature the current one.
    loaded_ = false;
    return Refresh();
}

bool Registry::Readable() {
    const std::lock_guard<std::mutex> guard(mutex_);
    return Refresh();
}

bool Registry::CreateKey(const std::string& keyPath) {
    return Modify([&](RegistryContent& content) { return content.Ensure(keyPath) != nullptr; });
}

bool Registry::SetValue(const std::string& keyPath, const std::string& name,
                        const std::string& value) {
    return Modify([&](RegistryContent& content) {
        StoredKey* key = content.Ensure(keyPath);
        if (key == nullptr) return false;
        StoredValue& stored = key->values[Fold(name)];
        if (stored.name.empty()) stored.name = name;
        stored.text = value;
        return true;
    });
}

bool Registry::DeleteValue(const std::string& keyPath, const std::string& name) {
    return Modify([&](RegistryContent& content) {
        StoredKey* key = content.Find(keyPath);
        return key != nullptr && key->values.erase(Fold(name)) == 1;
    });
}

bool Registry::DeleteTree(const std::string& keyPath) {
    return Modify([&](RegistryContent& content) { return content.EraseTree(keyPath); });
}

bool Registry::KeyExists(const std::string& keyPath) {
    const std::lock_guard<std::mutex> guard(mutex_);
    return Refresh() && content_->Find(keyPath) != nullptr;
}

bool Registry::GetValue(const std::string& keyPath, const std::string& name, std::string& value) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!Refresh()) return false;
    const StoredKey* key = content_->Find(keyPath);
    if (key == nullptr) return false;
    const auto found = key->values.find(Fold(name));
    if (found == key->values.end()) return false;
    value = found->second.text;
    return true;
}

std::vector<std::string> Registry::SubKeys(const std::string& keyPath) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!Refresh()) return {};
    return content_->ChildNames(keyPath);
}

}  // namespace Platform
