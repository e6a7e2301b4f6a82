/** @file plintary.hpp
 * A header-only C++17 layer over Plintary's C entry (plintary/api.h): the options as an
 * object that frees itself, sources and sinks built from paths, file descriptors, strings
 * and std::function, and every failure thrown as plintary::Error with the code, message
 * and detail the C entry gives. Nothing more is compiled: the calls are the C entry's, so
 * the documents, codes and messages are the command line's.
 *
 *     plintary::Options options;
 *     options.set("of", "bom").on_progress([](plintary::Progress, uint64_t done, uint64_t) {
 *         return done < limit;  // false cancels the run
 *     });
 *     plintary::table("assembly.dwf", plintary::Sink::path("bom.csv"), options);
 *
 * Callbacks run on the thread that made the call. An exception a callback throws stops the
 * run (a writer's as a failed write, a progress callback's as a cancel) and is thrown
 * again from the call once the run has ended, in place of the run's own failure. */
#ifndef PLINTARY_PLINTARY_HPP
#define PLINTARY_PLINTARY_HPP

#include <plintary/plintary.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plintary {

/** A failure of the C entry: its code, its message and its detail, as
 * plintary_last_error_code, _message and _detail give them. what() is the message. */
class Error : public std::runtime_error {
public:
    /** @param code the failure code @param message what went wrong @param detail why */
    Error(HRESULT code, std::string message, std::string detail)
        : std::runtime_error(message),
          code_(code),
          message_(std::move(message)),
          detail_(std::move(detail)) {}
    /** @return the failure code (negative), such as PLINTARY_E_FILE_OPEN_Error */
    HRESULT code() const noexcept { return code_; }
    /** @return what went wrong, as the command line says it after "plintary: " */
    const std::string& message() const noexcept { return message_; }
    /** @return the reason behind it where one is known, else empty */
    const std::string& detail() const noexcept { return detail_; }

private:
    HRESULT code_;
    std::string message_;
    std::string detail_;
};

/** What a progress callback is told of. */
enum class Progress {
    bytes = PLINTARY_PROGRESS_BYTES,
    items = PLINTARY_PROGRESS_ITEMS,
    stored = PLINTARY_PROGRESS_STORED
};

namespace detail {

/** @return the exception a callback threw during the calling thread's current call */
inline std::exception_ptr& pending() {
    static thread_local std::exception_ptr thrown;
    return thrown;
}

/** Throws the callback's exception, else the C entry's failure for a failed code.
 * @param code what the C entry answered */
inline void check(HRESULT code) {
    if (std::exception_ptr thrown = std::exchange(pending(), nullptr))
        std::rethrow_exception(thrown);
    if (code < 0) throw Error(code, plintary_last_error_message(), plintary_last_error_detail());
}

}  // namespace detail

/** The options of a run (plintary_options_set names them); moved, never copied. */
class Options {
public:
    /** Answers true to go on, false to cancel the run. */
    using ProgressFunction = std::function<bool(Progress kind, uint64_t done, uint64_t total)>;

    /** No option set. @throws std::bad_alloc */
    Options() : handle_(plintary_options_new(), plintary_options_free) {
        if (!handle_) throw std::bad_alloc();
    }

    /** Sets an option. @param key its name @param value its value
     * @return this object @throws Error for an unknown key or a value it does not take */
    Options& set(std::string_view key, std::string_view value) {
        detail::check(plintary_options_set(handle_.get(), std::string(key).c_str(),
                                           std::string(value).c_str()));
        return *this;
    }

    /** Takes an option back to its default. @param key its name @return this object */
    Options& reset(std::string_view key) {
        detail::check(plintary_options_set(handle_.get(), std::string(key).c_str(), nullptr));
        return *this;
    }

    /** Has runs with these options tell progress to function (empty: to no one).
     * @param function the callback @return this object */
    Options& on_progress(ProgressFunction function) {
        progress_ = std::make_shared<ProgressFunction>(std::move(function));
        detail::check(plintary_options_set_progress(handle_.get(), *progress_ ? &tell : nullptr,
                                                    progress_.get()));
        return *this;
    }

    /** @return the C entry's handle, valid while this object lives */
    const plintary_options* get() const noexcept { return handle_.get(); }

private:
    static int tell(void* state, int kind, uint64_t done, uint64_t total) {
        try {
            return (*static_cast<ProgressFunction*>(state))(static_cast<Progress>(kind), done,
                                                            total)
                       ? 0
                       : 1;
        } catch (...) {
            detail::pending() = std::current_exception();
            return 1;
        }
    }

    std::unique_ptr<plintary_options, void (*)(plintary_options*)> handle_;
    std::shared_ptr<ProgressFunction> progress_;
};

/** Where a run writes its document. */
class Sink {
public:
    /** Takes the bytes as they come. */
    using WriteFunction = std::function<void(std::string_view bytes)>;

    /** A file, replaced only by the complete document; "-" is standard output.
     * @param file its path @return the sink */
    static Sink path(std::string file) {
        Sink sink;
        sink.path_ = std::move(file);
        sink.sink_.kind = PLINTARY_STREAM_PATH;
        return sink;
    }
    /** An open file descriptor, which stays open. @param fd the descriptor @return the sink */
    static Sink fd(int fd) {
        Sink sink;
        sink.sink_.kind = PLINTARY_STREAM_FD;
        sink.sink_.fd = fd;
        return sink;
    }
    /** A function given each piece of the document. @param write the function
     * @return the sink */
    static Sink callback(WriteFunction write) {
        Sink sink;
        sink.write_ = std::make_shared<WriteFunction>(std::move(write));
        sink.sink_.kind = PLINTARY_STREAM_CALLBACK;
        return sink;
    }
    /** Appends the document to text, which must outlive the call. @param text the string
     * @return the sink */
    static Sink string(std::string& text) {
        return callback([&text](std::string_view bytes) { text.append(bytes); });
    }

    /** @return the C entry's description, valid while this object lives */
    const plintary_sink* get() const noexcept {
        sink_.path = path_.c_str();
        sink_.write = write_ ? &write : nullptr;
        sink_.state = write_.get();
        return &sink_;
    }

private:
    Sink() = default;
    static int write(void* state, const char* bytes, size_t size) {
        try {
            (*static_cast<WriteFunction*>(state))(std::string_view(bytes, size));
            return 0;
        } catch (...) {
            detail::pending() = std::current_exception();
            return EIO;
        }
    }

    std::string path_;
    std::shared_ptr<WriteFunction> write_;
    mutable plintary_sink sink_{};
};

/** Where a run reads EDM JSON from. */
class Source {
public:
    /** Fills up to the buffer's size; answers the count, 0 at the end. */
    using ReadFunction = std::function<size_t(char* buffer, size_t capacity)>;

    /** A file. @param file its path @return the source */
    static Source path(std::string file) {
        Source source;
        source.path_ = std::move(file);
        source.source_.kind = PLINTARY_STREAM_PATH;
        return source;
    }
    /** An open file descriptor, read from where it stands. @param fd the descriptor
     * @return the source */
    static Source fd(int fd) {
        Source source;
        source.source_.kind = PLINTARY_STREAM_FD;
        source.source_.fd = fd;
        return source;
    }
    /** A function that fills buffers. @param read the function @return the source */
    static Source callback(ReadFunction read) {
        Source source;
        source.read_ = std::make_shared<ReadFunction>(std::move(read));
        source.source_.kind = PLINTARY_STREAM_CALLBACK;
        return source;
    }
    /** The document itself, which must outlive the source; each call reads it from its
     * start. @param text the document @return the source */
    static Source text(std::string_view text) {
        auto at = std::make_shared<size_t>(0);
        Source source = callback([text, at](char* buffer, size_t capacity) {
            const size_t n = std::min(capacity, text.size() - *at);
            std::memcpy(buffer, text.data() + *at, n);
            *at += n;
            return n;
        });
        source.start_ = at;
        return source;
    }

    /** @return the C entry's description, valid while this object lives */
    const plintary_source* get() const noexcept {
        if (start_) *start_ = 0;
        source_.path = path_.c_str();
        source_.read = read_ ? &read : nullptr;
        source_.state = read_.get();
        return &source_;
    }

private:
    Source() = default;
    static ptrdiff_t read(void* state, char* buffer, size_t capacity) {
        try {
            return static_cast<ptrdiff_t>((*static_cast<ReadFunction*>(state))(buffer, capacity));
        } catch (...) {
            detail::pending() = std::current_exception();
            return -EIO;
        }
    }

    std::string path_;
    std::shared_ptr<ReadFunction> read_;
    std::shared_ptr<size_t> start_;  // of a text, read again by each call
    mutable plintary_source source_{};
};

/** Makes a package (plintary_create_with) and answers `plintary create`'s document.
 * @param data the EDM JSON, or null for none @param files more files to store
 * @param output where the package goes (empty: it stays in the temporary folder)
 * @param options the options @return the result document @throws Error */
inline std::string create(const Source* data, const std::vector<std::string>& files = {},
                          const std::string& output = {}, const Options& options = Options()) {
    std::vector<const char*> paths;
    for (const std::string& file : files) paths.push_back(file.c_str());
    std::string result;
    const Sink sink = Sink::string(result);
    detail::check(plintary_create_with(
        data != nullptr ? data->get() : nullptr, nullptr, paths.data(), paths.size(),
        output.empty() ? nullptr : output.c_str(), options.get(), sink.get()));
    return result;
}

/** A file that a creation stores beside the EDM data (plintary_file). */
struct File {
    std::string path;    /**< the file */
    bool record = false; /**< also an attachment of the package data's own */
};

/** What a creation is made of (plintary_create_files). */
struct Creation {
    const Source* data = nullptr;              /**< the EDM JSON, or null */
    std::optional<std::string> base_directory; /**< of relative "file" members, if given */
    std::vector<File> files;                   /**< stored after those the data names */
    std::vector<std::string> tables;           /**< "KIND=FILE", instead of data */
};

/** Makes a package (plintary_create_files), the package to output (empty: it stays in the
 * temporary folder), and writes `plintary create`'s document to result.
 * @param creation what it is made of @param output where it goes
 * @param result where the document goes, or null @param options the options @throws Error */
inline void create(const Creation& creation, const std::string& output, const Sink* result,
                   const Options& options = Options()) {
    std::vector<plintary_file> files;
    for (const File& file : creation.files) files.push_back({file.path.c_str(), file.record});
    std::vector<const char*> tables;
    for (const std::string& table : creation.tables) tables.push_back(table.c_str());
    detail::check(plintary_create_files(
        creation.data != nullptr ? creation.data->get() : nullptr,
        creation.base_directory ? creation.base_directory->c_str() : nullptr, files.data(),
        files.size(), tables.data(), tables.size(), output.empty() ? nullptr : output.c_str(),
        options.get(), result != nullptr ? result->get() : nullptr));
}

/** The package's EDM tree as JSON (plintary_read_with), written to out.
 * @param package its path @param out the sink @param options the options @throws Error */
inline void read(const std::string& package, const Sink& out, const Options& options = Options()) {
    detail::check(plintary_read_with(package.c_str(), options.get(), out.get()));
}

/** The package's EDM tree as JSON, in a string. @param package its path
 * @param options the options @return the document @throws Error */
inline std::string read(const std::string& package, const Options& options = Options()) {
    std::string document;
    read(package, Sink::string(document), options);
    return document;
}

/** The bytes of the package's entry (plintary_extract_with), written to out.
 * @param package its path @param entry the entry's name @param out the sink
 * @param options the options @throws Error */
inline void extract(const std::string& package, const std::string& entry, const Sink& out,
                    const Options& options = Options()) {
    detail::check(plintary_extract_with(package.c_str(), entry.c_str(), options.get(), out.get()));
}

/** The summary of the package's manifest (plintary_info_with), written to out.
 * @param package its path @param out the sink @param options the options @throws Error */
inline void info(const std::string& package, const Sink& out, const Options& options = Options()) {
    detail::check(plintary_info_with(package.c_str(), options.get(), out.get()));
}

/** Every finding of validation (plintary_validate), written to out.
 * @param input the package or EDM JSON @param out the sink @param options the options
 * @return the count of errors among the findings @throws Error */
inline size_t validate(const Source& input, const Sink& out, const Options& options = Options()) {
    size_t errors = 0;
    detail::check(plintary_validate(input.get(), options.get(), out.get(), &errors));
    return errors;
}

namespace detail {

/** @return the C strings of the paths, valid while paths lives */
inline std::vector<const char*> CStrings(const std::vector<std::string>& paths) {
    std::vector<const char*> strings;
    for (const std::string& path : paths) strings.push_back(path.c_str());
    return strings;
}

}  // namespace detail

/** The findings of many packages (plintary_validate_packages), written to out.
 * @param inputs packages or folders of them @param out the sink @param options the
 * options ("recursive", "jobs", "json") @return the count of errors @throws Error */
inline size_t validate_packages(const std::vector<std::string>& inputs, const Sink& out,
                                const Options& options = Options()) {
    const std::vector<const char*> paths = detail::CStrings(inputs);
    size_t errors = 0;
    detail::check(
        plintary_validate_packages(paths.data(), paths.size(), options.get(), out.get(), &errors));
    return errors;
}

/** One table of many packages (plintary_table_packages), written to out; each package that
 * cannot be read told to failures unless that is null.
 * @param inputs packages or folders of them @param out the sink @param failures the sink
 * of the failures, or null @param options the options ("of" is required)
 * @return how many packages could not be read @throws Error */
inline size_t table_packages(const std::vector<std::string>& inputs, const Sink& out,
                             const Sink* failures, const Options& options) {
    const std::vector<const char*> paths = detail::CStrings(inputs);
    size_t failed = 0;
    detail::check(plintary_table_packages(paths.data(), paths.size(), options.get(), out.get(),
                                          failures != nullptr ? failures->get() : nullptr,
                                          &failed));
    return failed;
}

/** The changes between two revisions (plintary_diff; "flat" for the total quantities),
 * written to out.
 * @param before a package or EDM JSON document @param after another @param out the sink
 * @param options the options @return whether they differ @throws Error */
inline bool diff(const std::string& before, const std::string& after, const Sink& out,
                 const Options& options = Options()) {
    int differ = 0;
    detail::check(plintary_diff(before.c_str(), after.c_str(), options.get(), out.get(), &differ));
    return differ != 0;
}

/** One kind of element as a table (plintary_table; "of" is required), written to out.
 * @param input a package or EDM JSON document @param out the sink @param options the
 * options @throws Error */
inline void table(const std::string& input, const Sink& out, const Options& options) {
    detail::check(plintary_table(input.c_str(), options.get(), out.get()));
}

/** The HTML page of a package (plintary_view; "against" for the changes from an older
 * revision), written to out.
 * @param package the package @param out the sink @param options the options @throws Error */
inline void view(const std::string& package, const Sink& out, const Options& options = Options()) {
    detail::check(plintary_view(package.c_str(), options.get(), out.get()));
}

/** What an update changes (plintary_update): the new tree from data or from tables (each
 * "KIND=FILE"; neither keeps the tree), the files stored and the entries taken out. */
struct Update {
    const Source* data = nullptr;    /**< the new tree's EDM JSON, or null */
    std::vector<std::string> tables; /**< or its tables */
    std::vector<std::string> attach; /**< files stored */
    std::vector<std::string> remove; /**< stored files' entries taken out */
};

/** Changes the package without making it again (plintary_update), the new package to
 * output, and writes `plintary update`'s document to result.
 * @param package its path @param output where the new package goes (it may be package)
 * @param changes what changes @param result where the document goes, or null
 * @param options the options @throws Error */
inline void update(const std::string& package, const std::string& output, const Update& changes,
                   const Sink* result = nullptr, const Options& options = Options()) {
    const auto pointers = [](const std::vector<std::string>& texts) {
        std::vector<const char*> list;
        for (const std::string& text : texts) list.push_back(text.c_str());
        return list;
    };
    const std::vector<const char*> tables = pointers(changes.tables);
    const std::vector<const char*> attach = pointers(changes.attach);
    const std::vector<const char*> remove = pointers(changes.remove);
    detail::check(plintary_update(
        package.c_str(), changes.data != nullptr ? changes.data->get() : nullptr, tables.data(),
        tables.size(), attach.data(), attach.size(), remove.data(), remove.size(), output.c_str(),
        options.get(), result != nullptr ? result->get() : nullptr));
}

/** A figure of this build (plintary_version_of): "plintary", "package-format",
 * "dwf-product-version" or "type-library". @param what its name
 * @return its text, empty for any other name */
inline std::string version_of(std::string_view what) {
    const char* text = plintary_version_of(std::string(what).c_str());
    return text != nullptr ? text : std::string();
}
/** Takes back every output that a run of the process is still writing, for a host about to
 * end by a signal (plintary_abandon_outputs). */
inline void abandon_outputs() noexcept { plintary_abandon_outputs(); }

}  // namespace plintary

#endif  // PLINTARY_PLINTARY_HPP
