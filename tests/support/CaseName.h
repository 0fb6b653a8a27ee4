#pragma once
// The name of a table test's row, for INSTANTIATE_TEST_SUITE_P: each row type carries a `name`.
//
//   INSTANTIATE_TEST_SUITE_P(Troll, KingTest, ::testing::Values(...), CaseName<KingCase>);

#include <gtest/gtest.h>

#include <string>

namespace kd::test {

/// Names a table row by its `name` field.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

}  // namespace kd::test
