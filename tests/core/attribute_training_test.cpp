#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/calculator.h"
#include "tests/support/exact_costs.h"

namespace {

// Totals and prices from the exact table, so these rows do not restate the code.
int64_t Total(int value) { return value >= 1 && value <= 99 ? kExactPoints[value - 1].total : 0; }
int64_t Price(int point) { return point >= 1 && point <= 99 ? kExactPoints[point - 1].cost : 0; }

TEST(TrainingOfAttributeText, Table) {
  struct {
    std::string text;
    int64_t read;
    int counted;
  } rows[] = {
      {"0", 0, 0},  // the field's starting text: the next point is the first
      {"1", 1, 1},
      {"10", 10, 10},
      {"98", 98, 98},     // the last value with a next point
      {"99", 99, 99},     // the highest value: no next point
      {"100", 100, 100},  // outside 1..99: costs nothing, no next point
      {"300", 300, 44},   // counts as its lowest 8 bits
      {"256", 256, 0},
      {"-1", -1, 255},
      {"-200", -200, 56},
      {"$1F", 31, 31},  // reads as 31 though it does not say so
      {"%101", 5, 5},
      {"007", 7, 7},
      {"  42abc", 42, 42},
      {"abc", 0, 0},
      {"", 0, 0},
      {"18446744073709551615", -1, 255},
      {"4294967297", 4294967297, 1},
      {std::string(99995, '0') + "12345", 12345, 57},
      {"\xEF\xBC\x91", 0, 0},  // a fullwidth digit is no digit
  };
  for (auto& row : rows) {
    SCOPED_TRACE("text \"" + row.text.substr(0, 40) + "\"");
    AttributeTraining got = TrainingOfAttributeText(row.text);
    EXPECT_EQ(got.ReadValue, row.read);
    EXPECT_EQ(got.CountedValue, row.counted);
    EXPECT_EQ(got.Cost, Total(row.counted));
    EXPECT_EQ(got.NextPointCost, row.counted <= 98 ? Price(row.counted + 1) : 0);
  }
}

TEST(PointCost, OutsideOneToNinetyNineIsZero) {
  for (int point : {-1, 0, 100, 101, 256}) EXPECT_EQ(PointCost(point), 0) << "point " << point;
  EXPECT_EQ(PointCost(1), 10);
  EXPECT_EQ(PointCost(99), 575124824);
}

// The nine fields' costs add up to the total of a press, for random texts.
TEST(TrainingOfAttributeText, NineCostsAddUpToTheTotal) {
  std::mt19937 rng(20261212);
  const char* pieces[] = {"", "-", "+", "$", "%", " ", "1", "9", "99", "300", "f", "x", "256", "0"};
  for (int round = 0; round < 500; ++round) {
    CalculationInputs in;
    in.LevelText = "1";
    int64_t sum = 0;
    for (auto& text : in.AttributeTexts) {
      text.clear();
      for (int k = rng() % 5; k > 0; --k) text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
      sum += TrainingOfAttributeText(text).Cost;
    }
    ASSERT_EQ(RunCalculation(in).TotalCostText, FormatIntegerText(sum)) << "round " << round;
  }
}

}  // namespace
