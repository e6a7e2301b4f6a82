// Writes the Python module's typed interface, plintary/__init__.pyi: a TypedDict for each
// element of the EDM tree in its JSON form, expanded from the one description of the tree
// (edm/edm_description.h), then the module's calls with those types.
//
//   make_python_types OUT.pyi
#include "edm/edm_description.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One nested element of a class, as the child macros record it: the class it belongs to, the JSON
// key it sits under, and whether that key holds an array or a single object.
struct Child {
    std::string childClass;
    std::string key;
    // True for children named through PLINTARY_LIST, false through PLINTARY_ONE; ChildType turns
    // it into the List[...] wrapper.
    bool list;
};

// One class of the tree, filled in by PLINTARY_CLASS. The vectors keep the order of the
// description, and Write emits the members in that order.
struct ClassInfo {
    std::string name;
    std::vector<std::string> attributes;
    std::vector<Child> children;
};

// Drops the first three characters, so EDMAttachment becomes Attachment. The prefix is not
// checked, and substr throws std::out_of_range for a name shorter than three characters.
std::string PythonName(const std::string& edmClass) { return edmClass.substr(3); }

// These helpers append to a local variable called info, so they work only where PLINTARY_CLASS
// expands them. An attribute's name is all that is kept, because the interface types every
// attribute as str whatever its initial value or validity.
#define PLINTARY_ATTRIBUTE(name, initial, validity, position) info.attributes.push_back(#name);
// The class is turned into text with #, but the key is passed on as it stands, so the description
// must supply the key as a string expression.
#define PLINTARY_LIST(child, name, key) info.children.push_back({#child, key, true});
#define PLINTARY_ONE(child, name, key) info.children.push_back({#child, key, false});
// Pasting edmClass onto the two prefixes picks that class's own attribute and child lists, so a
// class in PLINTARY_EDM_CLASSES needs both macros defined or this won't compile. The braces give
// each class a fresh info; the finished one is appended to the enclosing function's all.
#define PLINTARY_CLASS(edmClass, element, opening)                                                 \
    {                                                                                              \
        ClassInfo info;                                                                            \
        info.name = #edmClass;                                                                     \
        PLINTARY_EDM_ATTRIBUTES_##edmClass(PLINTARY_ATTRIBUTE)                                     \
            PLINTARY_EDM_CHILDREN_##edmClass(PLINTARY_LIST, PLINTARY_ONE) all.push_back(info);     \
    }

// Expands the whole description into one ClassInfo per class, in the order PLINTARY_EDM_CLASSES
// lists them.
std::vector<ClassInfo> Classes() {
    std::vector<ClassInfo> all;
    PLINTARY_EDM_CLASSES(PLINTARY_CLASS)
    return all;
}

// Looks a class up by its full name, prefix included. The result refers into the caller's vector,
// so that vector must outlive it and stay unchanged meanwhile.
const ClassInfo& Find(const std::vector<ClassInfo>& all, const std::string& name) {
    for (const ClassInfo& info : all)
        if (info.name == name) return info;
    // Reached when no name matches; front() needs a vector with at least one class.
    return all.front();
}

// The JSON type of a child: a class without attributes is the array of its list.
std::string ChildType(const std::vector<ClassInfo>& all, const Child& child) {
    const ClassInfo& info = Find(all, child.childClass);
    // Write emits no TypedDict for a class without attributes, so its name can't be used here. Its
    // first child's class supplies the array's element type instead, and child.list plays no part.
    if (info.attributes.empty() && !info.children.empty())
        return "List[\"" + PythonName(info.children.front().childClass) + "\"]";
    // The quotes make the name a forward reference, so a class may mention one that is defined
    // further down and the order of the classes doesn't matter.
    const std::string type = "\"" + PythonName(info.name) + "\"";
    // For a class EDMAttachment with attributes, a list child gives List["Attachment"] and a
    // single child gives "Attachment".
    return child.list ? "List[" + type + "]" : type;
}

// Copied out verbatim after the generated classes. It uses PackageData without defining it, so the
// tree must yield a class of that name. Where a call is overloaded on output, leaving it out
// returns the result itself, while passing one returns None, a count or a flag. The raw string
// ends at the first closing parenthesis followed by a double quote, so the text must not contain
// that pair.
const char* const kCalls = R"(

class CreationResult(TypedDict):
    package: str
    files: List[Dict[str, str]]


class Finding(TypedDict):
    severity: Literal["error", "warning"]
    location: str
    message: str


Output = Union[str, bytes, "os.PathLike[str]", IO[bytes], IO[str]]
Data = Union[PackageData, str, bytes, IO[bytes], IO[str]]
ProgressCallback = Callable[[Literal["bytes", "items"], int, int], Optional[bool]]
Path = Union[str, bytes, "os.PathLike[str]"]
TableOf = Literal["items", "bom", "manufacturers", "attachments", "attributes", "tree", "flat",
                  "where-used", "package", "alternates"]
Size = Union[int, str]

__version__: str


class Error(Exception):
    code: int
    message: str
    detail: str
    def __init__(self, code: int, message: str, detail: str = ...) -> None: ...


def create(data: Optional[Data] = ..., files: Sequence[Path] = ..., output: Optional[Path] = ...,
           base_directory: Optional[Path] = ..., *, recorded: Sequence[Path] = ...,
           tables: Union[Dict[str, Path], Sequence[Sequence[Any]]] = ...,
           format: Optional[Literal["csv", "tsv"]] = ..., delimiter: Optional[str] = ...,
           strict: bool = ...,
           progress: Optional[ProgressCallback] = ..., threads: Optional[int] = ...,
           tmpdir: Optional[Path] = ...) -> CreationResult: ...
@overload
def read(path: Path, *, omit_initial: bool = ..., compact: bool = ..., output: None = ...,
         progress: Optional[ProgressCallback] = ..., threads: Optional[int] = ...,
         tmpdir: Optional[Path] = ..., extract: Optional[Path] = ..., overwrite: bool = ...,
         skip_existing: bool = ...) -> PackageData: ...
@overload
def read(path: Path, *, omit_initial: bool = ..., compact: bool = ..., output: Output,
         progress: Optional[ProgressCallback] = ..., threads: Optional[int] = ...,
         tmpdir: Optional[Path] = ..., extract: Optional[Path] = ..., overwrite: bool = ...,
         skip_existing: bool = ...) -> None: ...
def extract(path: Path, entry: Union[str, bytes], output: Output, *,
            progress: Optional[ProgressCallback] = ..., tmpdir: Optional[Path] = ...) -> None: ...
@overload
def info(path: Path, *, compact: bool = ..., output: None = ...,
         tmpdir: Optional[Path] = ...) -> Dict[str, Any]: ...
@overload
def info(path: Path, *, compact: bool = ..., output: Output,
         tmpdir: Optional[Path] = ...) -> None: ...
@overload
def validate(path: Optional[Path] = ..., *, data: Optional[Data] = ..., json: bool = ...,
             compact: bool = ..., output: None = ..., progress: Optional[ProgressCallback] = ...,
             threads: Optional[int] = ..., tmpdir: Optional[Path] = ...) -> List[Finding]: ...
@overload
def validate(path: Optional[Path] = ..., *, data: Optional[Data] = ..., json: bool = ...,
             compact: bool = ..., output: Output, progress: Optional[ProgressCallback] = ...,
             threads: Optional[int] = ..., tmpdir: Optional[Path] = ...) -> int: ...
@overload
def diff(before: Path, after: Path, *, json: bool = ..., flat: bool = ..., compact: bool = ...,
         output: None = ..., progress: Optional[ProgressCallback] = ...,
         threads: Optional[int] = ..., tmpdir: Optional[Path] = ...) -> List[Dict[str, Any]]: ...
@overload
def diff(before: Path, after: Path, *, json: bool = ..., flat: bool = ..., compact: bool = ...,
         output: Output, progress: Optional[ProgressCallback] = ...,
         threads: Optional[int] = ..., tmpdir: Optional[Path] = ...) -> bool: ...
@overload
def table(path: Path, of: TableOf, *, format: Literal["csv", "tsv"] = ..., initial: bool = ...,
          root: Optional[str] = ..., item: Optional[str] = ..., leaves: bool = ...,
          roots: bool = ..., depth: Optional[int] = ..., max_rows: Optional[int] = ...,
          output: None = ..., progress: Optional[ProgressCallback] = ...,
          threads: Optional[int] = ..., tmpdir: Optional[Path] = ...) -> str: ...
@overload
def table(path: Path, of: TableOf, *, format: Literal["csv", "tsv"] = ..., initial: bool = ...,
          root: Optional[str] = ..., item: Optional[str] = ..., leaves: bool = ...,
          roots: bool = ..., depth: Optional[int] = ..., max_rows: Optional[int] = ...,
          output: Output, progress: Optional[ProgressCallback] = ...,
          threads: Optional[int] = ..., tmpdir: Optional[Path] = ...) -> None: ...
@overload
def view(path: Path, *, against: Optional[Path] = ..., max_file: Optional[Size] = ...,
         max_embedded: Optional[Size] = ..., output: None = ...,
         progress: Optional[ProgressCallback] = ..., tmpdir: Optional[Path] = ...) -> str: ...
@overload
def view(path: Path, *, against: Optional[Path] = ..., max_file: Optional[Size] = ...,
         max_embedded: Optional[Size] = ..., output: Output,
         progress: Optional[ProgressCallback] = ..., tmpdir: Optional[Path] = ...) -> None: ...
def update(path: Path, output: Path, *, data: Optional[Data] = ...,
           tables: Union[Dict[str, Path], Sequence[Sequence[Any]]] = ...,
           attach: Sequence[Path] = ..., remove: Sequence[str] = ...,
           format: Optional[Literal["csv", "tsv"]] = ..., delimiter: Optional[str] = ...,
           progress: Optional[ProgressCallback] = ..., threads: Optional[int] = ...,
           tmpdir: Optional[Path] = ...) -> CreationResult: ...
def versions() -> Dict[str, str]: ...
)";

void Write(std::ostream& out) {
    const std::vector<ClassInfo> all = Classes();
    // The imports must cover every typing name used by ChildType and kCalls; os is there for
    // os.PathLike.
    out << "# The typed interface of the plintary module: generated by make_python_types from\n"
           "# the description of the EDM tree. Every member of an element is optional, as in\n"
           "# the JSON documents create takes and read gives.\n"
           "import os\n"
           "from typing import (IO, Any, Callable, Dict, List, Literal, Optional, Sequence,\n"
           "                    TypedDict, Union, overload)\n";
    for (const ClassInfo& info : all) {
        // ChildType puts an array in place of such a class. Skipping it also means each class
        // written has at least one member, so no class body is left empty.
        if (info.attributes.empty()) continue;
        // total=False is what makes every key optional to a type checker.
        out << "\n\nclass " << PythonName(info.name) << "(TypedDict, total=False):\n";
        for (const std::string& attribute : info.attributes)
            out << "    " << attribute << ": str\n";
        for (const Child& child : info.children)
            out << "    " << child.key << ": " << ChildType(all, child) << "\n";
        // An attachment in create's input may name the file to store.
        if (info.name == "EDMAttachment") out << "    file: str\n";
    }
    // The text opens with two newlines, which leave the usual two blank lines after the last
    // class.
    out << kCalls;
}

}  // namespace

// Exits with 0 on success, 1 when the file can't be written and 2 on wrong usage, so a build step
// can tell them apart.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_python_types OUT.pyi\n");
        return 2;
    }
    // Binary mode keeps the line ends as plain newlines on every host; an existing file is
    // replaced. A failed open isn't tested here, because the stream stays in its failed state
    // until the check below.
    std::ofstream out(argv[1], std::ios::binary);
    Write(out);
    // Closing flushes the buffer, so an error that appears only then, such as a full disk, is seen
    // by the test that follows.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_python_types: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
