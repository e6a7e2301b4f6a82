// A C++ client of the header-only layer over the C entry (plintary/plintary.hpp): makes a
// package from EDM data with one stored file while watching its progress, validates it,
// writes its bill of material as CSV, reads its tree back without initial texts, and
// shows a refusal as plintary::Error with its code, message and detail.
//
//   library_client FILE OUT.dwf BOM.csv
//
// Build: c++ -std=c++17 library_client.cpp $(pkg-config --cflags --libs plintary)
#include <plintary/plintary.hpp>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: library_client FILE OUT.dwf BOM.csv\n");
        return 2;
    }
    const std::string data = R"({"documentID": "EX-CPP-2", "items": [
        {"itemID": "BR-300", "makeBuy": "buy",
         "billOfMaterial": [{"billOfMaterialItemID": "BR-301", "itemQuantity": "4"}]}]})";
    try {
        plintary::Options options;
        uint64_t bytes = 0;
        options.on_progress([&](plintary::Progress kind, uint64_t done, uint64_t) {
            if (kind == plintary::Progress::bytes) bytes = done;
            return true;
        });
        const plintary::Source source = plintary::Source::text(data);
        std::cout << plintary::create(&source, {argv[1]}, argv[2], options) << "\n";
        std::cout << "stored " << bytes << " bytes of files\n";

        std::string findings;
        const size_t errors =
            plintary::validate(plintary::Source::path(argv[2]), plintary::Sink::string(findings));
        std::cout << errors << " error(s) found" << (findings.empty() ? "" : ":\n") << findings;

        plintary::Options table;
        table.set("of", "bom");
        plintary::table(argv[2], plintary::Sink::path(argv[3]), table);

        plintary::Options read;
        read.set("omit-initial", "1").set("compact", "1");
        std::cout << plintary::read(argv[2], read) << "\n";
    } catch (const plintary::Error& error) {
        std::fprintf(stderr, "library_client: %s (0x%08X): %s\n", error.what(),
                     static_cast<unsigned>(error.code()), error.detail().c_str());
        return 1;
    }
    try {
        plintary::read("absent.dwf");
        return 1;
    } catch (const plintary::Error& error) {
        std::cout << "refused as expected: " << error.message() << ": " << error.detail() << "\n";
    }
    return 0;
}
