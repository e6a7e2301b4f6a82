/*
 * Picks the reader or writer for a caller's stream by its kind and hides the choice behind a plain
 * pointer, sink_ or source_, into an object that a sibling member owns. Output goes to the sink
 * through Document(), or through the stdio stream that Stream() opens on first use; Commit() comes
 * last, as it flushes that stream before the file is put in place. Input from a path is read from
 * the opened file, while a descriptor or callback is read through a spool.
 */
#include "capi/streams.h"

#include "capi/failure.h"
#include "util/dwf_error.h"

#include <cerrno>
#include <cstring>

namespace PlintaryCEntry {

class SinkOutput::Callback final : public DWFJson::JsonSink {
public:
    Callback(plintary_write_callback write, void* state) : write_(write), state_(state) {}
    int Write(const char* data, size_t size) override {
        // An empty write succeeds without a call, so the caller's function sees only sizes above
        // zero; its result is passed on as the error, zero meaning success.
        return size == 0 ? 0 : write_(state_, data, size);
    }

private:
    plintary_write_callback write_;
    void* state_;
};

SinkOutput::SinkOutput(const plintary_sink* sink) {
    if (sink == nullptr) throw Failure{E_POINTER, "out is null"};
    switch (sink->kind) {
        case PLINTARY_STREAM_PATH:
            if (sink->path == nullptr) throw Failure{E_POINTER, "out.path is null"};
            file_ = std::make_unique<PlintaryClient::OutputFile>(sink->path);
            name_ = file_->Name();
            fdSink_ = std::make_unique<DWFJson::JsonFdSink>(file_->Descriptor());
            sink_ = fdSink_.get();
            break;
        case PLINTARY_STREAM_FD:
            if (sink->fd < 0) throw Failure{E_INVALIDARG, "out.fd is no file descriptor"};
            name_ = "file descriptor " + std::to_string(sink->fd);
            fdSink_ = std::make_unique<DWFJson::JsonFdSink>(sink->fd);
            sink_ = fdSink_.get();
            break;
        case PLINTARY_STREAM_CALLBACK:
            if (sink->write == nullptr) throw Failure{E_POINTER, "out.write is null"};
            name_ = "the writer callback";
            callbackSink_ = std::make_unique<Callback>(sink->write, sink->state);
            sink_ = callbackSink_.get();
            break;
        default: throw Failure{E_INVALIDARG, "out.kind names no kind of stream"};
    }
}

// Closing flushes what the stream still buffers through sink_, which works because the members
// that own the sink are destroyed only after this body has run.
SinkOutput::~SinkOutput() {
    if (stream_ != nullptr) std::fclose(stream_);
}

std::FILE* SinkOutput::Stream() {
    if (stream_ != nullptr) return stream_;
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char* data, size_t size) -> ssize_t {
        auto* self = static_cast<SinkOutput*>(cookie);
        const int error = self->sink_->Write(data, size);
        if (error == 0) return static_cast<ssize_t>(size);
        // The first error is kept, so that a later failure cannot hide the cause that Commit()
        // reports.
        if (self->error_ == 0) self->error_ = error;
        errno = error;
        return -1;
    };
    stream_ = fopencookie(this, "w", functions);
    if (stream_ == nullptr) throw std::bad_alloc();
    return stream_;
}

void SinkOutput::Commit() {
    // Bytes copied through Stream() may still lie in stdio's buffer, so they must reach the sink
    // before the file is committed; a failed flush throws and leaves file_ uncommitted.
    if (stream_ != nullptr && std::fflush(stream_) != 0)
        throw PlintaryClient::OutputError(name_, error_ != 0 ? error_ : errno);
    if (file_) file_->Commit();
}

class SourceInput::Callback final : public DWFJson::JsonSource {
public:
    Callback(plintary_read_callback read, void* state) : read_(read), state_(state) {}
    std::ptrdiff_t Read(char* buffer, size_t capacity) override {
        const std::ptrdiff_t n = read_(state_, buffer, capacity);
        // A bare -1 becomes -EIO, since as a negated errno it would read as EPERM; other negative
        // values pass unchanged. A count above the buffer is cut to it: 5000 for a capacity of
        // 4096 gives 4096.
        return n < 0 ? (n == -1 ? -EIO : n) : std::min<std::ptrdiff_t>(n, capacity);
    }
    bool Rewind() override { return false; }

private:
    plintary_read_callback read_;
    void* state_;
};

SourceInput::SourceInput(const plintary_source* source) {
    if (source == nullptr) throw Failure{E_POINTER, "the source is null"};
    switch (source->kind) {
        case PLINTARY_STREAM_PATH:
            if (source->path == nullptr) throw Failure{E_POINTER, "the source's path is null"};
            name_ = source->path;
            file_ = std::fopen(source->path, "rb");
            if (file_ == nullptr)
                throw ResultFailure(DWF::DwfError(DWF::DwfResult::FILE_OPEN_Error,
                                                  name_ + ": " + std::strerror(errno)));
            fileSource_ = std::make_unique<DWFJson::JsonFileSource>(file_);
            source_ = fileSource_.get();
            break;
        case PLINTARY_STREAM_FD:
            if (source->fd < 0)
                throw Failure{E_INVALIDARG, "the source's fd is no file descriptor"};
            fdSource_ = std::make_unique<DWFJson::JsonFdSource>(source->fd);
            Spool(*fdSource_);
            break;
        case PLINTARY_STREAM_CALLBACK:
            if (source->read == nullptr) throw Failure{E_POINTER, "the source's read is null"};
            callbackSource_ = std::make_unique<Callback>(source->read, source->state);
            Spool(*callbackSource_);
            break;
        default: throw Failure{E_INVALIDARG, "the source's kind names no kind of stream"};
    }
}

void SourceInput::Spool(DWFJson::JsonSource& inner) {
    spooled_ = std::make_unique<DWFJson::JsonSpoolingSource>(inner);
    source_ = spooled_.get();
}

SourceInput::~SourceInput() {
    // Dependents go first: the spool before the source it was built on, and the file's source
    // before its FILE is closed.
    spooled_.reset();
    fileSource_.reset();
    if (file_ != nullptr) std::fclose(file_);
}

// The slash is kept, so a file name can be appended directly: "parts/bom.json" gives "parts/",
// while "bom.json" gives an empty string, as does a descriptor or callback, whose name_ stays
// empty.
std::string SourceInput::BaseDirectory() const {
    const size_t slash = name_.find_last_of('/');
    return slash == std::string::npos ? std::string() : name_.substr(0, slash + 1);
}

}  // namespace PlintaryCEntry
