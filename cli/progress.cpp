/*
 * Keeps the state of the current stage and draws it as a single line on standard error. A stage
 * method goes through Begin, which sets the total and decides whether the work is large; Done and
 * ItemsRead then move the count, and Show redraws. The text now on the terminal is kept in shown_,
 * so that Clear and Print know whether there is a line to wipe before anything else is written.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace PlintaryCli {

namespace {

constexpr uint64_t kMinimumBytes = uint64_t(16) << 20;
constexpr uint64_t kMinimumItems = 10000;

// PLINTARY_PROGRESS_MIN: "BYTES,ITEMS", or one number for both; anything else keeps the
// defaults.
void ReadMinimum(uint64_t& bytes, uint64_t& items) {
    // Set first, so that each early return below leaves both defaults whole.
    bytes = kMinimumBytes;
    items = kMinimumItems;
    const char* setting = std::getenv("PLINTARY_PROGRESS_MIN");
    if (setting == nullptr || *setting == '\0') return;
    char* end = nullptr;
    const unsigned long long first = std::strtoull(setting, &end, 10);
    if (end == setting) return;
    if (*end == '\0') {
        // One number serves both: "500" means 500 bytes and 500 items.
        bytes = items = first;
        return;
    }
    if (*end != ',') return;
    const char* rest = end + 1;
    const unsigned long long second = std::strtoull(rest, &end, 10);
    // Nothing has been stored yet, so "500,x" keeps both defaults and not just the second.
    if (end == rest || *end != '\0') return;
    bytes = first;
    items = second;
}

// Commas go in from the right so that earlier positions stay valid: 1234567 becomes 1234,567 and
// then 1,234,567. Three digits or fewer are left alone.
std::string Grouped(uint64_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

std::string Mebibytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

// The percentage is cut, not rounded, so 2 of 3 bytes gives 66%; a total of zero gets none.
std::string OfTotal(uint64_t done, uint64_t total) {
    std::string text = Mebibytes(done) + " of " + Mebibytes(total);
    if (total > 0) text += " (" + std::to_string(done * 100 / total) + "%)";
    return text;
}

}  // namespace

Progress::Progress(bool quiet, bool verbose)
    : showing_(!quiet && isatty(STDERR_FILENO) == 1), verbose_(verbose) {
    ReadMinimum(minimumBytes_, minimumItems_);
}

Progress::~Progress() { Clear(); }

void Progress::Begin(Stage stage, uint64_t total) {
    stage_ = stage;
    total_ = total;
    done_ = 0;
    const uint64_t minimum =
        stage == Stage::Writing || stage == Stage::Reading ? minimumItems_ : minimumBytes_;
    // Once set, large_ stays set, so a small stage that follows a large one is shown too. Reading
    // begins with total 0 and is judged in ItemsRead instead.
    if (total > minimum) large_ = true;
    Show();
}

void Progress::StoringFiles(uint64_t totalBytes) { Begin(Stage::Storing, totalBytes); }
void Progress::WritingItems(uint64_t totalItems) { Begin(Stage::Writing, totalItems); }
void Progress::ReadingItems() { Begin(Stage::Reading, 0); }
void Progress::Extracting(uint64_t totalBytes) { Begin(Stage::Extracting, totalBytes); }

void Progress::Copying(const std::string& to, uint64_t totalBytes) {
    // Stored before Begin, which may draw the line with this name at once.
    copyTarget_ = to;
    Begin(Stage::Copying, totalBytes);
}

// The argument is the count so far, not an increment.
void Progress::Done(uint64_t bytes) {
    done_ = bytes;
    Show();
}

void Progress::Finish() {
    // With no stage set, a later Done draws nothing.
    stage_ = Stage::None;
    Clear();
}

void Progress::ItemsRead(uint64_t items) {
    // Item counts that arrive during another stage would overwrite its byte count.
    if (stage_ != Stage::Reading) return;
    done_ = items;
    if (items > minimumItems_) large_ = true;
    Show();
}

void Progress::Show() {
    if (!showing_ || !large_ || stage_ == Stage::None) return;
    if (stage_ == Stage::Writing && total_ == 0) return;  // a tree without items is written at once
    std::string line;
    switch (stage_) {
        case Stage::Storing: line = "storing files: " + OfTotal(done_, total_); break;
        case Stage::Writing:
            line = "writing EDM data: " + Grouped(done_) + " of " + Grouped(total_) + " items";
            break;
        case Stage::Reading: line = "reading EDM data: " + Grouped(done_) + " items"; break;
        case Stage::Extracting: line = "extracting files: " + OfTotal(done_, total_); break;
        case Stage::Copying:
            line = "copying to " + copyTarget_ + ": " + OfTotal(done_, total_);
            break;
        case Stage::None: break;
    }
    // Many updates round to the same text, and those cost no write to the terminal.
    if (line == shown_) return;
    shown_ = line;
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier line left behind.
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
}

void Progress::Clear() {
    if (shown_.empty()) return;
    shown_.clear();
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

void Progress::Print(const std::string& line) {
    // Noted before Clear empties shown_; that emptying also makes Show draw the same text again.
    const bool redraw = !shown_.empty();
    Clear();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (redraw) Show();
}

void Progress::Added(const std::string& path, const std::string& entry) {
    if (verbose_) Print("adding: " + path + " -> " + entry);
}

void Progress::Added(const std::string& path, const std::string& entry, uint64_t size,
                     uint64_t compressedSize) {
    if (!verbose_) return;
    // Signed, because an entry can grow when compressed. From 1000 to 370 bytes, saved is 630, and
    // (126 + 1) / 2 gives 63; from 1000 to 1005 it is -5, and (-1 - 1) / 2 gives -1.
    const auto whole = static_cast<int64_t>(size);
    const auto saved = whole - static_cast<int64_t>(compressedSize);
    // Rounded to the nearest percent, as zip tells it.
    const int64_t percent = whole == 0 ? 0 : (saved * 200 / whole + (saved >= 0 ? 1 : -1)) / 2;
    Print("adding: " + path + " -> " + entry + " (deflated " + std::to_string(percent) + "%)");
}

void Progress::Extracted(const std::string& entry, const std::string& path) {
    if (verbose_) Print("extracting: " + entry + " -> " + path);
}

}  // namespace PlintaryCli
