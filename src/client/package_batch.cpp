/*
 * Runs validation and table export over a list of packages, with the reading spread over workers
 * and the writing kept in list order. PackagesOf settles the list; ValidatePackages and
 * TablePackages then give InOrder two functions, one that does a package's work under the caller's
 * run settings and one that takes the finished results by index. A failure in the first is turned
 * into text inside its result, so the other packages go on. A failure to write is thrown as
 * OutputError instead.
 */
#include "client/package_batch.h"

#include "client/com_failure.h"
#include "client/in_order.h"
#include "client/package_batch_output.h"
#include "inspect/package_list.h"
#include "inspect/tree_source.h"
#include "inspect/validation.h"
#include "util/dwf_result.h"
#include "util/run_settings.h"

#include <memory>

namespace PlintaryClient {

namespace {

// Called in a catch block: why the work on one package failed, as the command line tells
// it: a failure of the library by its code, one told in words by those words.
std::string Reason() {
    // Rethrows the exception being handled to sort it by type; a bare throw with none in flight
    // would end the process. std::bad_alloc is a std::exception too, so its handler has to stand
    // before that one.
    try {
        throw;
    } catch (const ComFailure&) {
        return FailureText(CurrentFailure());
    } catch (const DWF::DwfError&) {
        return FailureText(CurrentFailure());
    } catch (const std::bad_alloc&) {
        return FailureText(CurrentFailure());
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return FailureText(CurrentFailure());
    }
}

// Turns a throw into a value that can be handed from a worker to the writing step. An empty string
// means success, and both callers test for just that.
std::string ReasonOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (...) {
        return Reason();
    }
    return std::string();
}

// The calling thread's run settings, for the workers: its temporary folder and threads,
// without its observer, which is told on the calling thread alone.
DWFUtil::RunSettings WorkerSettings() {
    // The lookup goes by thread, so this must run on the calling thread before the workers start.
    // Without a run there, the defaults stand.
    DWFUtil::RunSettings settings;
    if (const DWFUtil::RunSettings* run = DWFUtil::ThisThreadsRun()) {
        settings.temporaryDirectory = run->temporaryDirectory;
        settings.threads = run->threads;
    }
    return settings;
}

[[noreturn]] void Unreadable(const std::string& what) {
    throw ComFailure(DWF::DwfResult::ComCode(DWF::DwfResult::FILE_OPEN_Error), what);
}

void Write(const DocumentOutput& out, const std::string& text) {
    const int error = out.sink.Write(text.data(), text.size());
    if (error != 0) throw OutputError(out.name, error);
}

struct PackageValidated {
    DWFInspect::Findings findings;
};

// Either tree is set, or it is null and failure says why; the writing step decides by tree alone.
struct TreeRead {
    std::unique_ptr<DWFInspect::TreeSource> tree;
    std::string failure;
};

}  // namespace

std::vector<std::string> PackagesOf(const std::vector<std::string>& inputs, bool recursive) {
    std::vector<std::string> packages;
    for (DWFInspect::ListedPackage& listed : DWFInspect::ListPackages(inputs, recursive)) {
        // A folder that cannot be read to the end would lose packages without a word.
        if (!listed.error.empty()) Unreadable("cannot read " + listed.path + ": " + listed.error);
        packages.push_back(std::move(listed.path));
    }
    if (packages.empty()) {
        std::string named;
        // Joins the inputs for the message: a and b become "a, b: no package (*.dwf) to read".
        for (const std::string& input : inputs) named += (named.empty() ? "" : ", ") + input;
        Unreadable(named + ": no package (*.dwf) to read");
    }
    return packages;
}

size_t ValidatePackages(const std::vector<std::string>& packages, unsigned workers, bool json,
                        const DocumentOutput& out) {
    const DWFUtil::RunSettings settings = WorkerSettings();
    DWFJson::JsonWriter writer(out.sink, out.style);
    if (json) writer.StartArray();
    size_t errors = 0;
    // writer and errors are touched by the second function alone; the first keeps to its own
    // result, so workers share nothing that changes.
    InOrder<PackageValidated>(
        packages.size(), workers,
        [&](size_t i) {
            const DWFUtil::ScopedRunSettings scope(settings);
            PackageValidated done;
            const std::string failure =
                ReasonOf([&] { DWFInspect::ValidatePackage(packages[i], done.findings); });
            // Findings made before the failure are kept and the failure is added to them, so it
            // counts in the returned total.
            if (!failure.empty()) done.findings.Error(packages[i], failure);
            return done;
        },
        [&](size_t i, PackageValidated& done) {
            errors += done.findings.ErrorCount();
            if (!json) return Write(out, PackageFindingsText(packages[i], done.findings));
            writer.StartObject();
            writer.Key("package");
            writer.String(packages[i]);
            writer.Key("findings");
            DWFInspect::WriteFindingsJson(done.findings, writer);
            writer.EndObject();
        });
    if (json) {
        writer.EndArray();
        FinishDocument(writer, out);
    } else {
        const int error = out.sink.Flush();
        if (error != 0) throw OutputError(out.name, error);
    }
    return errors;
}

size_t TablePackages(
    const std::vector<std::string>& packages, unsigned workers, DWFInspect::TableOf of,
    DWFInspect::TableFormat format, const DWFInspect::TableOptions& options,
    const DocumentOutput& out,
    const std::function<void(const std::string& package, const std::string& reason)>& failed) {
    // Bad options are refused before a package is opened or a byte written.
    DWFInspect::CheckTableOptions(of, options);
    const DWFUtil::RunSettings settings = WorkerSettings();
    size_t failures = 0;
    bool first = true;
    InOrder<TreeRead>(
        packages.size(), workers,
        [&](size_t i) {
            const DWFUtil::ScopedRunSettings scope(settings);
            TreeRead read;
            read.failure = ReasonOf(
                [&] { read.tree = std::make_unique<DWFInspect::TreeSource>(packages[i]); });
            if (!read.failure.empty()) read.tree.reset();
            return read;
        },
        [&](size_t i, TreeRead& read) {
            if (!read.tree) {
                ++failures;
                return failed(packages[i], read.failure);
            }
            PackageColumnSink sink(out.sink, format, packages[i], first);
            // Cleared only once a package has been read: if package 0 fails, package 1 still
            // brings the header row.
            first = false;
            const int error = DWFInspect::WriteTable(read.tree->Root(), of, format, options, sink);
            if (error != 0) throw OutputError(out.name, error);
            // Frees the tree as soon as its table is written, since a whole package's tree can be
            // large.
            read.tree.reset();
        });
    const int error = out.sink.Flush();
    if (error != 0) throw OutputError(out.name, error);
    return failures;
}

}  // namespace PlintaryClient
