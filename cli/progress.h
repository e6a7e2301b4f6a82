// What the user sees of a run's work on standard error. Progress: one line, rewritten in
// place, while standard error is a terminal and the work is large (more than
// PLINTARY_PROGRESS_MIN: 16 MiB to store or extract, or 10,000 EDM items to write or
// read), never with -q. With -v: one line per file stored or extracted, as zip lists them.
//
// Each command hands on what the library's progress callback tells it
// (plintary::Options::on_progress), on the thread that called the library; the command
// line's own copying tells of its bytes itself.
#pragma once

#include <cstdint>
#include <string>

namespace PlintaryCli {

class Progress final {
public:
    Progress(bool quiet, bool verbose);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The stages of a run, each shown as it goes.
    void StoringFiles(uint64_t totalBytes);
    void WritingItems(uint64_t totalItems);
    void ReadingItems();
    void Extracting(uint64_t totalBytes);
    void Copying(const std::string& to, uint64_t totalBytes);
    // The bytes of the stage done so far, for the command line's own copying.
    void Done(uint64_t bytes);
    // Clears the line.
    void Finish();

    // -v's line for a file stored whose sizes were not told: "adding: PATH -> ENTRY".
    void Added(const std::string& path, const std::string& entry);
    // The same with the sizes of the entry as the library told of them:
    // "adding: PATH -> ENTRY (deflated 63%)".
    void Added(const std::string& path, const std::string& entry, uint64_t size,
               uint64_t compressedSize);
    // -v's line for a file extracted: "extracting: ENTRY -> PATH".
    void Extracted(const std::string& entry, const std::string& path);

    // The EDM items read so far.
    void ItemsRead(uint64_t items);

private:
    enum class Stage { None, Storing, Writing, Reading, Extracting, Copying };

    void Begin(Stage stage, uint64_t total);
    void Show();
    void Print(const std::string& line);
    void Clear();

    bool showing_;  // standard error is a terminal, and no -q
    bool verbose_;
    uint64_t minimumBytes_;
    uint64_t minimumItems_;
    Stage stage_ = Stage::None;
    bool large_ = false;  // the run's work passed the minimum
    uint64_t total_ = 0;
    uint64_t done_ = 0;
    std::string copyTarget_;
    std::string shown_;  // the line on the terminal now
};

}  // namespace PlintaryCli
