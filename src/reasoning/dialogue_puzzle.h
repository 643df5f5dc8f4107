// Any dialogue of the puzzle: public announcements by S and P, read from Spanish text, and the
// pairs a statement allows at one bound kept or removed by each announcement in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "statement.h"
#include "statement_map.h"

namespace dialogue {

// S is told the sum, P the product.
enum class Person { kS, kP };

// What one knows: the pair, or the other's number (S the product, P the sum). Told one number of
// a pair, knowing the other is knowing the pair (a sum and a product are those of one pair at
// most), so each announcement holds at the same pairs whatever its target; the target is kept
// for the words.
enum class Target { kPair, kOther };

// One public announcement, true or false at each pair. Plain ("S no sabe"): whether the speaker
// knows. About the other ("S sabe que P no sabe"): at every pair left with the speaker's number,
// whether the other knows. Past ("S sabia que P no sabia", "P no sabia"): the same, judged among
// the pairs left before the announcement just before this one (for the first, the pairs at the
// start).
struct Announcement {
  Person speaker = Person::kS;
  bool about_other = false;
  bool knows = false;  // plain: the speaker knows; about the other: the other knows
  bool past = false;
  Target target = Target::kPair;

  // The announcement in its plain words: "S sabe que P no sabe la suma".
  std::string text() const;
  bool operator==(const Announcement& o) const {
    return speaker == o.speaker && about_other == o.about_other && knows == o.knows &&
           past == o.past && target == o.target;
  }
};

// An announcement, or a group of them said `times` times over ("3 veces (P no sabe; S no sabe)").
struct Item {
  std::int64_t times = 0;  // 0 for an announcement
  Announcement announcement;
  std::vector<Item> group;
};

struct Dialogue {
  std::vector<Item> items;

  // The dialogue in its plain words, one line, announcements separated by "; ".
  std::string text() const;
  // Every announcement in the order said, each repetition spelled out.
  std::vector<Announcement> flat() const;
  // How many announcements flat() holds.
  std::int64_t length() const;
};

// The most times a group may be repeated, and the most announcements a dialogue may say in all.
constexpr std::int64_t kMostTimes = 1000000;
constexpr std::int64_t kMostAnnouncements = 1000000000;

// Reads a dialogue: announcements separated by ";", "." or line breaks, a group repeated as
// "N veces ( ... )", accents and capitals optional, lines starting with "#" ignored. On failure
// answers false with error saying where (the announcement, and the line when there are several,
// and the column) and what was expected, without a full stop.
bool parse(const std::string& text, Dialogue& dialogue, std::string& error);

// The same, the text read from the file at path; a file that cannot be read is refused with the
// error kUnreadable.
constexpr const char kUnreadable[] = "no se pudo leer el archivo del dialogo";
bool parse_file(const std::string& path, Dialogue& dialogue, std::string& error);

// The least bound at which a statement of a dialogue (numbers from 1, 2 or 3) has a pair, and
// the largest the engine takes: a bound on each number up to 10000, on the sum up to 20000.
std::int64_t smallest_bound(const Statement& statement);
std::int64_t largest_bound(const Statement& statement);

// The pairs a statement allows at one bound, by their index: ascending by sum, then by the
// smaller member. Each pair knows its sum and its product's id, the products numbered once; an
// announcement walks the pairs left once or twice and counts them by sum and by product, so its
// cost grows as the pairs left.
class Engine {
 public:
  Engine(const Statement& statement, std::int64_t limit);

  std::int64_t limit() const { return limit_; }
  const Statement& statement() const { return statement_; }

  // Every pair, at the start.
  std::uint32_t size() const { return size_; }
  StatementPair pair(std::uint32_t index) const;
  std::int64_t sum(std::uint32_t index) const;
  std::uint32_t product_id(std::uint32_t index) const { return product_[index]; }
  std::int64_t product(std::uint32_t index) const;
  // The pair's group for the person: its sum's id for S, its product's for P.
  std::uint32_t group(Person person, std::uint32_t index) const {
    return person == Person::kS ? sum_id_[index] : product_[index];
  }
  // The index of an allowed pair, or false.
  bool find(std::int64_t x, std::int64_t y, std::uint32_t& index) const;

  // Back to every pair, before the first announcement.
  void restart();
  // Keeps the pairs left at which the announcement is true.
  void apply(const Announcement& announcement);
  // Says the whole dialogue: each repeated group is said no further once two of its rounds in a
  // row have removed nothing, since every later round would find what they found. heard, when
  // given, hears each announcement said, with its place in flat() (0 first), before it is applied.
  void run(const Dialogue& dialogue,
           const std::function<void(const Announcement&, std::int64_t place)>& heard = {});

  // The pairs left, ascending, and those left before the last announcement (for "sabia").
  const std::vector<std::uint32_t>& left() const { return left_; }
  const std::vector<std::uint32_t>& before() const { return before_; }

 private:
  void run_items(const std::vector<Item>& items, std::int64_t& place,
                 const std::function<void(const Announcement&, std::int64_t)>& heard);

  Statement statement_;
  std::int64_t limit_ = 0;
  std::int64_t least_sum_ = 0;
  std::uint32_t size_ = 0;
  std::vector<std::uint32_t> first_index_;  // per sum id, its first pair's index; one more at end
  std::vector<std::uint16_t> sum_id_;       // per pair, its sum less the least sum
  std::vector<std::uint32_t> product_;      // per pair, its product's id
  std::uint32_t products_ = 0;
  std::vector<std::uint32_t> left_;
  std::vector<std::uint32_t> before_;
  // Scratch, by sum id and by product id: counts, zero between announcements at every group with
  // a pair left (a group with none left is never looked at again), and the stamp of the last
  // announcement that found itself false at the group.
  std::vector<std::uint32_t> count_[2];
  std::vector<std::uint32_t> flag_[2];
  std::uint32_t stamp_ = 0;
};

// The pairs left at the bound after the whole dialogue, ascending by sum.
std::vector<StatementPair> solve(const Statement& statement, std::int64_t limit,
                                 const Dialogue& dialogue);

// The map of every bound from the statement's smallest to limit: each stretch of bounds at which a
// pair is left after the dialogue (a solution), ordered by the pair's sum, then its first member
// and its first bound, and the stretches of bounds with the same number of pairs left. Every bound
// is said afresh; progress, when given, hears after each bound the share of the work done.
StatementMap dialogue_map(const Statement& statement, std::int64_t limit, const Dialogue& dialogue,
                          const std::function<void(double share)>& progress = {});

}  // namespace dialogue
