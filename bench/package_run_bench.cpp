// Creation and parsing runs through the automation interfaces, as a client makes them.
// BM_CreatePackage: InitCreator, then N items, each with a group of other attributes
// holding one attribute, a bill of material with one item and an approved-manufacturer
// list with one entry, then FinishCreator. BM_ReadPackage: InitParser and FinishParser of
// such a package, written once before timing. The time should grow in proportion to N.
// peak_rss_MiB is the process's high-water mark so far (the sizes run in increasing order;
// run one benchmark at a time with --benchmark_filter to see each one's own); package_MiB
// the package's size. The packages are removed.
#include "automation/class_info.h"
#include "automation/com_interfaces.h"
#include "automation/module.h"
#include "util/com_handles.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <class T>
using Ref = DWFUtil::ComRef<T>;
using Text = DWFUtil::Bstr;

void Expect(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
        std::abort();
    }
}

template <class Interface>
void Create(Ref<Interface>& object) {
    Ref<IClassFactory> factory;
    const DWFAutomation::ClassInfo& info = DWFAutomation::ClassOf<Interface>();
    Expect(DWFAutomation::GetClassObject(info.clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Out())),
           "GetClassObject");
    Expect(factory->CreateInstance(nullptr, info.iid, reinterpret_cast<void**>(object.Out())), "CreateInstance");
}

void AddItem(IEDMItems* items, int number) {
    const std::string id = "P-" + std::to_string(number);
    Ref<IEDMItem> item;
    Expect(items->AddEDMItem(item.Out()), "AddEDMItem");
    Expect(item->put_itemID(Text(id).get()), "itemID");
    Expect(item->put_itemUniqueID(Text(id + "-A").get()), "itemUniqueID");

    Ref<IEDMOtherAttributes> group;
    Expect(item->AddEDMOtherAttributes(group.Out()), "AddEDMOtherAttributes");
    Expect(group->put_groupLabel(Text("Physical").get()), "groupLabel");
    Ref<IEDMOtherAttribute> attribute;
    Expect(group->AddEDMOtherAttribute(attribute.Out()), "AddEDMOtherAttribute");
    Expect(attribute->put_name(Text("mass").get()), "name");
    Expect(attribute->put_value(Text(std::to_string(number % 97) + ".5").get()), "value");

    Ref<IEDMBillOfMaterial> bom;
    Expect(item->SetEDMBillOfMaterial(bom.Out()), "SetEDMBillOfMaterial");
    Ref<IEDMBillOfMaterialItem> line;
    Expect(bom->AddEDMBillOfMaterialItem(line.Out()), "AddEDMBillOfMaterialItem");
    Expect(line->put_billOfMaterialItemID(Text("C-" + std::to_string(number)).get()), "billOfMaterialItemID");
    Expect(line->put_itemQuantity(Text("2").get()), "itemQuantity");

    Ref<IEDMApprovedManufacturerList> aml;
    Expect(item->SetEDMApprovedManufacturerList(aml.Out()), "SetEDMApprovedManufacturerList");
    Ref<IEDMApprovedManufacturerListItem> source;
    Expect(aml->AddEDMApprovedManufacturerListItem(source.Out()), "AddEDMApprovedManufacturerListItem");
    Expect(source->put_manufacturerPartID(Text("M-" + std::to_string(number)).get()), "manufacturerPartID");
}

double FileMiB(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / (1024.0 * 1024.0) : 0.0;
}


// Writes a package of count items and answers its path.
std::string WritePackage(int count) {
    Ref<IGorvexWrapper> wrapper;
    Create(wrapper);
    Text path;
    Ref<IEDMPackageData> data;
    Expect(wrapper->InitCreator(path.Out(), data.Out()), "InitCreator");
    Ref<IEDMItems> items;
    Expect(data->SetEDMItems(items.Out()), "SetEDMItems");
    for (int i = 0; i < count; ++i) AddItem(items.operator->(), i);
    Expect(wrapper->FinishCreator(), "FinishCreator");
    return path.Utf8();
}

void BM_ReadPackage(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string package = WritePackage(count);
    const Text path(package);
    for (auto _ : state) {
        Ref<IGorvexWrapper> wrapper;
        Create(wrapper);
        Ref<IEDMPackageData> data;
        Expect(wrapper->InitParser(path.get(), data.Out()), "InitParser");
        Expect(wrapper->FinishParser(), "FinishParser");
    }
    state.SetItemsProcessed(state.iterations() * count);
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
        for (int i = 0; i < count; ++i) AddItem(items.operator->(), i);
        Expect(wrapper->FinishCreator(), "FinishCreator");

        state.PauseTiming();
        packageMiB = FileMiB(path.Utf8());
        std::remove(path.Utf8().c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["package_MiB"] = packageMiB;
    state.counters["peak_rss_MiB"] = Bench::PeakRssMiB();
}

}  // namespace

BENCHMARK(BM_CreatePackage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPackage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
