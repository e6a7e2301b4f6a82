// A byte and text sink or source. Every operation answers 1 on success, -1 when the handler
// does not support it and -2 when a write failed.
#pragma once

#include "util/string.h"

namespace DWFUtil {

class IOHandler {
public:
    enum Status { Ok = 1, Unsupported = -1, WriteFailed = -2 };

    virtual ~IOHandler() = default;
    virtual int ReadData(void* buffer, int length) = 0;
    virtual int GetString(String& out) = 0;
    virtual int GetWide(WideChar* buffer, int capacity) = 0;
    virtual int GetNarrow(char* buffer, int capacity) = 0;
    virtual int WriteData(const void* data, int length) = 0;
    virtual int WriteString(const String& text) = 0;
    virtual int WriteWide(const WideChar* text) = 0;
    virtual int WriteNarrow(const char* text) = 0;
};

// Collects written text in memory.
class StringIOHandler : public IOHandler {
public:
    int ReadData(void*, int) override { return Unsupported; }
    int GetString(String& out) override;
    int GetWide(WideChar* buffer, int capacity) override;
    int GetNarrow(char* buffer, int capacity) override;
    int WriteData(const void*, int) override { return Unsupported; }
    int WriteString(const String& text) override;
    int WriteWide(const WideChar* text) override;
    int WriteNarrow(const char* text) override;

private:
    String content_;
};

}  // namespace DWFUtil
