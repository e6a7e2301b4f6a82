/*
 * Pins down the behaviour that callers of the reference-counted handle, the vector and the ordered
 * map can depend on: when an object dies, how storage grows, and what happens to missing or
 * repeated keys. Object lifetime is observed through a counter outside the object, which its
 * destructor raises.
 */
#include "util/map.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"

#include <gtest/gtest.h>

using DWFUtil::Map;
using DWFUtil::ObjectRef;
using DWFUtil::RefCount;
using DWFUtil::String;
using DWFUtil::Vector;

namespace {
struct Tracked : RefCount {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};
}  // namespace

TEST(ObjectRef, LastHandleDeletes) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    // A new object starts at zero, not one; the first handle to take it brings the count to 1.
    EXPECT_EQ(object->ReferenceCount(), 0);
    {
        ObjectRef<Tracked> first(object);
        EXPECT_EQ(object->ReferenceCount(), 1);
        ObjectRef<Tracked> second = first;
        EXPECT_EQ(object->ReferenceCount(), 2);
        ObjectRef<Tracked>& alias = second;
        second = alias;  // self-assignment changes no count
        // The handle gives up one reference and gains one to the same object, so the count must
        // stay at 2 and never delete it on the way.
        second = first;
        EXPECT_EQ(object->ReferenceCount(), 2);
        // A handle to the base type shares the count, which is kept in the object.
        ObjectRef<RefCount> base = first;
        EXPECT_EQ(object->ReferenceCount(), 3);
        EXPECT_TRUE(first == second);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ObjectRef, ReassignReleasesOld) {
    int deaths = 0;
    ObjectRef<Tracked> handle(new Tracked(&deaths));
    handle = new Tracked(&deaths);
    // Assigning over the only handle deletes the old object at once.
    EXPECT_EQ(deaths, 1);
    handle = nullptr;
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(handle.IsNull());
}

TEST(Vector, CapacityStartsAt16AndDoubles) {
    Vector<int> v;
    EXPECT_EQ(v.capacity(), 0u);
    for (int i = 0; i < 16; ++i) v.push_back(i);
    EXPECT_EQ(v.capacity(), 16u);
    v.push_back(16);
    EXPECT_EQ(v.capacity(), 32u);
    for (int i = 17; i < 100000; ++i) v.push_back(i);
    EXPECT_EQ(v.size(), 100000u);
    EXPECT_EQ(v[99999], 99999);
    // Doubling from 16 passes 65536, which is too small, and stops at 131072.
    EXPECT_EQ(v.capacity(), 131072u);
    const Vector<int> copy(v);
    EXPECT_EQ(copy.size(), 100000u);
    // A copy is sized from the element count, not from the source's capacity: 100000 / 16 + 1 is
    // 6251 blocks of 16, or 100016 slots. A full extra block is added even when the size divides
    // evenly.
    EXPECT_EQ(copy.capacity(), (100000u / 16 + 1) * 16);
}

TEST(Vector, PopKeepsSlotUntilReused) {
    int deaths = 0;
    Vector<ObjectRef<Tracked>> v;
    v.push_back(new Tracked(&deaths));
    v.pop_back();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(deaths, 0);  // the vacated slot still holds the handle
    // The push assigns an empty handle over the old slot, which drops the last reference.
    v.push_back(ObjectRef<Tracked>());
    EXPECT_EQ(deaths, 1);
    v.clear();
    EXPECT_EQ(v.capacity(), 0u);
}

TEST(Vector, EraseByAddress) {
    Vector<int> v;
    for (int i = 0; i < 5; ++i) v.push_back(i);
    v.erase(&v[1]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v.back(), 4);
    int outside = 7;
    // An address that is not inside the vector's elements leaves it unchanged.
    v.erase(&outside);
    EXPECT_EQ(v.size(), 4u);
}

TEST(Vector, PushOwnElementWhileGrowing) {
    Vector<String> v;
    for (int i = 0; i < 16; ++i) v.push_back(String("x"));
    // The 16 slots are full, so this push must grow while its argument refers to an element in the
    // old storage; the value has to survive the move.
    v.push_back(v[0]);
    EXPECT_EQ(v[16], "x");
}

TEST(Map, OrderedUniqueAndNeverReplaced) {
    Map<String, String> m;
    m.insert(String("b"), String("2"));
    m.insert(String("a"), String("1"));
    auto it = m.insert(String("c"), String("3"));
    EXPECT_EQ(it->second, "3");
    // Inserting a key that is present returns the existing entry and discards the new value.
    auto again = m.insert(String("a"), String("other"));
    EXPECT_EQ(again->second, "1");
    std::string order;
    for (const auto& entry : m) order += entry.first.Narrow();
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(m.find(String("z")), m.end());
    m.erase(String("z"));
    EXPECT_EQ(m.size(), 3u);
    m.erase(String("b"));
    EXPECT_EQ(m.size(), 2u);
    // Indexing with a missing key inserts it with a default value, so the size goes from 2 to 3.
    EXPECT_EQ(m[String("q")], String());
    EXPECT_EQ(m.size(), 3u);
}

TEST(Map, KeysOfDifferentFormsMeet) {
    Map<String, int> m;
    // One key is built from UTF-8 and the other from UTF-16; lookup goes by the text.
    m.insert(String("caf\xC3\xA9"), 1);
    EXPECT_NE(m.find(String(u"caf\u00E9")), m.end());
}
