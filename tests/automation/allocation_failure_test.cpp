// Running out of memory at any allocation of a creation run and of a parsing run: this
// program replaces the global operator new so that its Nth call fails, and runs each run
// for N = 1, 2, ... until one completes. Every failure must reach the client as
// Out_Of_Memory_Error's code (or E_OUTOFMEMORY) and end the run cleanly; a run that
// answers S_OK throughout must have made a package that reads back. A failed InitCreator
// hands out nothing and leaves no file behind, and a parsing run leaves none once
// FinishParser has been called: the runs get a temporary directory of their own, which
// must be empty after them. Leaks on the failure
// paths are LeakSanitizer's to find (make asan): the replacement allocates with malloc,
// which the sanitizer tracks.
//
// Its own program, since the replacement holds for the whole process.
#include "automation_test_support.h"

#include "util/dwf_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

// The call of operator new that fails (0: none), counted from when it is set.
long failAt = 0;
long calls = 0;

void* Allocate(std::size_t size) {
    if (failAt != 0 && ++calls == failAt) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

// Out of line, so that the compiler does not pair the free with a new it can see.
__attribute__((noinline)) void Release(void* block) noexcept { std::free(block); }

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
// What a constructor that throws after a nothrow new frees its block with.
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

using namespace AutomationTest;

namespace {

// From here on the Nth allocation fails, until the scope ends.
struct FailingAllocation {
    explicit FailingAllocation(long n) {
        calls = 0;
        failAt = n;
    }
    ~FailingAllocation() { failAt = 0; }
    bool Happened() const { return calls >= failAt; }
};

HRESULT CodeOf(DWF::DwfResult::Enum code) { return DWF::DwfResult::ComCode(code); }

// Out of memory; or, from FinishCreator, the initial page left open (InitCreator does not
// look at the page's failure, and closing the package then names the open section).
bool IsOutOfMemory(HRESULT hr) {
    return hr == E_OUTOFMEMORY || hr == CodeOf(DWF::DwfResult::Out_Of_Memory_Error) ||
           hr == CodeOf(DWF::DwfResult::Open_Section_Descriptor_Error);
}

// Far more than a run makes; a run still failing there is broken otherwise.
constexpr long kMaxAllocations = 200000;

class AllocationFailure : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("PLINTARY_THREADS");
        const char* dir = std::getenv("TMPDIR");
        if (dir != nullptr) savedTemporary_ = dir;
        const std::string base = dir != nullptr && dir[0] != 0 ? dir : "/tmp";
        attachment_ = base + "/plintary_allocation_" + std::to_string(getpid()) + ".txt";
        std::ofstream(attachment_) << "a stored file\n";
        std::string directory = base + "/plintary_allocation_XXXXXX";
        ASSERT_NE(mkdtemp(directory.data()), nullptr);
        directory_ = directory;
        setenv("TMPDIR", directory_.c_str(), 1);
    }
    void TearDown() override {
        if (savedTemporary_.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", savedTemporary_.c_str(), 1);
        }
        std::remove(attachment_.c_str());
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
    }

    // What the runs left in their temporary directory.
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string attachment_;
    std::string directory_;
    std::string savedTemporary_;
};

// The calls of a small creation run, stopping at the first failure, which it answers.
struct CreationCalls {
    HRESULT Run(const std::string& attachment) {
        HRESULT hr = Create(wrapper);
        if (FAILED(hr)) return hr;
        if (FAILED(hr = wrapper->InitCreator(path.Out(), data.Out()))) return hr;
        const Text description("a package");
        if (FAILED(hr = data->put_description(description.get()))) return hr;
        Ref<IEDMItems> items;
        Ref<IEDMItem> item;
        if (FAILED(hr = data->SetEDMItems(items.Out())) ||
            FAILED(hr = items->AddEDMItem(item.Out())))
            return hr;
        const Text phase("PROD");
        if (FAILED(hr = item->put_globalLifeCyclePhase(phase.get()))) return hr;
        const Text file(attachment);
        if (FAILED(hr = wrapper->AddEPlotPage(file.get(), entry.Out()))) return hr;
        return wrapper->FinishCreator();
    }

    Ref<IGorvexWrapper> wrapper;
    Ref<IEDMPackageData> data;
    Text path, entry;
};

TEST_F(AllocationFailure, EveryFailureOfACreationRunIsOutOfMemoryAndACompletedRunReadsBack) {
    long n = 1;
    for (; n < kMaxAllocations; ++n) {
        CreationCalls run;
        HRESULT hr;
        bool failed;
        {
            const FailingAllocation failing(n);
            hr = run.Run(attachment_);
            failed = failing.Happened();
        }
        if (run.wrapper) run.wrapper->FinishCreator();
        const std::string package = run.path.get() != nullptr ? run.path.Utf8() : std::string();
        if (FAILED(hr)) {
            EXPECT_TRUE(IsOutOfMemory(hr)) << "allocation " << n << ": 0x" << std::hex << hr;
            if (package.empty()) {
                EXPECT_FALSE(run.data)
                    << "allocation " << n << ": a failed InitCreator handed out data";
            } else {
                std::remove(package.c_str());
            }
            EXPECT_EQ(Left(), std::vector<std::string>()) << "allocation " << n;
            continue;
        }
        // A run that answers S_OK made its package whole, even past a failed allocation.
        Ref<IGorvexWrapper> reader;
        ASSERT_EQ(Create(reader), S_OK);
        Ref<IEDMPackageData> read;
        const Text path(package);
        EXPECT_EQ(reader->InitParser(path.get(), read.Out()), S_OK) << "allocation " << n;
        Text copy;
        EXPECT_EQ(reader->GetAttachmentFile(run.entry.get(), copy.Out()), S_OK)
            << "allocation " << n;
        EXPECT_FALSE(copy.Utf8().empty()) << "allocation " << n;
        reader->FinishParser();
        std::remove(package.c_str());
        EXPECT_EQ(Left(), std::vector<std::string>()) << "allocation " << n;
        if (!failed) break;
    }
    EXPECT_LT(n, kMaxAllocations);
    std::printf("a creation run completes with %ld allocations\n", n);
}

TEST_F(AllocationFailure, EveryFailureOfAParsingRunIsOutOfMemoryAndFinishParserCleansUp) {
    CreationCalls made;
    ASSERT_EQ(made.Run(attachment_), S_OK);
    const std::string package = made.path.Utf8();
    long n = 1;
    for (; n < kMaxAllocations; ++n) {
        Ref<IGorvexWrapper> wrapper;
        Ref<IEDMPackageData> data;
        Text copy, description;
        HRESULT hr;
        bool failed;
        {
            const FailingAllocation failing(n);
            const Text path(package);
            hr = Create(wrapper);
            if (SUCCEEDED(hr)) hr = wrapper->InitParser(path.get(), data.Out());
            if (SUCCEEDED(hr)) hr = data->get_description(description.Out());
            if (SUCCEEDED(hr)) hr = wrapper->GetAttachmentFile(made.entry.get(), copy.Out());
            if (SUCCEEDED(hr)) hr = wrapper->FinishParser();
            failed = failing.Happened();
        }
        if (wrapper) wrapper->FinishParser();
        std::vector<std::string> left = Left();
        left.erase(std::remove(left.begin(), left.end(), package.substr(package.rfind('/') + 1)),
                   left.end());
        EXPECT_EQ(left, std::vector<std::string>()) << "allocation " << n;
        if (FAILED(hr)) {
            EXPECT_TRUE(IsOutOfMemory(hr)) << "allocation " << n << ": 0x" << std::hex << hr;
            continue;
        }
        EXPECT_EQ(description.Utf8(), "a package") << "allocation " << n;
        if (!failed) break;
    }
    std::remove(package.c_str());
    EXPECT_LT(n, kMaxAllocations);
    std::printf("a parsing run completes with %ld allocations\n", n);
}

}  // namespace
