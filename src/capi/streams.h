// The caller's streams (plintary_source, plintary_sink) as the library reads and writes:
// a path, a file descriptor or a callback behind the JSON layer's source and sink. A sink
// at a path is an output file of the tools (client/output_file.h), replaced only when the
// run commits it; every sink also serves as a stdio stream for copying bytes.
#pragma once

#include "client/inspect_runs.h"
#include "client/output_file.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

#include <plintary/com.h>

#pragma GCC visibility push(default)
#include <plintary/api.h>
#pragma GCC visibility pop

#include <cstdio>
#include <memory>
#include <string>

namespace PlintaryCEntry {

class SinkOutput {
public:
    // Throws Failure for a sink that names nothing, OutputError when the file at its path
    // cannot be made.
    explicit SinkOutput(const plintary_sink* sink);
    ~SinkOutput();
    SinkOutput(const SinkOutput&) = delete;
    SinkOutput& operator=(const SinkOutput&) = delete;

    PlintaryClient::DocumentOutput Document(DWFJson::JsonStyle style) {
        return PlintaryClient::DocumentOutput{*sink_, name_, style};
    }
    // A stream whose writes go to the sink; its first failure is Error().
    std::FILE* Stream();
    int Error() const { return error_; }
    const std::string& Name() const { return name_; }

    // The document is complete: a file put in place. Throws OutputError.
    void Commit();

private:
    class Callback;

    std::string name_;
    std::unique_ptr<PlintaryClient::OutputFile> file_;
    std::unique_ptr<DWFJson::JsonFdSink> fdSink_;  // for a path or a descriptor
    std::unique_ptr<Callback> callbackSink_;
    DWFJson::JsonSink* sink_ = nullptr;
    std::FILE* stream_ = nullptr;
    int error_ = 0;
};

class SourceInput {
public:
    // Throws Failure for a source that names nothing, FILE_OPEN_Error for a path that
    // cannot be read.
    explicit SourceInput(const plintary_source* source);
    ~SourceInput();
    SourceInput(const SourceInput&) = delete;
    SourceInput& operator=(const SourceInput&) = delete;

    DWFJson::JsonSource& Source() { return *source_; }
    // How messages call it: its path, else empty.
    const std::string& Name() const { return name_; }
    // Where its relative file names start: the folder of its path, else empty.
    std::string BaseDirectory() const;

private:
    class Callback;

    // A refused document is read a second time for the message with line and column, so a
    // stream that cannot go back is read through a spool.
    void Spool(DWFJson::JsonSource& inner);

    std::string name_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<DWFJson::JsonFileSource> fileSource_;
    std::unique_ptr<DWFJson::JsonFdSource> fdSource_;
    std::unique_ptr<Callback> callbackSource_;
    std::unique_ptr<DWFJson::JsonSpoolingSource> spooled_;
    DWFJson::JsonSource* source_ = nullptr;
};

}  // namespace PlintaryCEntry
