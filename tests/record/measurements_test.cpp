// The program's one table of measurements against the tests' own list.

#include "record/measurements.h"

#include <gtest/gtest.h>

#include "support/file_order.h"

namespace plovenka::test {
namespace {

TEST(Measurements, TheTableHoldsTheTwentyInTheOrderOfTheFile) {
  const auto fields = measurementFields();
  ASSERT_EQ(kMeasurements.size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_TRUE(kMeasurements[i].field == fields[i]) << "measurement " << i + 1;
  }
}

}  // namespace
}  // namespace plovenka::test
