/*
 * Checks two owning list templates by counting live items: the constructor of Item raises Live and
 * its destructor lowers it, which shows whether an insert kept its item or destroyed it. Inserts
 * hand over a unique_ptr, and NamesOf then copies out the resulting order for one comparison. The
 * count is shared by the tests and compared with absolute numbers, so an item must not outlive the
 * test that made it. The sorted template is tried with a separate order type and with an item type
 * that supplies its own.
 */
#include "framework/collection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The implicit copy constructor does not raise Live, so a copied Item would lower the count once
// too often. Items here are made through Make and handed on as pointers.
struct Item {
    explicit Item(std::string name) : Name(std::move(name)) { ++Live; }
    ~Item() { --Live; }
    std::string Name;
    static inline int Live = 0;
};

std::vector<std::string> NamesOf(const fw::OwningList<Item>& list) {
    std::vector<std::string> names;
    list.ForEach([&](const Item& item) { names.push_back(item.Name); });
    return names;
}

std::unique_ptr<Item> Make(const char* name) { return std::make_unique<Item>(name); }

TEST(OwningList, InsertsAtTheEndOrAnIndex) {
    fw::OwningList<Item> list(2, 2);
    EXPECT_TRUE(list.Insert(Make("b")));
    EXPECT_TRUE(list.Insert(Make("d")));
    // From b, d the list becomes a, b, d and then a, b, c, d. Index 4 then equals the count, which
    // is still accepted and appends e.
    EXPECT_TRUE(list.InsertAt(0, Make("a")));
    EXPECT_TRUE(list.InsertAt(2, Make("c")));
    EXPECT_TRUE(list.InsertAt(4, Make("e")));
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.At(3)->Name, "d");
    EXPECT_EQ(list.IndexOf(list.At(3)), 3);

    // With five items, index 5 would append, so 6 is the first index refused at the upper end.
    EXPECT_FALSE(list.InsertAt(6, Make("beyond")));
    EXPECT_FALSE(list.InsertAt(-1, Make("before")));
    EXPECT_FALSE(list.Insert(nullptr));
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(Item::Live, 5) << "a refused item is destroyed";
}

TEST(OwningList, FirstThatFindsTheFirstPassingItem) {
    fw::OwningList<Item> list(4, 4);
    for (const char* name : {"apple", "banana", "blueberry"}) {
        list.Insert(Make(name));
    }
    // The inner lambda captures the letter by value, so it stays valid after startsWith has
    // returned.
    const auto startsWith = [](char letter) { return [letter](const Item& item) { return item.Name[0] == letter; }; };
    ASSERT_NE(list.FirstThat(startsWith('b')), nullptr);
    EXPECT_EQ(list.FirstThat(startsWith('b'))->Name, "banana");
    EXPECT_EQ(list.FirstThat(startsWith('z')), nullptr);
}

TEST(OwningList, DestroysEveryItemWithItselfOrOnClear) {
    {
        fw::OwningList<Item> list(1, 1);
        for (int i = 0; i < 10; ++i) {
            list.Insert(Make("x"));
        }
        EXPECT_EQ(Item::Live, 10);
        // Detach hands ownership back: the count drops to 9 while the item stays alive in taken,
        // out of reach of Clear.
        std::unique_ptr<Item> taken = list.Detach(4);
        EXPECT_EQ(list.Count(), 9);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(Item::Live, 1) << "only the detached item is left";
        // Shows that a cleared list can be filled again, and leaves one item for the list's
        // destructor.
        list.Insert(Make("y"));
    }
    EXPECT_EQ(Item::Live, 0);
}

TEST(OwningList, HoldsAtMost16380Items) {
    // Steps of 500 from 1000 reach 16000 after thirty growths. A full step would give 16500, so
    // the next one has to stop at 16380.
    fw::OwningList<Item> list(1000, 500);
    for (int i = 0; i < fw::MaxListItems; ++i) {
        ASSERT_TRUE(list.Insert(Make("line"))) << i;
    }
    EXPECT_EQ(list.Capacity(), fw::MaxListItems) << "the last step is cut at the limit";
    EXPECT_FALSE(list.Insert(Make("one too many")));
    EXPECT_FALSE(list.InsertAt(0, Make("one too many")));
    EXPECT_EQ(list.Count(), fw::MaxListItems);
    EXPECT_EQ(Item::Live, fw::MaxListItems);
}

TEST(OwningList, GrowthThatCannotGetMemoryFailsTheInsert) {
    fw::OwningList<Item> list(2, 2);
    list.Insert(Make("a"));
    list.Insert(Make("b"));
    {
        // Make allocates its item before the list tries to grow. The test relies on the failure
        // hitting the list's own request, because a failing make_unique would throw instead.
        fw::FailNextAllocations failures(1);
        EXPECT_FALSE(list.Insert(Make("c")));
    }
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a", "b"})) << "the items already held stay";
    EXPECT_EQ(Item::Live, 2);
    EXPECT_TRUE(list.Insert(Make("c")));

    // A growth step of zero fixes the capacity, so the second insert is refused although memory is
    // available.
    fw::OwningList<Item> fixed(1, 0);
    EXPECT_TRUE(fixed.Insert(Make("only")));
    EXPECT_FALSE(fixed.Insert(Make("no growth step")));
}

// The face-name order of the printer font catalogue: ASCII letters folded, bytes unsigned.
struct FaceNameOrder {
    static const char* KeyOf(const Item& item) { return item.Name.c_str(); }
    // "Courier" and "Courier New" agree for seven letters, then NUL minus space gives -32 and the
    // shorter name goes first. Folding to upper case puts '_' (95) behind 'Z' (90).
    static int Compare(const char* a, const char* b) {
        for (;; ++a, ++b) {
            const auto fold = [](char c) {
                // Where plain char is signed, 0xC9 would be negative and sort before the letters
                // instead of last.
                const auto byte = static_cast<unsigned char>(c);
                return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
            };
            // If only one string has ended, its NUL differs from the other's byte, so neither
            // pointer runs past its terminator.
            if (fold(*a) != fold(*b) || *a == '\0') {
                return fold(*a) - fold(*b);
            }
        }
    }
};

using FaceList = fw::SortedOwningList<Item, FaceNameOrder>;

std::vector<std::string> NamesOf(const FaceList& list) {
    std::vector<std::string> names;
    list.ForEach([&](const Item& item) { names.push_back(item.Name); });
    return names;
}

TEST(SortedOwningList, KeepsFoldedOrderAndRefusesDuplicatesKeepingTheFirst) {
    FaceList faces(100, 100, fw::Duplicates::Refused);
    struct Case {
        const char* Name;
        bool Kept;
    };
    const Case cases[] = {
        {"Times", true},  {"arial", true},   {"Courier New", true}, {"Courier", true},
        {"ARIAL", false}, {"Arial", false},  {"Times", false},      {"_Symbol", true},
        {"Zapf", true},   {"\xC9lan", true}, {"courier", false},    {"A", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(faces.Insert(Make(c.Name)), c.Kept) << c.Name;
    }
    EXPECT_EQ(NamesOf(faces), (std::vector<std::string>{"A", "arial", "Courier", "Courier New", "Times", "Zapf",
                                                        "_Symbol", "\xC9lan"}));
    EXPECT_EQ(Item::Live, faces.Count()) << "refused faces are destroyed";

    int index = -1;
    EXPECT_TRUE(faces.Search("COURIER NEW", &index));
    EXPECT_EQ(index, 3);
    // "Courier Bold" belongs behind "Courier" at 2 and before "Courier New" at 3, so a failed
    // search still yields the insertion index 3.
    EXPECT_FALSE(faces.Search("Courier Bold", &index));
    EXPECT_EQ(index, 3) << "where it would go";
    EXPECT_EQ(faces.Find("ARIAL")->Name, "arial");
    EXPECT_EQ(faces.Find("Helvetica"), nullptr);
}

TEST(SortedOwningList, AllowedDuplicatesStandInInsertionOrder) {
    FaceList faces(1, 1, fw::Duplicates::Allowed);
    for (const char* name : {"b", "B", "a", "b", "c", "A"}) {
        EXPECT_TRUE(faces.Insert(Make(name))) << name;
    }
    // An equal key goes behind those already there: b, B, then a in front, then the second b after
    // B.
    EXPECT_EQ(NamesOf(faces), (std::vector<std::string>{"a", "A", "b", "B", "b", "c"}));
    int index = -1;
    EXPECT_TRUE(faces.Search("B", &index));
    EXPECT_EQ(index, 2) << "the first of equal keys";
}

// An item type that brings its own key and comparison.
struct SizeEntry {
    explicit SizeEntry(int height) : Height(height) {}
    int Key() const { return Height; }
    // Comparing instead of subtracting keeps heights that lie far apart from overflowing an int.
    static int CompareKeys(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }
    int Height;
};

TEST(SortedOwningList, ItemTypeCanSupplyItsOwnOrder) {
    // No order type is given, so the list falls back on Key and CompareKeys of the item. The
    // second 42 is refused, which leaves three entries.
    fw::SortedOwningList<SizeEntry> sizes(2, 2, fw::Duplicates::Refused);
    for (int height : {50, 42, 25, 42}) {
        sizes.Insert(std::make_unique<SizeEntry>(height));
    }
    ASSERT_EQ(sizes.Count(), 3);
    EXPECT_EQ(sizes.At(0)->Height, 25);
    EXPECT_EQ(sizes.At(1)->Height, 42);
    EXPECT_EQ(sizes.At(2)->Height, 50);

    fw::SortedOwningList<SizeEntry> full(1, 0, fw::Duplicates::Allowed);
    EXPECT_TRUE(full.Insert(std::make_unique<SizeEntry>(1)));
    EXPECT_FALSE(full.Insert(std::make_unique<SizeEntry>(2))) << "a full list refuses like the plain one";
}

}  // namespace
