// The owning lists: order and index rules of the record list template, its
// iterator, the converters' copying list and the framework's object list,
// and above all that every item is destroyed exactly once, or not at all
// when the list does not own it.
#include "frame/CommonContainer.h"
#include "frame/CommonContainerU.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>

#include <climits>
#include <map>
#include <vector>

namespace {

// Every counted object has its own serial; the log records each destruction.
struct Tracker {
    static inline int nextSerial = 0;
    static inline int copies = 0;
    static inline std::vector<int> log;
    static inline std::vector<char> logNames;
    static void Reset()
    {
        copies = 0;
        log.clear();
        logNames.clear();
    }
    static int Times(int serial) { return int(std::count(log.begin(), log.end(), serial)); }
    static void Died(int serial, char name)
    {
        log.push_back(serial);
        logNames.push_back(name);
    }
    static QString DeathOrder() { return QString::fromLatin1(logNames.data(), qsizetype(logNames.size())); }
};

// A plain record without a virtual destructor, as the fee tables hold.
struct Rec {
    explicit Rec(char n) : serial(++Tracker::nextSerial), name(n) {}
    Rec(const Rec& other) : serial(++Tracker::nextSerial), name(other.name) { ++Tracker::copies; }
    Rec& operator=(const Rec&) = delete;
    ~Rec() { Tracker::Died(serial, name); }
    int serial;
    char name;
};

// A class hierarchy, destroyed through the base's virtual destructor.
struct Shape {
    virtual ~Shape() = default;
};
struct Square : Shape {
    Square() : serial(++Tracker::nextSerial) {}
    ~Square() override { Tracker::Died(serial, 'S'); }
    int serial;
};

// An object of the framework's root class.
class Obj : public TObject {
public:
    explicit Obj(char n) : serial(++Tracker::nextSerial), name(n) {}
    ~Obj() override { Tracker::Died(serial, name); }
    int serial;
    char name;
};

using RecList = CommonContainer<Rec>;

// The list's room, which only a descendant can see.
class RecProbe : public RecList {
public:
    std::size_t Capacity() const { return FItems.capacity(); }
};
class ObjProbe : public TCommonContainer {
public:
    int Size() const { return FSize; }
    int RecordsLength() const { return int(FRecords.size()); }
};

std::vector<Rec*> Fill(RecList& list, const char* names)
{
    std::vector<Rec*> items;
    for (const char* n = names; *n; ++n) {
        items.push_back(new Rec(*n));
        list.Add(items.back());
    }
    return items;
}

std::vector<int> Serials(const std::vector<Rec*>& items)
{
    std::vector<int> serials;
    for (const Rec* r : items)
        serials.push_back(r->serial);
    return serials;
}

// The names in slot order, "-" for a null slot, walked with the iterator.
QString Names(RecList& list)
{
    QString names;
    if (list.Count() == 0)
        return names;
    CommonIterator<Rec> it = list.First();
    do {
        const Rec* r = it.Current();
        names += r ? QChar::fromLatin1(r->name) : QChar(u'-');
    } while (it.Next());
    return names;
}

QString Names(const TCommonContainer& list)
{
    QString names;
    for (int i = 0; i < list.Count(); ++i) {
        auto* o = static_cast<Obj*>(list.Pointer(i));
        names += o ? QChar::fromLatin1(o->name) : QChar(u'-');
    }
    return names;
}

bool EachDestroyedOnce(const std::vector<int>& serials)
{
    for (int s : serials)
        if (Tracker::Times(s) != 1)
            return false;
    return true;
}

} // namespace

class TestCommonContainer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Tracker::Reset(); }

    void emptyList()
    {
        RecList list;
        QVERIFY(list.OwnsItems());
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.LastIndex(), -1);
        Rec outside('X');
        QCOMPARE(list.IndexOf(&outside), -1);
        QCOMPARE(list.Find(&outside), -1);
        QVERIFY(!list.Delete(0));
        QVERIFY(!list.Remove(0));
        QVERIFY(!list.ReleaseAt(0));
        QVERIFY(!list.MoveTo(&outside, 0));
        QCOMPARE(list.Last().Index(), -1);
        CommonIterator<Rec> it = list.First();
        QCOMPARE(it.Index(), 0);
        QCOMPARE(it.Current(), nullptr);
        QCOMPARE(it.Index(), -1);
        QCOMPARE(*it, nullptr);
        QVERIFY(!it.Next());
        QVERIFY(!it.Prev());
    }

    void addAndInsert_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("order");
        QTest::newRow("first") << 0 << "XABC";
        QTest::newRow("middle") << 2 << "ABXC";
        QTest::newRow("at the end") << 3 << "ABCX";
        QTest::newRow("past the end") << 99 << "ABCX";
        QTest::newRow("minus one") << -1 << "ABCX";
        QTest::newRow("most negative") << INT_MIN << "ABCX";
    }
    void addAndInsert()
    {
        QFETCH(int, index);
        QFETCH(QString, order);
        std::vector<int> serials;
        {
            RecList list;
            std::vector<Rec*> items = Fill(list, "ABC");
            QCOMPARE(list.Add(nullptr), 3); // Add answers the new last index
            QVERIFY(list.Remove(3));
            items.push_back(new Rec('X'));
            list.Insert(items.back(), index);
            QCOMPARE(Names(list), order);
            QCOMPARE(list.Count(), 4);
            QCOMPARE(list.IndexOf(items.back()), order.indexOf(u'X'));
            serials = Serials(items);
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    void moveByIndex_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("order");
        QTest::newRow("towards the end") << 0 << 2 << true << "BACD";
        QTest::newRow("towards the front") << 3 << 1 << true << "ADBC";
        QTest::newRow("to the last index") << 0 << 3 << true << "BCAD";
        QTest::newRow("last to first") << 3 << 0 << true << "DABC";
        QTest::newRow("neighbours") << 1 << 2 << true << "ABCD";
        QTest::newRow("same index") << 1 << 1 << false << "ABCD";
        QTest::newRow("negative from") << -1 << 2 << false << "ABCD";
        QTest::newRow("negative to") << 2 << -1 << false << "ABCD";
        QTest::newRow("to past the end") << 0 << 4 << false << "ABCD";
        QTest::newRow("from past the end") << 4 << 0 << false << "ABCD";
    }
    void moveByIndex()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, moved);
        QFETCH(QString, order);
        std::vector<int> serials;
        {
            RecList list;
            serials = Serials(Fill(list, "ABCD"));
            QCOMPARE(list.Move(from, to), moved);
            QCOMPARE(Names(list), order);
            QVERIFY(Tracker::log.empty());
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    void moveByItem()
    {
        std::vector<int> serials;
        {
            RecList list;
            std::vector<Rec*> it = Fill(list, "ABCD");
            serials = Serials(it);
            Rec outside('X');
            QVERIFY(list.Move(it[3], it[1])); // D before B
            QCOMPARE(Names(list), QStringLiteral("ADBC"));
            QVERIFY(list.Move(it[0], 3)); // A before C
            QCOMPARE(Names(list), QStringLiteral("DBAC"));
            QVERIFY(!list.Move(&outside, it[1]));
            QVERIFY(!list.Move(it[1], &outside));
            QVERIFY(!list.Move(&outside, 0));
            QCOMPARE(Names(list), QStringLiteral("DBAC"));
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    void moveAroundNullSlot()
    {
        RecList list;
        std::vector<Rec*> items = Fill(list, "ABC");
        const std::vector<int> serials = Serials(items);
        QVERIFY(list.ReleaseAt(1));
        QCOMPARE(Names(list), QStringLiteral("A-C"));
        QVERIFY(Tracker::log.empty()); // released, not destroyed
        QVERIFY(!list.Move(0, 1));
        QVERIFY(!list.Move(1, 0));
        QVERIFY(!list.ReleaseAt(3));
        QCOMPARE(Names(list), QStringLiteral("A-C"));
        QCOMPARE(list.Count(), 3);
        list.Clear(); // the null slot is skipped
        QCOMPARE(Tracker::DeathOrder(), QStringLiteral("AC"));
        delete items[1];
        QVERIFY(EachDestroyedOnce(serials));
    }

    void moveTo_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("order");
        QTest::newRow("past the end") << 0 << 99 << "BCA";
        QTest::newRow("negative") << 0 << -5 << "BCA";
        QTest::newRow("to the last") << 0 << 2 << "BCA";
        QTest::newRow("to the first") << 2 << 0 << "CAB";
        QTest::newRow("one up") << 2 << 1 << "ACB";
        QTest::newRow("one down") << 0 << 1 << "BAC";
        QTest::newRow("where it stands") << 1 << 1 << "ABC";
    }
    void moveTo()
    {
        QFETCH(int, item);
        QFETCH(int, index);
        QFETCH(QString, order);
        std::vector<int> serials;
        {
            RecList list;
            std::vector<Rec*> items = Fill(list, "ABC");
            serials = Serials(items);
            QVERIFY(list.MoveTo(items[std::size_t(item)], index));
            QCOMPARE(Names(list), order);
            Rec outside('X');
            QVERIFY(!list.MoveTo(&outside, 0));
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    void swap()
    {
        std::vector<int> serials;
        {
            RecList list;
            std::vector<Rec*> items = Fill(list, "ABCD");
            serials = Serials(items);
            QVERIFY(list.Swap(items[0], items[3]));
            QCOMPARE(Names(list), QStringLiteral("DBCA"));
            QVERIFY(list.Swap(items[1], items[1]));
            Rec outside('X');
            QVERIFY(!list.Swap(items[0], &outside));
            QVERIFY(!list.Swap(&outside, items[0]));
            QCOMPARE(Names(list), QStringLiteral("DBCA"));
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    // Takes B out of A B C with one operation, then destroys the list:
    // every item is destroyed exactly once in all (by the list when it owns
    // it and still holds it, by the test otherwise).
    void ownership_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("owns");
        QTest::addColumn<bool>("destroysB");
        QTest::addColumn<QString>("order");
        for (bool owns : {true, false}) {
            const char* tag = owns ? "owning" : "not owning";
            QTest::addRow("Delete(item), %s", tag) << "DeleteItem" << owns << owns << "AC";
            QTest::addRow("Delete(index), %s", tag) << "DeleteIndex" << owns << owns << "AC";
            QTest::addRow("Remove(item), %s", tag) << "RemoveItem" << owns << false << "AC";
            QTest::addRow("Remove(index), %s", tag) << "RemoveIndex" << owns << false << "AC";
            QTest::addRow("ReleaseAt, %s", tag) << "ReleaseAt" << owns << false << "A-C";
        }
    }
    void ownership()
    {
        QFETCH(QString, operation);
        QFETCH(bool, owns);
        QFETCH(bool, destroysB);
        QFETCH(QString, order);
        std::vector<Rec*> items;
        std::vector<int> serials;
        {
            RecList list;
            list.SetOwnsItems(owns);
            QCOMPARE(list.OwnsItems(), owns);
            items = Fill(list, "ABC");
            serials = Serials(items);
            Rec* b = items[1];
            bool done = false;
            if (operation == u"DeleteItem")
                done = list.Delete(b);
            else if (operation == u"DeleteIndex")
                done = list.Delete(1);
            else if (operation == u"RemoveItem")
                done = list.Remove(b);
            else if (operation == u"RemoveIndex")
                done = list.Remove(1);
            else
                done = list.ReleaseAt(1);
            QVERIFY(done);
            QCOMPARE(Names(list), order);
            QCOMPARE(Tracker::Times(serials[1]), destroysB ? 1 : 0);
            Rec outside('X');
            QVERIFY(!list.Delete(&outside));
            QVERIFY(!list.Remove(&outside));
            QVERIFY(!list.Delete(3));
            QVERIFY(!list.Delete(-1));
            QVERIFY(!list.Remove(-1));
            QVERIFY(!list.ReleaseAt(-1));
        }
        if (!destroysB)
            delete items[1];
        if (!owns) {
            QCOMPARE(Tracker::Times(serials[0]), 0);
            QCOMPARE(Tracker::Times(serials[2]), 0);
            delete items[0];
            delete items[2];
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    void clear()
    {
        RecProbe list;
        std::vector<Rec*> items = Fill(list, "ABCD");
        const std::vector<int> serials = Serials(items);
        const std::size_t room = list.Capacity();
        list.Clear();
        QCOMPARE(Tracker::DeathOrder(), QStringLiteral("ABCD"));
        QVERIFY(EachDestroyedOnce(serials));
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.Capacity(), room);

        Tracker::Reset();
        list.SetOwnsItems(false);
        items = Fill(list, "EF");
        list.Clear();
        QVERIFY(Tracker::log.empty());
        QCOMPARE(list.Count(), 0);
        for (Rec* r : items)
            delete r;
    }

    void destroysThroughVirtualDestructor()
    {
        std::vector<int> serials;
        {
            CommonContainer<Shape> list;
            for (int i = 0; i < 3; ++i) {
                auto* s = new Square;
                serials.push_back(s->serial);
                list.Add(s);
            }
            list.Delete(1);
            QCOMPARE(Tracker::Times(serials[1]), 1);
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    void addAll()
    {
        std::vector<int> serials;
        {
            RecList owner;
            std::vector<Rec*> items = Fill(owner, "AB");
            serials = Serials(items);
            RecList view;
            view.SetOwnsItems(false);
            QCOMPARE(view.AddAll(owner), 2);
            QCOMPARE(view.AddAll(owner), 2);
            QCOMPARE(Names(view), QStringLiteral("ABAB"));
            QCOMPARE(view.IndexOf(items[1]), 1);
            // A list that does not own its items may add itself: the
            // pointers it held are appended once more.
            QCOMPARE(view.AddAll(view), 4);
            QCOMPARE(Names(view), QStringLiteral("ABABABAB"));
            // An owning list adding itself would destroy each item twice.
            QCOMPARE(owner.AddAll(owner), 0);
            QCOMPARE(Names(owner), QStringLiteral("AB"));
            QVERIFY(view.Delete(items[0])); // not owning: A lives on
            QVERIFY(Tracker::log.empty());
        }
        QVERIFY(EachDestroyedOnce(serials));
    }

    void iteratorWalk()
    {
        RecList list;
        std::vector<Rec*> items = Fill(list, "ABC");
        CommonIterator<Rec> it = list.First();
        QVERIFY(it.IsFirst());
        QVERIFY(!it.IsLast());
        QString forward;
        do
            forward += QChar::fromLatin1((*it)->name);
        while (it.Next());
        QCOMPARE(forward, QStringLiteral("ABC"));
        QVERIFY(it.IsLast());
        QCOMPARE(it.Index(), 2);
        QVERIFY(!it.Next());
        QCOMPARE(it.Index(), 2);

        CommonIterator<Rec> back = list.Last();
        QString backward;
        do
            backward += QChar::fromLatin1(back.Current()->name);
        while (back.Prev());
        QCOMPARE(backward, QStringLiteral("CBA"));
        QCOMPARE(back.Index(), 0);

        CommonIterator<Rec> copy(it); // a copy shares position and list
        QCOMPARE(copy.Index(), 2);
        QCOMPARE(copy.Current(), items[2]);
    }

    void iteratorNormalisation()
    {
        RecList list;
        // Position -1 taken from the empty list becomes 0 once it has an item.
        CommonIterator<Rec> early = list.Last();
        QCOMPARE(early.Index(), -1);
        std::vector<Rec*> items = Fill(list, "ABC");
        QCOMPARE(early.Current(), items[0]);
        QCOMPARE(early.Index(), 0);

        // A position past the end is left as it is, and names no item.
        CommonIterator<Rec> late = list.Last();
        QVERIFY(late.Prev() && late.Next());
        QCOMPARE(late.Index(), 2);
        QVERIFY(list.Delete(2));
        QVERIFY(list.Delete(1));
        QCOMPARE(late.Current(), nullptr);
        QCOMPARE(*late, nullptr);
        QCOMPARE(late.Index(), 2);
        QVERIFY(!late.Next());
        QVERIFY(!late.IsLast());
        QVERIFY(late.Prev());
        QCOMPARE(late.Index(), 1);

        // An iterator on an emptied list goes back to -1.
        list.Clear();
        QCOMPARE(late.Current(), nullptr);
        QCOMPARE(late.Index(), -1);
    }

    void iteratorComparesPositionsOnly_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("equal") << 1 << 1;
        QTest::newRow("less") << 0 << 2;
        QTest::newRow("greater") << 2 << 1;
    }
    void iteratorComparesPositionsOnly()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        RecList one;
        RecList other;
        CommonIterator<Rec> x(&one, a);
        CommonIterator<Rec> y(&other, b);
        QCOMPARE(x == y, a == b);
        QCOMPARE(x != y, a != b);
        QCOMPARE(x < y, a < b);
        QCOMPARE(x > y, a > b);
        QCOMPARE(x <= y, a <= b);
        QCOMPARE(x >= y, a >= b);
    }

    void iteratorAssignmentWritesTheSlot()
    {
        std::vector<Rec*> items;
        std::vector<int> serials;
        {
            RecList list;
            items = Fill(list, "ABC");
            serials = Serials(items);
            CommonIterator<Rec> at0 = list.First();
            CommonIterator<Rec> at2 = list.Last();
            // Storing C's pointer at slot 0: A leaves the list, C stands twice.
            at0 = at2;
            QCOMPARE(at0.Index(), 0);
            QCOMPARE(Names(list), QStringLiteral("CBC"));
            at0 = items[0]; // A back in its slot
            QCOMPARE(Names(list), QStringLiteral("ABC"));
            at0 = at0;
            QCOMPARE(Names(list), QStringLiteral("ABC"));
            QVERIFY(Tracker::log.empty());

            // With no slot at the position the store is dropped.
            CommonIterator<Rec> late = list.Last();
            QVERIFY(list.Remove(2));
            late = items[0];
            QCOMPARE(Names(list), QStringLiteral("AB"));
            QCOMPARE(list.Count(), 2);
        }
        delete items[2];
        QVERIFY(EachDestroyedOnce(serials));
    }

    void copyingListAssign_data()
    {
        QTest::addColumn<bool>("targetOwns");
        QTest::addColumn<bool>("sourceOwns");
        QTest::addColumn<bool>("viaAssign");
        QTest::newRow("owning from owning") << true << true << false;
        QTest::newRow("owning from owning, Assign") << true << true << true;
        QTest::newRow("not owning from owning") << false << true << false;
        QTest::newRow("owning from not owning") << true << false << false;
    }
    void copyingListAssign()
    {
        QFETCH(bool, targetOwns);
        QFETCH(bool, sourceOwns);
        QFETCH(bool, viaAssign);
        std::vector<Rec*> old;
        std::vector<Rec*> originals;
        std::vector<Rec*> copies;
        std::vector<int> oldSerials;
        std::vector<int> copySerials;
        std::vector<int> originalSerials;
        {
            CopyableCommonContainer<Rec> source;
            source.SetOwnsItems(sourceOwns);
            originals = Fill(source, "AB");
            originalSerials = Serials(originals);
            {
                CopyableCommonContainer<Rec> target;
                target.SetOwnsItems(targetOwns);
                old = Fill(target, "XYZ");
                oldSerials = Serials(old);
                if (viaAssign)
                    target.Assign(source);
                else
                    target = source;
                // The owning flag taken over first decides about the old items.
                QCOMPARE(target.OwnsItems(), sourceOwns);
                for (int serial : oldSerials)
                    QCOMPARE(Tracker::Times(serial), sourceOwns ? 1 : 0);
                QCOMPARE(Names(target), QStringLiteral("AB"));
                QCOMPARE(Tracker::copies, 2);
                for (CommonIterator<Rec> it = target.First();; ) {
                    copies.push_back(it.Current());
                    if (!it.Next())
                        break;
                }
                QVERIFY(copies[0] != originals[0] && copies[1] != originals[1]);
                copySerials = Serials(copies);
            }
            for (int serial : copySerials)
                QCOMPARE(Tracker::Times(serial), sourceOwns ? 1 : 0);
        }
        std::vector<int> all = oldSerials;
        all.insert(all.end(), copySerials.begin(), copySerials.end());
        all.insert(all.end(), originalSerials.begin(), originalSerials.end());
        if (!sourceOwns) {
            for (Rec* r : old)
                delete r;
            for (Rec* r : originals)
                delete r;
            for (Rec* r : copies)
                delete r;
        }
        QVERIFY(EachDestroyedOnce(all));
    }

    void copyingListEdges()
    {
        std::vector<int> serials;
        {
            CopyableCommonContainer<Rec> list;
            serials = Serials(Fill(list, "AB"));
            list = list; // the same list: nothing happens
            list.Assign(list);
            QCOMPARE(Names(list), QStringLiteral("AB"));
            QCOMPARE(Tracker::copies, 0);
            QVERIFY(Tracker::log.empty());

            // Copies of itself: the items it held at the start, a null slot
            // copied as a null slot.
            list.Add(nullptr);
            list.AppendCopies(list);
            QCOMPARE(Names(list), QStringLiteral("AB-AB-"));
            QCOMPARE(Tracker::copies, 2);
            CommonIterator<Rec> it = list.Last();
            QVERIFY(it.Prev());
            serials.push_back(it.Current()->serial);
            QVERIFY(it.Prev());
            serials.push_back(it.Current()->serial);

            // A copying list is still a record list to the shared operations.
            RecList& plain = list;
            QVERIFY(plain.Delete(0));
            QCOMPARE(Names(list), QStringLiteral("B-AB-"));
        }
        QCOMPARE(int(serials.size()), 4);
        QVERIFY(EachDestroyedOnce(serials));
    }

    void objectListCreate()
    {
        ObjProbe list;
        QVERIFY(list.Owns());
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.ZeroCount(), -1);
        QCOMPARE(list.First(), nullptr);
        QCOMPARE(list.Last(), nullptr);
        QCOMPARE(list.Pointer(0), nullptr);
        QCOMPARE(list.Index(nullptr), -1);
        QCOMPARE(list.Size(), 100);
        QCOMPARE(list.RecordsLength(), 100);
    }

    void objectListGrowth()
    {
        ObjProbe list;
        std::vector<int> serials;
        for (int i = 0; i < 100; ++i) {
            auto* o = new Obj('a');
            serials.push_back(o->serial);
            list.Add(o);
        }
        QCOMPARE(list.Size(), 100);
        list.Add(new Obj('b'));
        serials.push_back(static_cast<Obj*>(list.Last())->serial);
        QCOMPARE(list.Size(), 200);
        QCOMPARE(list.RecordsLength(), 200);
        QCOMPARE(list.Count(), 101);
        QCOMPARE(list.ZeroCount(), 100);
        QCOMPARE(list.Pointer(101), nullptr); // the count as an index
        QCOMPARE(list.Pointer(-1), nullptr);

        list.Clear();
        QVERIFY(EachDestroyedOnce(serials));
        QCOMPARE(Tracker::DeathOrder().size(), 101);
        QVERIFY(Tracker::DeathOrder().endsWith(u'b'));
        QCOMPARE(list.Size(), 0);
        QCOMPARE(list.RecordsLength(), 0);
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.First(), nullptr);
        list.Add(new Obj('c'));
        QCOMPARE(list.Size(), 100);
        QCOMPARE(list.Count(), 1);

        // ClearPointers gives back the room but frees nothing.
        Obj* kept = static_cast<Obj*>(list.First());
        list.ClearPointers();
        QCOMPARE(list.Size(), 0);
        QCOMPARE(list.Count(), 0);
        QCOMPARE(Tracker::Times(kept->serial), 0);
        delete kept;
    }

    void objectListRemoval()
    {
        std::vector<Obj*> items;
        std::vector<int> serials;
        for (char n : {'A', 'B', 'C', 'D'}) {
            items.push_back(new Obj(n));
            serials.push_back(items.back()->serial);
        }
        {
            TCommonContainer list;
            for (Obj* o : items)
                list.Add(o);
            QCOMPARE(list.Index(items[2]), 2);
            QCOMPARE(list.Last(), items[3]);

            QVERIFY(list.RemovePointer(items[1])); // B out, alive
            QCOMPARE(Names(list), QStringLiteral("ACD"));
            QVERIFY(Tracker::log.empty());
            QVERIFY(list.Delete(items[0])); // A freed
            QCOMPARE(Tracker::DeathOrder(), QStringLiteral("A"));
            QVERIFY(list.Delete(1)); // D freed
            QCOMPARE(Tracker::DeathOrder(), QStringLiteral("AD"));
            QCOMPARE(Names(list), QStringLiteral("C"));
            QVERIFY(!list.Delete(items[0]));
            QVERIFY(!list.RemovePointer(items[1]));
            QVERIFY(!list.Delete(1));

            list.Insert(items[1], 0);
            QCOMPARE(Names(list), QStringLiteral("BC"));
            QCOMPARE(list.First(), items[1]);
        }
        QCOMPARE(Tracker::DeathOrder(), QStringLiteral("ADBC"));
        QVERIFY(EachDestroyedOnce(serials));
    }

    void objectListNotOwning()
    {
        std::vector<Obj*> items{new Obj('A'), new Obj('B')};
        {
            TCommonContainer list;
            list.SetOwns(false);
            QVERIFY(!list.Owns());
            for (Obj* o : items)
                list.Add(o);
            // The pointer at index 2 also stands at index 0: the lower slot goes.
            list.Add(items[0]);
            QCOMPARE(Names(list), QStringLiteral("ABA"));
            QVERIFY(list.Delete(2));
            QCOMPARE(Names(list), QStringLiteral("BA"));
            list.Clear();
            QCOMPARE(list.Count(), 0);
            list.Add(items[0]);
        }
        QVERIFY(Tracker::log.empty());
        for (Obj* o : items)
            delete o;
    }

    void objectListNegativeIndex()
    {
        // A nil item in the list is not reached through a negative index.
        TCommonContainer list;
        auto* a = new Obj('A');
        list.Add(nullptr);
        list.Add(a);
        QVERIFY(!list.Delete(-1));
        QVERIFY(!list.Delete(INT_MIN));
        QCOMPARE(list.Count(), 2);
        QVERIFY(list.Delete(nullptr)); // the nil item itself may go
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.First(), a);
    }

    void objectListInsertAndSwap_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("order");
        QTest::newRow("first") << 0 << "XABC";
        QTest::newRow("middle") << 1 << "AXBC";
        QTest::newRow("at the end") << 3 << "ABCX";
        QTest::newRow("negative") << -1 << "ABCX";
    }
    void objectListInsertAndSwap()
    {
        QFETCH(int, index);
        QFETCH(QString, order);
        TCommonContainer list;
        for (char n : {'A', 'B', 'C'})
            list.Add(new Obj(n));
        auto* x = new Obj('X');
        list.Insert(x, index);
        QCOMPARE(Names(list), order);

        Obj* first = static_cast<Obj*>(list.First());
        list.Swap(0, 3);
        QCOMPARE(list.Last(), first);
        list.Swap(3, 0);
        list.Swap(0, 4);
        list.Swap(-1, 0);
        QCOMPARE(Names(list), order);
        list.Swap(x, first);
        QCOMPARE(list.Index(x), 0);
        QCOMPARE(list.Index(first), order.indexOf(u'X'));
        Obj outside('O');
        list.Swap(x, &outside);
        QCOMPARE(list.Index(x), 0);
    }

    void streamedListIsAbstract()
    {
        StreamedContainer list;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QVERIFY_THROWS_EXCEPTION(EAbstractError, list.LoadFromStream(&buffer));
        QVERIFY_THROWS_EXCEPTION(EAbstractError, list.SaveToStream(&buffer));
        list.Add(new Obj('A'));
        QCOMPARE(list.Count(), 1);
    }
};

PZ_TEST_MAIN(TestCommonContainer)
#include "tst_CommonContainer.moc"
