// Test model: a dialogue of public announcements said over a set of pairs, each announcement worked
// out from its definition alone, written apart from the program; the reference for its engine.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace dialogue_model {

using Pair = std::pair<std::int64_t, std::int64_t>;  // x <= y
using Pairs = std::set<Pair>;

// One announcement, in the model's own terms.
struct Say {
  bool by_s = true;          // said by S (told the sum) or by P (told the product)
  bool about_other = false;  // "S sabe que P ..." rather than "S ..."
  bool knows = false;        // whether the one it is about knows
  bool past = false;         // judged among the pairs before the announcement just before it
  bool number = false;       // the other's number rather than the pair
};

// Every pair from lowest up with x + y < limit (sum) or y <= limit (each), equal or not.
inline Pairs all_pairs(int lowest, bool equal, bool each, std::int64_t limit) {
  Pairs pairs;
  for (std::int64_t x = lowest; x <= limit; ++x) {
    for (std::int64_t y = equal ? x : x + 1; each ? y <= limit : x + y < limit; ++y) {
      pairs.insert({x, y});
    }
  }
  return pairs;
}

inline std::int64_t own(bool s, const Pair& p) {
  return s ? p.first + p.second : p.first * p.second;
}
inline std::int64_t other(bool s, const Pair& p) { return own(!s, p); }

// Whether the person (S when s) told the pair's own number knows, among the pairs: the pair
// (a single pair with that number), or the other's number (one value of it among those pairs).
inline bool knows(bool s, bool number, const Pair& p, const Pairs& among) {
  std::set<Pair> candidates;
  std::set<std::int64_t> others;
  for (const Pair& q : among) {
    if (own(s, q) != own(s, p)) continue;
    candidates.insert(q);
    others.insert(other(s, q));
  }
  return number ? others.size() == 1 : candidates.size() == 1;
}

// Whether the announcement is true at p, judged among the pairs given.
inline bool holds(const Say& say, const Pair& p, const Pairs& among) {
  if (!say.about_other) return knows(say.by_s, say.number, p, among) == say.knows;
  for (const Pair& q : among) {
    if (own(say.by_s, q) != own(say.by_s, p)) continue;
    if (knows(!say.by_s, say.number, q, among) != say.knows) return false;
  }
  return true;
}

// The pairs left after each announcement in turn. Quadratic and more: for small sets only.
inline Pairs say_all(Pairs left, const std::vector<Say>& dialogue) {
  Pairs before = left;
  for (const Say& say : dialogue) {
    const Pairs& among = say.past ? before : left;
    Pairs kept;
    for (const Pair& p : left) {
      if (holds(say, p, among)) kept.insert(p);
    }
    before = left;
    left = kept;
  }
  return left;
}

// The same, faster for large sets: the pairs with each number found once per announcement by a
// map, every announcement still read from its definition.
inline Pairs say_all_grouped(Pairs left, const std::vector<Say>& dialogue) {
  Pairs before = left;
  for (const Say& say : dialogue) {
    const Pairs& among = say.past ? before : left;
    // For each number, the pairs with it and the other numbers they have, for S and for P.
    std::map<std::int64_t, std::vector<Pair>> with[2];
    std::map<std::int64_t, std::set<std::int64_t>> others[2];
    for (const Pair& q : among) {
      for (int who = 0; who < 2; ++who) {
        const bool s = who == 0;
        with[who][own(s, q)].push_back(q);
        others[who][own(s, q)].insert(other(s, q));
      }
    }
    const auto knows_at = [&](bool s, const Pair& q) {
      const int who = s ? 0 : 1;
      return say.number ? others[who][own(s, q)].size() == 1 : with[who][own(s, q)].size() == 1;
    };
    Pairs kept;
    for (const Pair& p : left) {
      bool true_here = true;
      if (!say.about_other) {
        true_here = knows_at(say.by_s, p) == say.knows;
      } else {
        for (const Pair& q : with[say.by_s ? 0 : 1][own(say.by_s, p)]) {
          if (knows_at(!say.by_s, q) != say.knows) true_here = false;
        }
      }
      if (true_here) kept.insert(p);
    }
    before = left;
    left = kept;
  }
  return left;
}

}  // namespace dialogue_model
