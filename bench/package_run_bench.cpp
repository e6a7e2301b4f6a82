// Creation and parsing runs through the automation interfaces, as a client makes them, with
// items of two shapes (the second argument):
//   0  small: a group of other attributes holding one attribute, a bill of material with
//      one item and an approved-manufacturer list with one entry;
//   1  realistic, as ../shared/bench/gen_edm.py makes them: the 18 attributes, 2 groups of
//      4 other attributes, 3 bill-of-material lines, 2 alternate identifiers and 2
//      approved manufacturers.
// BM_CreatePackage: InitCreator, N items set property by property, FinishCreator.
// BM_ReadPackage: InitParser and FinishParser of such a package, written once before
// timing. The time should grow in proportion to N.
// peak_rss_MiB is the process's high-water mark so far (the sizes run in increasing order;
// run one benchmark at a time with --benchmark_filter to see each one's own); package_MiB
// the package's size. The packages are removed.
#include "automation/class_info.h"
#include "automation/com_interfaces.h"
#include "automation/entry_points.h"
#include "util/com_handles.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Times the writing and the parsing of a package through its COM-style interfaces. Create gets a
// wrapper from its class factory; InitCreator then yields the output path and the root data
// object, SetEDMItems yields the item list, and AddItemOfShape fills that list property by
// property until FinishCreator ends the run. WritePackage goes through the same sequence outside
// the timing to give BM_ReadPackage its input. Every HRESULT passes through Expect, which stops
// the process at the first failure, so a reported time belongs to a run in which all calls
// succeeded.
template <class T>
using Ref = DWFUtil::ComRef<T>;
using Text = DWFUtil::Bstr;

// FAILED is true only for negative codes, so success codes other than S_OK, such as S_FALSE, pass.
// The cast prints the code in its usual form, for instance 0x80004005 for E_FAIL.
void Expect(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
        std::abort();
    }
}

// The interface type alone selects the class: ClassOf supplies both the class ID for the factory
// and the interface ID asked of the instance. The template argument is deduced from the caller's
// Ref, which receives the object.
template <class Interface>
void Create(Ref<Interface>& object) {
    Ref<IClassFactory> factory;
    const DWFAutomation::ClassInfo& info = DWFAutomation::ClassOf<Interface>();
    Expect(DWFAutomation::GetClassObject(info.clsid, IID_IClassFactory,
                                         reinterpret_cast<void**>(factory.Out())),
           "GetClassObject");
    // The null first argument means that the object is not created as part of an aggregate.
    Expect(factory->CreateInstance(nullptr, info.iid, reinterpret_cast<void**>(object.Out())),
           "CreateInstance");
}

// Each child is made by a call on its parent, which hands the new object back through Out, so the
// parent has to exist first and the child's properties follow. This shape costs 8 property calls,
// against 102 in AddRealisticItem.
void AddItem(IEDMItems* items, int number) {
    const std::string id = "P-" + std::to_string(number);
    Ref<IEDMItem> item;
    Expect(items->AddEDMItem(item.Out()), "AddEDMItem");
    // The temporary Text lives to the end of the statement, so the pointer from get is valid
    // during the call and not after it.
    Expect(item->put_itemID(Text(id).get()), "itemID");
    Expect(item->put_itemUniqueID(Text(id + "-A").get()), "itemUniqueID");

    Ref<IEDMOtherAttributes> group;
    Expect(item->AddEDMOtherAttributes(group.Out()), "AddEDMOtherAttributes");
    Expect(group->put_groupLabel(Text("Physical").get()), "groupLabel");
    Ref<IEDMOtherAttribute> attribute;
    Expect(group->AddEDMOtherAttribute(attribute.Out()), "AddEDMOtherAttribute");
    Expect(attribute->put_name(Text("mass").get()), "name");
    // The remainder keeps the values short and varied: item 100 gets 3.5, since 100 % 97 is 3.
    Expect(attribute->put_value(Text(std::to_string(number % 97) + ".5").get()), "value");

    Ref<IEDMBillOfMaterial> bom;
    Expect(item->SetEDMBillOfMaterial(bom.Out()), "SetEDMBillOfMaterial");
    Ref<IEDMBillOfMaterialItem> line;
    Expect(bom->AddEDMBillOfMaterialItem(line.Out()), "AddEDMBillOfMaterialItem");
    // Part C-5 of item 5 matches no item of the package, whose own IDs start with P-.
    Expect(line->put_billOfMaterialItemID(Text("C-" + std::to_string(number)).get()),
           "billOfMaterialItemID");
    Expect(line->put_itemQuantity(Text("2").get()), "itemQuantity");

    Ref<IEDMApprovedManufacturerList> aml;
    Expect(item->SetEDMApprovedManufacturerList(aml.Out()), "SetEDMApprovedManufacturerList");
    Ref<IEDMApprovedManufacturerListItem> source;
    Expect(aml->AddEDMApprovedManufacturerListItem(source.Out()),
           "AddEDMApprovedManufacturerListItem");
    Expect(source->put_manufacturerPartID(Text("M-" + std::to_string(number)).get()),
           "manufacturerPartID");
}

void Put(HRESULT hr, const char* what) { Expect(hr, what); }

// Builds the setter's name from the property and also passes the property as the text for Expect,
// so a failure names the property at fault. The preprocessor splits arguments at commas outside
// parentheses, so a text expression must not contain a bare one. The caller supplies the
// semicolon.
#define PLINTARY_BENCH_PUT(object, property, text)                                                 \
    Put((object)->put_##property(Text(text).get()), #property)

// Adds one labelled group of four attributes; a second call on the same item adds another group.
// For number 12, group 2 and k = 3 the attribute is Prop3 with the value "value 12-2-3 <&>".
void AddOtherAttributes(IEDMItem* item, int number, int group) {
    Ref<IEDMOtherAttributes> attributes;
    Expect(item->AddEDMOtherAttributes(attributes.Out()), "AddEDMOtherAttributes");
    PLINTARY_BENCH_PUT(attributes, groupLabel, "Group " + std::to_string(group));
    for (int k = 0; k < 4; ++k) {
        Ref<IEDMOtherAttribute> attribute;
        Expect(attributes->AddEDMOtherAttribute(attribute.Out()), "AddEDMOtherAttribute");
        const std::string suffix =
            std::to_string(number) + "-" + std::to_string(group) + "-" + std::to_string(k);
        PLINTARY_BENCH_PUT(attribute, name, "Prop" + std::to_string(k));
        // The characters < and & cannot stand as they are in XML text, so these values exercise
        // escaping.
        PLINTARY_BENCH_PUT(attribute, value, "value " + suffix + " <&>");
        PLINTARY_BENCH_PUT(attribute, units, "mm");
        PLINTARY_BENCH_PUT(attribute, dataType, "string");
        // Empty text is put as well, so each attribute takes six property calls.
        PLINTARY_BENCH_PUT(attribute, dataTypeOtherDescription, "");
        PLINTARY_BENCH_PUT(attribute, description, "property " + std::to_string(k));
    }
}

// The property calls add up to 18 for the item, 50 for the two groups, 24 for the three lines, 4
// for the identifiers and 6 for the manufacturers.
void AddRealisticItem(IEDMItems* items, int number) {
    char id[16];
    std::snprintf(id, sizeof id, "%07d", number);
    Ref<IEDMItem> item;
    Expect(items->AddEDMItem(item.Out()), "AddEDMItem");
    PLINTARY_BENCH_PUT(item, itemID, std::string("P-") + id);
    PLINTARY_BENCH_PUT(item, itemUniqueID, std::string("U-") + id);
    PLINTARY_BENCH_PUT(item, globalLifeCyclePhase, "production");
    PLINTARY_BENCH_PUT(item, globalLifeCyclePhaseOtherDescription, "");
    PLINTARY_BENCH_PUT(item, globalProductType, "Part");
    PLINTARY_BENCH_PUT(item, itemClassification, "Mechanical");
    PLINTARY_BENCH_PUT(item, revisionID, "C");
    PLINTARY_BENCH_PUT(item, category, "Fastener");
    PLINTARY_BENCH_PUT(item, globalUnitOfMeasure, "EA");
    PLINTARY_BENCH_PUT(item, globalAccuracy, "0.01");
    PLINTARY_BENCH_PUT(item, globalMinQuantity, "1");
    PLINTARY_BENCH_PUT(item, makeBuy, "buy");
    PLINTARY_BENCH_PUT(item, makeBuyOtherDescription, "");
    PLINTARY_BENCH_PUT(item, revisionReleasedDate, "2026-11-30");
    PLINTARY_BENCH_PUT(item, ownerName, "Engineering");
    PLINTARY_BENCH_PUT(item, ownerContactID, "eng@example.com");
    PLINTARY_BENCH_PUT(item, isTopLevel, "No");
    // Item 12 becomes Hex bolt M8 x 32, followed by a two-byte and a three-byte UTF-8 character
    // written out as bytes, so the text conversion has to deal with more than ASCII.
    PLINTARY_BENCH_PUT(item, description,
                       "Hex bolt M" + std::to_string(6 + number % 10) + " x " +
                           std::to_string(20 + number % 50) + " \xC3\xA9\xE2\x82\xAC");
    // The helper takes a plain pointer and only borrows it; item keeps the reference throughout.
    AddOtherAttributes(item.operator->(), number, 1);
    AddOtherAttributes(item.operator->(), number, 2);

    Ref<IEDMBillOfMaterial> bom;
    Expect(item->SetEDMBillOfMaterial(bom.Out()), "SetEDMBillOfMaterial");
    for (int k = 0; k < 3; ++k) {
        Ref<IEDMBillOfMaterialItem> line;
        Expect(bom->AddEDMBillOfMaterialItem(line.Out()), "AddEDMBillOfMaterialItem");
        // Reuses the buffer of the item's own number, which is no longer needed once itemID and
        // itemUniqueID are set. Item 12 lists parts 84, 85 and 86. In a package of 1000 items,
        // those from 143 on name parts it does not hold, since 143 * 7 is 1001.
        std::snprintf(id, sizeof id, "%07d", (number * 7 + k) % 1000000);
        PLINTARY_BENCH_PUT(line, billOfMaterialItemID, std::string("P-") + id);
        PLINTARY_BENCH_PUT(line, billOfMaterialItemUniqueID,
                           "B-" + std::to_string(number) + "-" + std::to_string(k));
        PLINTARY_BENCH_PUT(line, billOfMaterialType, "direct");
        PLINTARY_BENCH_PUT(line, itemQuantity, std::to_string(k + 1));
        PLINTARY_BENCH_PUT(line, billOfMaterialUnitOfMeasure, "EA");
        PLINTARY_BENCH_PUT(line, revisionID, "A");
        PLINTARY_BENCH_PUT(line, description, "line");
        PLINTARY_BENCH_PUT(line, notes, "");
    }
    Ref<IEDMAlternateIdentifiers> identifiers;
    Expect(item->SetEDMAlternateIdentifiers(identifiers.Out()), "SetEDMAlternateIdentifiers");
    for (int k = 0; k < 2; ++k) {
        Ref<IEDMAlternateIdentifier> identifier;
        Expect(identifiers->AddEDMAlternateIdentifier(identifier.Out()),
               "AddEDMAlternateIdentifier");
        PLINTARY_BENCH_PUT(identifier, alternateIdentifierNumber,
                           "ALT-" + std::to_string(number) + "-" + std::to_string(k));
        PLINTARY_BENCH_PUT(identifier, description, "old number");
    }
    Ref<IEDMApprovedManufacturerList> aml;
    Expect(item->SetEDMApprovedManufacturerList(aml.Out()), "SetEDMApprovedManufacturerList");
    for (int k = 0; k < 2; ++k) {
        Ref<IEDMApprovedManufacturerListItem> maker;
        Expect(aml->AddEDMApprovedManufacturerListItem(maker.Out()),
               "AddEDMApprovedManufacturerListItem");
        PLINTARY_BENCH_PUT(maker, manufacturerPartID,
                           "MFR-" + std::to_string(number) + "-" + std::to_string(k));
        PLINTARY_BENCH_PUT(maker, manufacturedBy, "Maker " + std::to_string(k));
        PLINTARY_BENCH_PUT(maker, globalManufacturerPartStatusCode, "approved");
    }
}

// Shape 0 is the small item; any other value gives the realistic one.
void AddItemOfShape(IEDMItems* items, int number, int64_t shape) {
    if (shape == 0) AddItem(items, number);
    else AddRealisticItem(items, number);
}

// Gives 0 when the file cannot be examined, so a package_MiB of 0 can also mean that no file was
// found at the path.
double FileMiB(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / (1024.0 * 1024.0)
                                          : 0.0;
}

// Writes a package of count items and answers its path.
std::string WritePackage(int count, int64_t shape) {
    Ref<IGorvexWrapper> wrapper;
    Create(wrapper);
    // Filled by InitCreator: the wrapper, not the caller, decides where the package goes. Whoever
    // calls this function has to remove the file.
    Text path;
    Ref<IEDMPackageData> data;
    Expect(wrapper->InitCreator(path.Out(), data.Out()), "InitCreator");
    Ref<IEDMItems> items;
    Expect(data->SetEDMItems(items.Out()), "SetEDMItems");
    for (int i = 0; i < count; ++i) AddItemOfShape(items.operator->(), i, shape);
    // Comes after the last item and while data and items are still held. On return the locals are
    // destroyed in reverse order, so the wrapper's reference goes last.
    Expect(wrapper->FinishCreator(), "FinishCreator");
    return path.Utf8();
}

void BM_ReadPackage(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // The library may call this function several times while it settles the iteration count, and
    // each call writes its own package and removes it at the end.
    const std::string package = WritePackage(count, state.range(1));
    const Text path(package);
    for (auto _ : state) {
        // A new wrapper for each iteration, so no parse starts from the state of an earlier one.
        // Its creation and release are part of the measured time.
        Ref<IGorvexWrapper> wrapper;
        Create(wrapper);
        Ref<IEDMPackageData> data;
        Expect(wrapper->InitParser(path.get(), data.Out()), "InitParser");
        Expect(wrapper->FinishParser(), "FinishParser");
    }
    // Reported as items per second, so time that grows in proportion to the item count shows as a
    // steady rate.
    state.SetItemsProcessed(state.iterations() * count);
    // The size has to be taken before the file is removed below.
    state.counters["package_MiB"] = FileMiB(package);
    state.counters["peak_rss_MiB"] = Bench::PeakRssMiB();
    std::remove(package.c_str());
}

void BM_CreatePackage(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double packageMiB = 0;
    for (auto _ : state) {
        Ref<IGorvexWrapper> wrapper;
        Create(wrapper);
        Text path;
        Ref<IEDMPackageData> data;
        Expect(wrapper->InitCreator(path.Out(), data.Out()), "InitCreator");
        Ref<IEDMItems> items;
        Expect(data->SetEDMItems(items.Out()), "SetEDMItems");
        for (int i = 0; i < count; ++i) AddItemOfShape(items.operator->(), i, state.range(1));
        Expect(wrapper->FinishCreator(), "FinishCreator");

        // Measuring and deleting the file are kept out of the timing. Deleting it in each
        // iteration also keeps the packages from piling up on disk. The references are released at
        // the end of the loop body, after ResumeTiming, so that release is timed.
        state.PauseTiming();
        packageMiB = FileMiB(path.Utf8());
        std::remove(path.Utf8().c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The size from the last iteration, not a sum or an average.
    state.counters["package_MiB"] = packageMiB;
    state.counters["peak_rss_MiB"] = Bench::PeakRssMiB();
}

}  // namespace

// Three item counts times two shapes make six runs. Without UseRealTime the rates are per second
// of CPU time.
BENCHMARK(BM_CreatePackage)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"items", "shape"})
    ->Unit(benchmark::kMillisecond);
// Registered after the creation runs, so in a full run peak_rss_MiB here already includes the peak
// those reached.
BENCHMARK(BM_ReadPackage)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"items", "shape"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
