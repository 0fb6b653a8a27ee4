// The object pool: inactive copies of one template, reused last in, first out; and the stock of
// copies made ahead that it grows from.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "spawning/ObjectPoolingClass.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

// Fills a pool from a template, takes copies out and gives them back, and checks how many wait,
// which one comes out next and whether it is active. Each test gets a fresh fixture and builds its
// own pool on it. `w` must stay declared before `copyOf`, whose initializer uses it.
class PoolTest : public ::testing::Test {
protected:
    GameWorld w;
    SceneObject& copyOf = w.Template("Crate");
};

TEST_F(PoolTest, HandsOutTheFilledCopiesThenGrowsAndKeepsEveryCopyGivenBack) {
    ObjectPoolingClass pool(w.world, copyOf);
    pool.HavuzuDoldur(10);
    ASSERT_EQ(pool.WaitingCount(), 10u);
    // The roots equal the fill, so the loop below can expect each root to be inactive without
    // skipping the template.
    ASSERT_EQ(w.world.RootCount(), 10u);
    for (std::size_t i = 0; i < w.world.RootCount(); ++i) {
        EXPECT_FALSE(w.world.RootAt(i).IsLive()) << "filled copies wait inactive";
    }

    std::vector<SceneObject*> out;
    for (int i = 0; i < 11; ++i) {
        SceneObject& taken = pool.HavuzdanObjeCek();
        EXPECT_TRUE(taken.IsLive());
        // `out` holds the copies still taken, so a count of 0 means this one has no other taker.
        EXPECT_EQ(std::count(out.begin(), out.end(), &taken), 0) << "take " << i;
        out.push_back(&taken);
    }
    EXPECT_EQ(pool.WaitingCount(), 0u) << "the eleventh copy is made, not stacked";
    for (SceneObject* copy : out) {
        pool.HavuzaObjeEkle(*copy);
        EXPECT_FALSE(copy->ActiveSelf());
    }
    EXPECT_EQ(pool.WaitingCount(), 11u);
}

TEST_F(PoolTest, TheCopyGivenBackLastIsTheNextOneOut) {
    ObjectPoolingClass pool(w.world, copyOf);
    pool.HavuzuDoldur(3);
    SceneObject& first = pool.HavuzdanObjeCek();
    SceneObject& second = pool.HavuzdanObjeCek();
    pool.HavuzaObjeEkle(first);
    EXPECT_EQ(&pool.HavuzdanObjeCek(), &first);
    EXPECT_TRUE(first.IsLive());
    // After a fill of 3 and two takes one copy waits; `first` goes on top of it and comes straight
    // out, so this take reaches that third copy while `second` is still out.
    EXPECT_NE(&pool.HavuzdanObjeCek(), &second);
}

TEST_F(PoolTest, AnEmptyPoolMakesACopyAtTheFirstTake) {
    ObjectPoolingClass pool(w.world, copyOf);
    pool.HavuzuDoldur(0);
    EXPECT_EQ(pool.WaitingCount(), 0u);
    SceneObject& made = pool.HavuzdanObjeCek();
    EXPECT_TRUE(made.IsLive());
    EXPECT_EQ(made.Name(), "Crate");
}

// A pool grows from its spares first: they wait out of the world, and each joins it when taken,
// last among the scene's objects, where a copy made at that moment would be.
TEST_F(PoolTest, GrowsFromItsSparesBeforeMakingCopies) {
    ObjectPoolingClass pool(w.world, copyOf);
    pool.HavuzuDoldur(1);
    pool.MakeSpares(2);
    ASSERT_EQ(w.world.RootCount(), 1u) << "spares wait out of the world";
    pool.HavuzdanObjeCek();
    SceneObject& spare = pool.HavuzdanObjeCek();
    EXPECT_EQ(w.world.RootCount(), 2u);
    EXPECT_EQ(&w.world.RootAt(1), &spare);
    EXPECT_TRUE(spare.IsLive());
    pool.HavuzdanObjeCek();
    EXPECT_TRUE(pool.HavuzdanObjeCek().IsLive()) << "made once the spares have run out";
    EXPECT_EQ(w.world.RootCount(), 4u);
}

TEST_F(PoolTest, AStockPlacesEachCopyItHandsOut) {
    CopyStock stock(w.world, copyOf);
    stock.MakeAhead(1);
    EXPECT_EQ(stock.Left(), 1u);
    const Vec3 at{1.0f, 2.0f, 3.0f};
    SceneObject& ahead = stock.Take(at, IdentityRotation());
    SceneObject& made = stock.Take(-at, IdentityRotation());
    EXPECT_EQ(stock.Left(), 0u);
    EXPECT_NE(&ahead, &made);
    EXPECT_EQ(ahead.Position(), at);
    EXPECT_EQ(made.Position(), -at);
    EXPECT_TRUE(ahead.IsLive() && made.IsLive());
}

// One life, one give-back: a copy given back twice must not be handed out to two takers.
TEST_F(PoolTest, NeverHoldsOneCopyTwice) {
    ObjectPoolingClass pool(w.world, copyOf);
    pool.HavuzuDoldur(2);
    SceneObject& copy = pool.HavuzdanObjeCek();
    pool.HavuzaObjeEkle(copy);
    pool.HavuzaObjeEkle(copy);
    // 2 filled less 1 taken leaves 1; the first give-back makes 2 and the repeat must add nothing.
    EXPECT_EQ(pool.WaitingCount(), 2u);
    SceneObject& a = pool.HavuzdanObjeCek();
    SceneObject& b = pool.HavuzdanObjeCek();
    EXPECT_NE(&a, &b);
    EXPECT_TRUE(w.Logged("given back to its pool twice"));
}

}  // namespace
}  // namespace kd::test
