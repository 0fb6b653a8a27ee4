// DownCast answers as dynamic_cast does, whether the target class is final or not.

#include <gtest/gtest.h>

#include "platform/DownCast.h"

namespace kd::test {
namespace {

struct Base {
    virtual ~Base() = default;
};
struct Open : Base {};         // others may derive from it
struct Leaf final : Open {};   // a final class below an open one
struct Other final : Base {};  // a final class beside them

TEST(DownCast, AnswersAsDynamicCastDoes) {
    Base base;
    Open open;
    Leaf leaf;
    Other other;
    Base* const objects[] = {&base, &open, &leaf, &other, nullptr};
    for (Base* object : objects) {
        EXPECT_EQ(DownCast<Open>(object), dynamic_cast<Open*>(object));
        EXPECT_EQ(DownCast<Leaf>(object), dynamic_cast<Leaf*>(object));
        EXPECT_EQ(DownCast<Other>(object), dynamic_cast<Other*>(object));
        const Base* constant = object;
        EXPECT_EQ(DownCast<const Leaf>(constant), dynamic_cast<const Leaf*>(constant));
    }
    EXPECT_EQ(DownCast<Leaf>(static_cast<Base*>(&leaf)), &leaf);
}

}  // namespace
}  // namespace kd::test
