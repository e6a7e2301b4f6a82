#include "library_run.h"

#include "output_files.h"
#include "run_files.h"

#include <cerrno>
#include <cstdio>

namespace PlintaryCli {

namespace {

constexpr size_t kPiece = size_t(1) << 16;

}  // namespace

plintary::Options RunOptions() {
    plintary::Options options;
    const std::string& folder = RunFiles::Instance().Folder();
    if (!folder.empty()) options.set("tmpdir", folder);
    return options;
}

plintary::Sink StandardOutputSink() {
    // The library writes in small pieces; stdio buffers them, and only this thread writes
    // standard output meanwhile, so no piece needs stdio's lock.
    return plintary::Sink::callback([](std::string_view bytes) {
        if (fwrite_unlocked(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
            throw OutputError("standard output", errno != 0 ? errno : EIO);
    });
}

void EndLine() {
    if (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
        throw OutputError("standard output", errno);
}

DescriptorWriter::DescriptorWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

plintary::Sink DescriptorWriter::Sink() {
    return plintary::Sink::callback([this](std::string_view bytes) { Write(bytes); });
}

void DescriptorWriter::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() < kPiece) {
        buffer_.append(bytes);
        return;
    }
    Flush();
    if (bytes.size() >= kPiece) {
        const int error = WriteAll(fd_, bytes.data(), bytes.size());
        if (error != 0) throw OutputError(name_, error);
        return;
    }
    buffer_.assign(bytes);
}

void DescriptorWriter::Flush() {
    const int error = WriteAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (error != 0) throw OutputError(name_, error);
}

}  // namespace PlintaryCli
