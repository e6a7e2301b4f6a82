/*
 * Turns registration script text into changes in a registry. The parser reads the whole text into
 * a tree of entries first, and only then does a walk over that tree write keys and values or
 * delete them, so a malformed script leaves the registry untouched. Registering and unregistering
 * share the same parsing and root handling and differ only in the step applied to each entry below
 * a root. A registry step that fails ends the walk, and what was done before it stays done.
 */
#include "automation/registry_script.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace DWFAutomation {

namespace {

struct Entry {
    enum Kind { Key, Value } kind = Key;
    bool noRemove = false;
    bool forceRemove = false;
    std::string name;
    // Tells a key without a default text from one whose text is empty; the two are registered by
    // different calls.
    bool hasText = false;
    std::string text;
    std::vector<Entry> children;
};

// Word and Quoted stay apart because only a bare word can act as a modifier, as val or as the type
// s; a key named 'val' in quotes is just a name.
struct Token {
    enum Kind { End, Word, Quoted, Open, Close, Equals } kind = End;
    std::string text;
};

// Recursive descent with one token of lookahead: current_ is the token not yet consumed, and at_
// is the position just after it. Script and substitutions are held by reference and must outlive
// the parser.
class Parser {
public:
    Parser(const std::string& script, const RegistrySubstitutions& substitutions)
        : script_(script), substitutions_(substitutions) {}

    // The script's root keys, each with its tree; false when the script is malformed.
    bool Parse(std::vector<Entry>& roots) {
        Next();
        while (current_.kind != Token::End) {
            Entry root;
            if (!ParseEntry(root, 0) || root.kind != Entry::Key) return false;
            roots.push_back(std::move(root));
        }
        // A broken token also reads as End, so leaving the loop does not prove success; ok_ tells
        // the two apart.
        return ok_;
    }

private:
    // Bounds the recursion here and, since the tree can be no deeper, in Register and Unregister
    // too. Roots are at depth 0, so an entry at depth 65 is refused.
    static constexpr int kMaximumDepth = 64;

    // Expects current_ on the entry's first token and on success leaves it on the first token
    // after the entry, which is where the caller's loop resumes.
    bool ParseEntry(Entry& entry, int depth) {
        if (depth > kMaximumDepth || !IsName(current_)) return false;
        if (current_.kind == Token::Word && (Is("NoRemove") || Is("ForceRemove"))) {
            (Is("NoRemove") ? entry.noRemove : entry.forceRemove) = true;
            Next();
            if (!IsName(current_)) return false;
        }
        if (current_.kind == Token::Word && Is("val")) {
            entry.kind = Entry::Value;
            Next();
            if (!IsName(current_)) return false;
        }
        entry.name = current_.text;
        Next();
        if (current_.kind == Token::Equals) {
            Next();
            if (current_.kind != Token::Word || current_.text != "s")
                return false;  // text values only
            Next();
            if (!IsName(current_)) return false;
            entry.hasText = true;
            entry.text = current_.text;
            Next();
        }
        // A value must have a text and cannot have a block; a brace after it is then met by the
        // enclosing loop, which finds no name there and fails.
        if (entry.kind == Entry::Value) return entry.hasText;
        if (current_.kind != Token::Open) return true;
        Next();
        while (current_.kind != Token::Close) {
            if (current_.kind == Token::End) return false;
            Entry child;
            if (!ParseEntry(child, depth + 1)) return false;
            entry.children.push_back(std::move(child));
        }
        Next();
        return true;
    }

    static bool IsName(const Token& token) {
        return token.kind == Token::Word || token.kind == Token::Quoted;
    }
    bool Is(const char* word) const { return current_.text == word; }

    void Next() {
        while (at_ < script_.size() && std::isspace(static_cast<unsigned char>(script_[at_])))
            ++at_;
        current_ = Token{};
        if (at_ >= script_.size()) return;
        const char c = script_[at_];
        if (c == '{' || c == '}' || c == '=') {
            current_.kind = c == '{' ? Token::Open : c == '}' ? Token::Close : Token::Equals;
            ++at_;
            return;
        }
        std::string raw;
        if (c == '\'') {
            current_.kind = Token::Quoted;
            for (++at_;; ++at_) {
                if (at_ >= script_.size()) {
                    ok_ = false;
                    current_.kind = Token::End;
                    return;
                }
                if (script_[at_] == '\'') {
                    // A doubled quote stands for one quote and does not end the text; the extra
                    // step here plus the loop's own skip both.
                    if (at_ + 1 < script_.size() && script_[at_ + 1] == '\'') {
                        raw += '\'';
                        ++at_;
                        continue;
                    }
                    ++at_;
                    break;
                }
                raw += script_[at_];
            }
        } else {
            current_.kind = Token::Word;
            while (at_ < script_.size() &&
                   !std::isspace(static_cast<unsigned char>(script_[at_])) &&
                   std::strchr("{}='", script_[at_]) == nullptr)
                raw += script_[at_++];
        }
        // Substitution comes after the token's limits are found, so a path with spaces, quotes or
        // braces put in for %MODULE% remains one token.
        if (!Substitute(raw, current_.text)) {
            ok_ = false;
            current_.kind = Token::End;
        }
    }

    // For "%MODULE%" the name is found between positions 0 and 7 and reading goes on at 8.
    // Inserted values are not scanned again, so a percent sign inside one is kept as it is. An
    // unclosed percent sign or an unknown name fails.
    bool Substitute(const std::string& raw, std::string& text) const {
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '%') {
                text += raw[i];
                continue;
            }
            const size_t end = raw.find('%', i + 1);
            if (end == std::string::npos) return false;
            const std::string name = raw.substr(i + 1, end - i - 1);
            if (name.empty()) {
                text += '%';
            } else {
                const std::string* value = Find(name);
                if (value == nullptr) return false;
                text += *value;
            }
            i = end;
        }
        return true;
    }

    const std::string* Find(const std::string& name) const {
        for (const auto& substitution : substitutions_)
            if (substitution.first == name) return &substitution.second;
        return nullptr;
    }

    const std::string& script_;
    const RegistrySubstitutions& substitutions_;
    size_t at_ = 0;
    Token current_;
    bool ok_ = true;
};

// The registry's name of a root key the scripts abbreviate.
std::string RootName(const std::string& name) {
    if (name == "HKCR") return "HKEY_CLASSES_ROOT";
    if (name == "HKCU") return "HKEY_CURRENT_USER";
    if (name == "HKLM") return "HKEY_LOCAL_MACHINE";
    return name;
}

// Writes the parent before its children, since their paths are built on its key.
bool Register(Platform::Registry& registry, const Entry& entry, const std::string& parent) {
    if (entry.kind == Entry::Value) return registry.SetValue(parent, entry.name, entry.text);
    const std::string key = parent + "\\" + entry.name;
    // Deleting first ensures that subkeys and values left by an earlier registration do not
    // survive beside the new ones.
    if (entry.forceRemove && registry.KeyExists(key) && !registry.DeleteTree(key)) return false;
    if (!(entry.hasText ? registry.SetValue(key, "", entry.text) : registry.CreateKey(key)))
        return false;
    for (const Entry& child : entry.children)
        if (!Register(registry, child, key)) return false;
    return true;
}

// What is not there is no failure to remove: classes that share keys remove them once
// between them.
bool Unregister(Platform::Registry& registry, const Entry& entry, const std::string& parent) {
    if (entry.kind == Entry::Value) return true;  // values go with their keys
    const std::string key = parent + "\\" + entry.name;
    // The children need no visit here because the whole tree goes, including keys the script does
    // not mention.
    if (!entry.noRemove) return !registry.KeyExists(key) || registry.DeleteTree(key);
    for (const Entry& child : entry.children)
        if (!Unregister(registry, child, key)) return false;
    return true;
}

// The step receives an entry and its parent's path and answers false on failure. Roots only supply
// the start of that path, so they are neither created nor deleted themselves.
template <typename Step>
ScriptResult Run(const std::string& script, const RegistrySubstitutions& substitutions, Step step) {
    std::vector<Entry> roots;
    if (!Parser(script, substitutions).Parse(roots)) return ScriptResult::Malformed;
    for (const Entry& root : roots)
        for (const Entry& child : root.children)
            if (!step(child, RootName(root.name))) return ScriptResult::RegistryFailed;
    return ScriptResult::Done;
}

}  // namespace

ScriptResult RegisterScript(Platform::Registry& registry, const std::string& script,
                            const RegistrySubstitutions& substitutions) {
    return Run(script, substitutions, [&](const Entry& entry, const std::string& root) {
        return Register(registry, entry, root);
    });
}

ScriptResult UnregisterScript(Platform::Registry& registry, const std::string& script,
                              const RegistrySubstitutions& substitutions) {
    return Run(script, substitutions, [&](const Entry& entry, const std::string& root) {
        return Unregister(registry, entry, root);
    });
}

}  // namespace DWFAutomation
