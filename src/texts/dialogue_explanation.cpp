// The lines of a dialogue's answer at one bound, and of a pair's fate in it, with witnesses.
#include "dialogue_explanation.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "statement_words.h"
#include "verdict.h"

namespace {

using dialogue::Announcement;
using dialogue::Engine;
using dialogue::Person;
using dialogue::Target;

// The most pairs listed when more than one is left and the caller did not ask for the full list;
// the count of the rest is still told.
constexpr std::size_t kLongestList = 100;

std::string num(std::int64_t n) { return std::to_string(n); }

std::string pairs_word(std::size_t n) {
  return n == 1 ? "1 par" : num(static_cast<std::int64_t>(n)) + " pares";
}

// "no queda ningun par", "queda 1 par", "quedan 86 pares".
std::string left_words(std::size_t n) {
  // The verb has to agree with the count here, while pairs_word only settles the noun, so 0 and 1
  // are both special cases.
  return n == 0 ? "no queda ningun par" : (n == 1 ? "queda " : "quedan ") + pairs_word(n);
}

std::string where(const Statement& statement, std::int64_t bound) {
  return "con " + std::string(bound_name(statement)) + " = " + num(bound) + " (" +
         statement_words(statement) + ")";
}

void line(const LineVisit& visit, const std::string& text) { visit(ExplanationLine{text, {}}); }

// "Anuncio 3, P sabe" for the announcement at place (0 first).
std::string heading(const Announcement& a, std::int64_t place) {
  // Places count from 0 in the engine's callbacks and from 1 in the text, so place 2 reads
  // "Anuncio 3".
  return "Anuncio " + num(place + 1) + ", " + a.text();
}

// The announcements a repetition no longer says, from place first to place last.
std::string skipped(std::int64_t first, std::int64_t last) {
  return "Anuncios " + num(first + 1) + " a " + num(last + 1) +
         ": ninguno quita ya un par, pues las dos ultimas vueltas de su grupo no quitaron ninguno.";
}

// Says the dialogue, telling after each announcement said, and each stretch of announcements left
// unsaid at the end of a repetition, how many pairs are left.
void say(Engine& engine, const dialogue::Dialogue& d,
         const std::function<void(const Announcement&, std::int64_t place)>& before,
         const std::function<void(const Announcement&, std::int64_t place)>& after,
         const std::function<void(std::int64_t first, std::int64_t last)>& unsaid) {
  // The engine calls back as each announcement comes up, before its effect shows in left(). An
  // announcement is therefore held here until the next callback, when the pairs left are those it
  // left behind. Its address is kept, not a copy, so it must stay valid after the callback
  // returns.
  const Announcement* last = nullptr;
  std::int64_t last_place = -1;
  engine.run(d, [&](const Announcement& a, std::int64_t place) {
    if (last != nullptr) after(*last, last_place);
    // A jump in the places marks announcements the engine passed over. After place 3 a callback at
    // place 8 reports 4 to 7. This comes after the held announcement's report and before the new
    // one, so the lines stay in dialogue order.
    if (place != last_place + 1) unsaid(last_place + 1, place - 1);
    before(a, place);
    last = &a;
    last_place = place;
  });
  // The last announcement has no later callback to report it, so it is reported once the run is
  // over.
  if (last != nullptr) after(*last, last_place);
  const std::int64_t length = d.length();
  // Announcements passed over at the very end are seen only by comparing with the dialogue's
  // length: with length 10 and last place 5, places 6 to 9 are reported. Starting last_place at -1
  // makes this right even if nothing was said.
  if (last_place + 1 < length) unsaid(last_place + 1, length - 1);
}

// One number of a pair as the person holds it, and the pair as that person sees it.
std::int64_t own_number(Person person, const StatementPair& p) {
  return person == Person::kS ? p.x + p.y : p.x * p.y;
}
std::string as_seen(Person person, const StatementPair& p) {
  return num(p.x) + (person == Person::kS ? " + " : " * ") + num(p.y);
}
const char* name(Person person) { return person == Person::kS ? "S" : "P"; }
Person other(Person person) { return person == Person::kS ? Person::kP : Person::kS; }

// "el par", "el producto 52", "la suma 17": what the person would know at the pair.
std::string known(Person person, Target target, const StatementPair& p) {
  // What is learnt is the other's number, so S is told the product and P the sum: at (4, 13), S
  // would know "el producto 52" and P "la suma 17".
  if (target == Target::kPair) return "el par";
  return person == Person::kS ? "el producto " + num(p.x * p.y) : "la suma " + num(p.x + p.y);
}

// " el producto" or " la suma": the other's number, as a target.
const char* words_of(Person knower) { return knower == Person::kS ? " el producto" : " la suma"; }

// Whether the person knows at the pair among the pairs judged, and in words why: "sabria el par:
// solo le queda 4 * 13", "dudaria entre 2 * 26 y 4 * 13".
struct Knowledge {
  bool knows = false;
  std::string words;
};

// Counts the judged pairs that share the person's number with the pair at index; the person knows
// exactly when that count is 1. The index must itself be among those judged: then any other count
// means a second pair exists, which the wording of the doubt relies on.
Knowledge knowledge(const Engine& engine, const std::vector<std::uint32_t>& judged, Person person,
                    Target target, bool past, std::uint32_t index) {
  const std::uint32_t g = engine.group(person, index);
  std::vector<std::uint32_t> first_two;
  std::size_t count = 0;
  for (const std::uint32_t k : judged) {
    if (engine.group(person, k) != g) continue;
    ++count;
    // The pair itself is left out, so the front of this list is always a different pair with the
    // same number.
    if (first_two.size() < 2 && k != index) first_two.push_back(k);
  }
  const StatementPair p = engine.pair(index);
  Knowledge out;
  out.knows = count == 1;
  if (out.knows) {
    out.words = std::string(past ? "sabia " : "sabria ") + known(person, target, p) +
                (past ? ": solo le quedaba " : ": solo le queda ") + as_seen(person, p);
    return out;
  }
  // The pair itself and the first other, the smaller first member first.
  std::vector<StatementPair> two = {p, engine.pair(first_two.front())};
  // For P at (4, 13) with (2, 26) also judged, the two swap and the text reads "dudaria entre 2 *
  // 26 y 4 * 13".
  if (two[1].x < two[0].x) std::swap(two[0], two[1]);
  out.words = std::string(target == Target::kOther
                              ? std::string(past ? "no sabia " : "no sabria ") +
                                    (person == Person::kS ? "el producto: " : "la suma: ")
                              : "") +
              (past ? "dudaba entre " : "dudaria entre ") + as_seen(person, two[0]) + " y " +
              as_seen(person, two[1]);
  // Two pairs are already named, so a count of 5 adds "(y 3 mas)".
  if (count > 2) out.words += " (y " + num(static_cast<std::int64_t>(count - 2)) + " mas)";
  return out;
}

// Why the announcement is false at the pair, judged among the pairs given, or "" when it is true.
std::string why_false(const Engine& engine, const std::vector<std::uint32_t>& judged,
                      const Announcement& a, std::uint32_t index) {
  // Either the speaker talks of their own knowledge, settled by one count, or of the other's. In
  // the second case the claim must hold at every pair the speaker still holds possible, and the
  // first pair that breaks it becomes the witness in the text.
  const Person speaker = a.speaker;
  const StatementPair p = engine.pair(index);
  const std::string who =
      std::string(name(speaker)) + ", con " + num(own_number(speaker, p)) + ", ";
  if (!a.about_other) {
    const Knowledge k = knowledge(engine, judged, speaker, a.target, a.past, index);
    if (k.knows == a.knows) return "";
    return who + k.words;
  }
  // The speaker's pairs, and the other's counts among them, in one walk each.
  const Person listener = other(speaker);
  const std::uint32_t g = engine.group(speaker, index);
  std::unordered_map<std::uint32_t, std::uint32_t> counts;
  std::vector<std::uint32_t> mine;
  for (const std::uint32_t k : judged) {
    if (engine.group(speaker, k) == g) {
      mine.push_back(k);
      // Only the listener's groups the speaker's pairs touch get an entry, at 0; emplace leaves an
      // entry already there alone.
      counts.emplace(engine.group(listener, k), 0);
    }
  }
  // This walk covers all the judged pairs, not just the speaker's. With sum 17, the pair 4 * 13
  // shares its product with 2 * 26, whose sum is 28; counting within the sum alone would give 1
  // and wrongly let P know.
  for (const std::uint32_t k : judged) {
    const auto found = counts.find(engine.group(listener, k));
    if (found != counts.end()) ++found->second;
  }
  for (const std::uint32_t w : mine) {
    // A count of 1 means the listener knows at w. If the claim is that P does not know, one pair
    // of the sum whose product has a count of 1 is enough to make it false.
    if ((counts[engine.group(listener, w)] == 1) == a.knows) continue;
    // w comes from the judged pairs, as knowledge requires, and its words explain the listener's
    // state at w, not at the pair asked about.
    const Knowledge k = knowledge(engine, judged, listener, a.target, a.past, w);
    const char* verb = a.past ? "sabia" : "sabe";
    return who + (a.past ? "no sabia que " : "no sabria que ") + name(listener) +
           (a.knows ? " " : " no ") + verb + (a.target == Target::kPair ? "" : words_of(listener)) +
           ": con " + as_seen(speaker, engine.pair(w)) + ", " + name(listener) + ", con " +
           num(own_number(listener, engine.pair(w))) + ", " + k.words;
  }
  return "";
}

}  // namespace

// Returns an empty string when the question can be answered. The bound is tested first, so the
// pair is only checked against a bound within range; x and y are ignored when pair is false.
std::string dialogue_question_error(const Statement& statement, std::int64_t bound, bool pair,
                                    std::int64_t x, std::int64_t y) {
  const std::string bound_words = bound_name(statement);
  const std::int64_t least = dialogue::smallest_bound(statement);
  const std::int64_t most = dialogue::largest_bound(statement);
  if (bound < least || bound > most) {
    return bound_words + " debe estar entre " + num(least) + " y " + num(most) +
           " con este enunciado y un dialogo, no " + num(bound);
  }
  if (pair && !statement.allows(x, y, bound)) {
    return "el par x= " + num(x) + " y= " + num(y) + " no es candidato con " + bound_words + " = " +
           num(bound) + ": el enunciado pide " + statement_words(statement);
  }
  return "";
}

void dialogue_lines(const Statement& statement, std::int64_t bound,
                    const dialogue::Dialogue& dialogue, bool full, const LineVisit& visit) {
  Engine engine(statement, bound);
  line(visit, "Dialogo: " + dialogue.text() + ".");
  line(visit,
       "Al empezar, " + where(statement, bound) + ", hay " + pairs_word(engine.size()) + ".");
  say(
      engine, dialogue, [](const Announcement&, std::int64_t) {},
      [&](const Announcement& a, std::int64_t place) {
        const std::size_t n = engine.left().size();
        line(visit, heading(a, place) + ": " + left_words(n) + ".");
      },
      [&](std::int64_t first, std::int64_t last) { line(visit, skipped(first, last)); });
  const std::vector<std::uint32_t>& left = engine.left();
  // The verdict tells only none, one or several apart, so any count above 1 is passed as 2.
  const int solutions = left.size() > 1 ? 2 : static_cast<int>(left.size());
  const std::string verdict = std::string("la solucion ") + verdict_words(solutions) + ".";
  if (left.empty()) {
    line(visit, "No queda ningun par: " + verdict);
    return;
  }
  if (left.size() == 1) {
    const StatementPair p = engine.pair(left.front());
    line(visit, "Queda el par x= " + num(p.x) + " y= " + num(p.y) + ": " + verdict);
    return;
  }
  line(visit, "Quedan " + pairs_word(left.size()) + ": " + verdict);
  const std::size_t shown = full ? left.size() : std::min(left.size(), kLongestList);
  for (std::size_t k = 0; k < shown; ++k) {
    const StatementPair p = engine.pair(left[k]);
    line(visit, "  x= " + num(p.x) + " y= " + num(p.y));
  }
  if (shown < left.size()) {
    // With 250 pairs left and no full list, 100 are shown and this line says 150 more.
    line(visit, "  ... y " + pairs_word(left.size() - shown) + " mas.");
  }
}

// Follows one pair through the dialogue until an announcement removes it. The pair must be a
// candidate at the bound, which dialogue_question_error checks when asked with pair set; find's
// answer is not looked at here.
void dialogue_pair_lines(const Statement& statement, std::int64_t bound,
                         const dialogue::Dialogue& dialogue, std::int64_t x, std::int64_t y,
                         const LineVisit& visit) {
  Engine engine(statement, bound);
  std::uint32_t index = 0;
  engine.find(x, y, index);
  const std::string the_pair = "el par x= " + num(x) + " y= " + num(y);
  line(visit, "Dialogo: " + dialogue.text() + ".");
  line(visit, "Al empezar, " + where(statement, bound) + ", hay " + pairs_word(engine.size()) +
                  ", y " + the_pair + " es uno de ellos.");
  const auto is_left = [&engine](std::uint32_t k) {
    // The binary search relies on left() being in ascending order of index.
    return std::binary_search(engine.left().begin(), engine.left().end(), k);
  };
  std::string why;
  // The run goes on after the pair is removed; this flag silences all later callbacks and the
  // closing verdict.
  bool removed = false;
  say(
      engine, dialogue,
      [&](const Announcement& a, std::int64_t) {
        if (removed) return;
        // The reason is worked out before the announcement takes effect, while the pair is still
        // among those judged; afterwards it could no longer be counted. An announcement about the
        // past is judged among before(), the others among left(). The text is used only if the
        // pair then turns out to be gone.
        why = why_false(engine, a.past ? engine.before() : engine.left(), a, index);
      },
      [&](const Announcement& a, std::int64_t place) {
        if (removed) return;
        const std::size_t n = engine.left().size();
        if (is_left(index)) {
          line(visit, heading(a, place) + ": el par sigue; " + left_words(n) + ".");
          return;
        }
        removed = true;
        line(visit, heading(a, place) + ": quita " + the_pair + ", pues " + why + ".");
      },
      [&](std::int64_t first, std::int64_t last) {
        if (!removed) line(visit, skipped(first, last));
      });
  if (removed) return;
  const std::size_t n = engine.left().size();
  // The pair itself is still left at this point, so the count is at least 1 and the verdict for no
  // solution cannot arise.
  const std::string verdict = std::string("la solucion ") + verdict_words(n > 1 ? 2 : 1) + ".";
  line(visit, n == 1 ? "Tras todo el dialogo solo queda " + the_pair + ": " + verdict
                     : "Tras todo el dialogo queda " + the_pair + ", con " + pairs_word(n - 1) +
                           " mas: " + verdict);
}
