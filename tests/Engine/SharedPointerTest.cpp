/*
 * Exercises the counted pointer through its object and count fields, which show the holders that
 * share an object and how many there are. Tracked objects write their destruction to the fixture's
 * log, and AllocationLog adds the frees of watched blocks to the same log. The order of a release
 * can then be compared as a list of strings.
 */
#include "Engine/SharedPointer.h"

#include "tests/support/AllocationLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Logs its own destruction, so tests see when and in which order objects die.
class Tracked {
 public:
  Tracked(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  ~Tracked() { log.push_back("destroy " + name); }

 private:
  std::string name;
  std::vector<std::string>& log;
};

// The log is a fixture member, so it outlives the pointers that test bodies hold as locals and
// whose objects write to it.
class SharedPointerTest : public ::testing::Test {
 protected:
  // Room up front, so that logging a free does not make the vector reallocate.
  void SetUp() override { log.reserve(64); }
  void TearDown() override { AllocationLog::StopWatching(); }

  SharedPointer<Tracked> Make(const char* name) {
    return SharedPointer<Tracked>(new Tracked(name, log));
  }

  std::vector<std::string> log;
};

// The count goes 1, 2, 1 as the second holder comes and goes. The last release frees the count
// first, then destroys the object and frees its memory.
TEST_F(SharedPointerTest, CopiesShareOneCountAndTheLastReleaseFreesCountThenObject) {
  if (!AllocationLog::IsHooked()) {
    GTEST_SKIP() << "frees cannot be seen under this memory checker";
  }
  {
    SharedPointer<Tracked> first = Make("a");
    EXPECT_EQ(*first.count, 1);
    {
      SharedPointer<Tracked> second(first);
      EXPECT_EQ(second.object, first.object);
      EXPECT_EQ(second.count, first.count);
      EXPECT_EQ(*first.count, 2);
    }
    EXPECT_EQ(*first.count, 1);
    EXPECT_THAT(log, IsEmpty());
    // Watched only now, with one holder left, so that just the final frees are logged.
    AllocationLog::Watch(first.count, "count", log);
    AllocationLog::Watch(first.object, "object", log);
  }
  EXPECT_THAT(log, ElementsAre("free count", "destroy a", "free object"));
}

// A null object gets no count, so copying or releasing an empty holder must not touch the count.
TEST_F(SharedPointerTest, EmptyHoldersStayEmptyWhenCopiedOrReleased) {
  SharedPointer<Tracked> empty;
  SharedPointer<Tracked> copy(empty);
  EXPECT_EQ(copy.object, nullptr);
  EXPECT_EQ(copy.count, nullptr);

  SharedPointer<Tracked> fromNull(nullptr);
  EXPECT_EQ(fromNull.object, nullptr);
  EXPECT_EQ(fromNull.count, nullptr);

  copy.Reset();
  EXPECT_EQ(copy.count, nullptr);
}

TEST_F(SharedPointerTest, AssigningIntoAnEmptyHolderTakesObjectAndCount) {
  SharedPointer<Tracked> source = Make("a");
  SharedPointer<Tracked> target;
  target = source;
  EXPECT_EQ(target.object, source.object);
  EXPECT_EQ(target.count, source.count);
  EXPECT_EQ(*source.count, 2);

  SharedPointer<Tracked> stillEmpty;
  stillEmpty = SharedPointer<Tracked>();
  EXPECT_EQ(stillEmpty.object, nullptr);
  EXPECT_EQ(stillEmpty.count, nullptr);
}

// With a single holder, releasing before taking would bring the count from 1 to 0 and destroy the
// very object being assigned.
TEST_F(SharedPointerTest, AssigningAHolderToItselfChangesNothing) {
  SharedPointer<Tracked> holder = Make("a");
  SharedPointer<Tracked>& sameHolder = holder;
  holder = sameHolder;
  EXPECT_EQ(*holder.count, 1);
  EXPECT_THAT(log, IsEmpty());

  // Another holder of the same object: released and taken again, net unchanged.
  SharedPointer<Tracked> other(holder);
  holder = other;
  EXPECT_EQ(*holder.count, 2);
  EXPECT_THAT(log, IsEmpty());
}

// The old object dies during the assignment, not at the end of the scope.
TEST_F(SharedPointerTest, AssigningOverTheLastHolderDestroysTheOldObject) {
  SharedPointer<Tracked> target = Make("old");
  SharedPointer<Tracked> source = Make("new");
  target = source;
  EXPECT_THAT(log, ElementsAre("destroy old"));
  EXPECT_EQ(target.object, source.object);
  EXPECT_EQ(*source.count, 2);
}

TEST_F(SharedPointerTest, AssigningOverAnotherHolderOnlyDropsOneReference) {
  SharedPointer<Tracked> keeper = Make("kept");
  SharedPointer<Tracked> target(keeper);
  SharedPointer<Tracked> source = Make("taken");
  target = source;
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(*keeper.count, 1);
  EXPECT_EQ(*source.count, 2);
  EXPECT_EQ(target.object, source.object);
}

TEST_F(SharedPointerTest, AssigningAnEmptyHolderReleasesAndEmptiesTheTarget) {
  SharedPointer<Tracked> target = Make("a");
  target = SharedPointer<Tracked>();
  EXPECT_THAT(log, ElementsAre("destroy a"));
  EXPECT_EQ(target.object, nullptr);
  EXPECT_EQ(target.count, nullptr);
}

// The extra holder gives b a count of 2, so the release takes it to 1 and only a and c die, in
// list order. The capacity has to survive, so the list may be cleared but not swapped for a new
// one.
TEST_F(SharedPointerTest, ReleasingAListDestroysItsObjectsFrontToBackAndKeepsItsStorage) {
  std::vector<SharedPointer<Tracked>> list;
  list.push_back(Make("a"));
  list.push_back(Make("b"));
  list.push_back(Make("c"));
  SharedPointer<Tracked> stillHeld(list[1]);
  const std::size_t capacity = list.capacity();

  ReleaseFrontToBack(list);

  EXPECT_THAT(log, ElementsAre("destroy a", "destroy c"));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.capacity(), capacity);
  EXPECT_EQ(*stillHeld.count, 1);
}

}  // namespace
