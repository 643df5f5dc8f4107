// Test helper: the whole list of findings of a scan or of the previous release's scan, and where
// two such lists first differ.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "arithmetic/arithmetic.h"
#include "scan.h"
#include "threads.h"

// Every finding of the scan for bound, in the order the scan gives them.
inline std::vector<Finding> scan_findings(int bound, unsigned threads = available_processors()) {
  std::vector<Finding> all;
  std::vector<Finding> block;
  Scan scan(bound, threads);
  while (scan.next(block)) all.insert(all.end(), block.begin(), block.end());
  return all;
}

// The previous release's findings for bound: sums in ascending order, each one
// meeting condition 1, with its answer to condition 3.
inline std::vector<Finding> previous_findings(int bound) {
  std::vector<Finding> found;
  for (int w = 5; w < bound; ++w) {
    if (!arithmetic::condition1(bound, w)) continue;
    Finding f;
    f.w = w;
    int x = 0;
    int y = 0;
    f.condition3 = arithmetic::condition3(bound, w, x, y);
    f.pair = {x, y};
    found.push_back(f);
  }
  return found;
}

// The pair only counts when condition 3 holds.
inline bool same_finding(const Finding& a, const Finding& b) {
  return a.w == b.w && a.condition3 == b.condition3 && (!a.condition3 || a.pair == b.pair);
}

inline std::string describe(const Finding& f) {
  std::string text = "w = " + std::to_string(f.w);
  if (!f.condition3) return text + " without condition 3";
  return text + " with condition 3 at (" + std::to_string(f.pair.x) + ", " +
         std::to_string(f.pair.y) + ")";
}

// Empty when both lists agree; otherwise where they first differ.
inline std::string first_difference(const std::vector<Finding>& actual,
                                    const std::vector<Finding>& expected) {
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t k = 0; k < common; ++k) {
    if (!same_finding(actual[k], expected[k])) {
      return "finding " + std::to_string(k) + ": " + describe(actual[k]) + ", expected " +
             describe(expected[k]);
    }
  }
  if (actual.size() > common) return "extra finding " + describe(actual[common]);
  if (expected.size() > common) return "missing finding " + describe(expected[common]);
  return "";
}
