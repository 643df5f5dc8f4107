// The explanation of a verdict under another statement than the console program's: each condition
// in turn with its witnesses in the statement's own terms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bounds.h"
#include "explanation.h"
#include "life_words.h"
#include "statement_witnesses.h"
#include "statement_words.h"

namespace {

// A list longer than this shows its first lines and counts the rest, unless every line is asked.
constexpr std::int64_t kLongestList = 100;

using std::to_string;

// The command that explains the sum s under the statement at the bound.
std::string command_for(const Statement& statement, std::int64_t bound, std::int64_t s) {
  // Callers explaining a pair pass its first number as s and append the second themselves.
  return explaining_command(statement, bound) + " " + to_string(s);
}

// "3 y 10 no pasan de M = 99", "3 + 10 = 13 < 100": why the pair (d, e) is allowed at the bound.
std::string within(const Statement& statement, std::int64_t bound, const StatementPair& p) {
  // States the reason without testing it, so p must already be allowed at the bound. The limit on
  // each number is inclusive, while the limit on the sum is strict.
  if (statement.bound == BoundKind::kEach) {
    return to_string(p.x) + " y " + to_string(p.y) + " no pasan de M = " + to_string(bound);
  }
  return to_string(p.x) + " + " + to_string(p.y) + " = " + to_string(p.x + p.y) + " < " +
         to_string(bound);
}

// Writes the explanation through one visit, each line once whole.
class Writer {
 public:
  // The statement is copied but visit is kept by reference, so the visit must outlive the writer.
  // The witnesses are built once here, for this one bound, and shared by the verdict and the
  // conditions.
  Writer(const Statement& statement, std::int64_t bound, bool full, const LineVisit& visit)
      : statement_(statement),
        bound_(bound),
        full_(full),
        visit_(visit),
        witnesses_(statement_witnesses(statement, bound)) {}

  void line(const std::string& text, std::vector<std::int64_t> sums = {}) {
    // A fresh line for each call, so sums given to one line cannot leak into the next. It is a
    // temporary: the receiver has to copy whatever it wants to keep.
    visit_(ExplanationLine{text, std::move(sums)});
  }

  // Condition 01, and with it condition 1, for the sum s: whether both hold.
  bool condition1(std::int64_t s) {
    const std::int64_t n = witnesses_->decompositions(s);
    const std::int64_t first = witnesses_->first_member(s);
    // With a single decomposition S would know the pair from the start. With distinct numbers up
    // to M = 99, for example, the sum 197 can only be 98 + 99.
    if (n <= 1) {
      line("Condicion 01 (S no sabe el par) para la suma " + to_string(s) +
           ": no se cumple, su unica descomposicion es " + to_string(first) + " + " +
           to_string(s - first) + ", y S sabria el par.");
      return false;
    }
    // Only a statement with a bound on each number gets a line of its own for this success;
    // otherwise the line of condition 1 follows directly.
    if (statement_.bound == BoundKind::kEach) {
      line("Condicion 01 (S no sabe el par) para la suma " + to_string(s) + ": se cumple, con " +
           to_string(n) + " descomposiciones.");
    }
    StatementPair forced;
    // On failure forced holds the decomposition whose product tells P the pair, and the refusal is
    // built around it.
    if (!witnesses_->condition1(s, forced)) {
      // The bound from which the product would have another pair, when there is one.
      const std::int64_t other = witnesses_->other_pair_bound(forced.x, forced.y);
      const std::string name = bound_name(statement_);
      line("Condicion 1 (S sabe que P tampoco sabe el par) para la suma " + to_string(s) +
           ": no se cumple, pues su descomposicion " + to_string(forced.x) + " + " +
           to_string(forced.y) + " la delata: " + to_string(forced.x * forced.y) +
           " no tiene otro par de factores que admita el enunciado" +
           (other == bounds::kNever ? std::string(" con ningun ") + name
                                    : " hasta " + name + " = " + to_string(other)) +
           ", y P, con " + to_string(forced.x * forced.y) + ", sabria el par.");
      return false;
    }
    line("Condicion 1 (S sabe que P tampoco sabe el par) para la suma " + to_string(s) + ", con " +
         to_string(n) + " descomposiciones: se cumple, ninguna dice el par a P.");
    std::int64_t shown = 0;
    for (std::int64_t x = first; x <= witnesses_->last_member(s); ++x) {
      // Tested before writing, so a list of exactly 100 ends without a remainder line. With 150
      // decompositions, 100 are written and the line counts the other 50.
      if (!full_ && shown == kLongestList) {
        line("  ... y " + to_string(n - shown) + " descomposiciones mas.");
        break;
      }
      StatementPair other;
      // Condition 1 has just been found to hold, so the product of each decomposition here has
      // another allowed pair to show as witness.
      witnesses_->other_pair(x, s - x, other);
      line("  " + to_string(x) + " + " + to_string(s - x) + ": " + to_string(x * (s - x)) + " = " +
           to_string(other.x) + " * " + to_string(other.y) + ", y " +
           within(statement_, bound_, other) + ": P no sabria el par.");
      ++shown;
    }
    return true;
  }

  // Condition 2 for the pair, whose sum meets condition 1.
  bool condition2(const StatementPair& p) {
    StatementPair other;
    // The count includes the pair itself, whose sum is known to meet condition 1, so 1 means it
    // stands alone. This is why condition1() must have succeeded first: otherwise the single pair
    // counted could be a different one.
    const bool meets = witnesses_->meeting_pairs(p.x, p.y, other) == 1;
    if (!meets) {
      // The sum of the rival pair goes both into the command in the text and into the line's sums,
      // so that it can be explained in turn.
      const std::int64_t s = other.x + other.y;
      line("Condicion 2 (P sabe el par tras oir a S) para " + to_string(p.x) + " + " +
               to_string(p.y) + ", producto " + to_string(p.x * p.y) + ": no se cumple, pues " +
               to_string(p.x * p.y) + " = " + to_string(other.x) + " * " + to_string(other.y) +
               ", " + within(statement_, bound_, other) + ", y la suma " + to_string(s) +
               " cumple la condicion 1 (" + command_for(statement_, bound_, s) + ").",
           {s});
      return false;
    }
    line("Condicion 2 (P sabe el par tras oir a S) para " + to_string(p.x) + " + " +
         to_string(p.y) + ", producto " + to_string(p.x * p.y) +
         ": se cumple, ningun otro par de factores que admita el enunciado tiene una suma que "
         "cumpla la condicion 1.");
    return true;
  }

  // Condition 3 for the sum s, which meets condition 1; the pair asked about, if any, first.
  bool condition3(std::int64_t s, std::int64_t asked) {
    StatementPair one;
    // Only none, one and more than one are told apart. The pair left in one is not used here; the
    // list below goes through the decompositions again.
    const int passing = witnesses_->passing_decompositions(s, one);
    line("Condicion 3 (S sabe el par tras oir a P) para la suma " + to_string(s) + ": " +
         (passing == 1   ? "se cumple, solo una descomposicion cumple la condicion 2."
          : passing == 0 ? "no se cumple, ninguna descomposicion cumple la condicion 2."
                         : "no se cumple, mas de una descomposicion cumple la condicion 2."));
    // The pair asked about first, then the others in order, as far as the list goes.
    const std::int64_t first = witnesses_->first_member(s);
    const std::int64_t last = witnesses_->last_member(s);
    const std::int64_t count = witnesses_->decompositions(s);
    std::int64_t shown = 0;
    // When a pair was asked about, one extra turn before first stands for it, and its regular turn
    // is skipped later. For the sum 17 with numbers from 2 and asked = 4, the order is 4, 2, 3, 5,
    // 6, 7, 8. An asked of 0 means no pair, and the loop starts at first.
    for (std::int64_t k = asked != 0 ? first - 1 : first; k <= last; ++k) {
      const std::int64_t x = k < first ? asked : k;
      // Must come before the length test. If there are exactly 100 decompositions and the asked
      // one is the last, all have been written when its regular turn arrives, and testing the
      // length first would announce 0 more.
      if (k >= first && x == asked) continue;
      if (!full_ && shown == kLongestList) {
        line("  ... y " + to_string(count - shown) + " descomposiciones mas.");
        break;
      }
      ++shown;
      const std::int64_t y = s - x;
      StatementPair other;
      // As in condition2(), the count includes the decomposition itself, because the sum s already
      // meets condition 1.
      if (witnesses_->meeting_pairs(x, y, other) == 1) {
        // The command asks about a pair, so no sum is attached to this line; the failing case
        // below attaches the sum of the rival pair.
        line("  " + to_string(x) + " + " + to_string(y) + ": cumple la condicion 2 (" +
             command_for(statement_, bound_, x) + " " + to_string(y) + ").");
      } else {
        const std::int64_t t = other.x + other.y;
        line("  " + to_string(x) + " + " + to_string(y) + ": no cumple la condicion 2, pues " +
                 to_string(x * y) + " = " + to_string(other.x) + " * " + to_string(other.y) +
                 " y la suma " + to_string(t) + " cumple la condicion 1 (" +
                 command_for(statement_, bound_, t) + ").",
             {t});
      }
    }
    return passing == 1;
  }

  // Lets the caller settle the verdict with the same witnesses the conditions use. The reference
  // is good only while the writer lives.
  StatementWitnesses& witnesses() { return *witnesses_; }

 private:
  Statement statement_;
  std::int64_t bound_;
  bool full_;
  // Held by reference, not copied: it must stay valid as long as the writer is used.
  const LineVisit& visit_;
  std::unique_ptr<StatementWitnesses> witnesses_;
};

}  // namespace

std::string statement_question_error(const Statement& statement, std::int64_t bound,
                                     const explain::Question& question) {
  const std::string name = bound_name(statement);
  // The bound is checked first, so the tests on the pair or the sum are made only with a bound the
  // statement accepts.
  if (bound < statement.smallest_bound() || bound > statement.largest_explained_bound()) {
    return name + " debe estar entre " + to_string(statement.smallest_bound()) + " y " +
           to_string(statement.largest_explained_bound()) + " con este enunciado, no " +
           to_string(bound);
  }
  if (!question.about_sum) {
    const std::int64_t x = question.a;
    const std::int64_t y = question.b;
    if (!statement.allows(x, y, bound)) {
      return "el par x= " + to_string(x) + " y= " + to_string(y) + " no es candidato con " + name +
             " = " + to_string(bound) + ": el enunciado pide " + statement_words(statement);
    }
    return "";
  }
  const std::int64_t w = question.a;
  if (w < statement.smallest_sum() || w > statement.largest_sum(bound)) {
    // As the console's refusal says it, with the statement's own least and largest sum.
    const char* largest = statement.bound == BoundKind::kSum ? "< SM"
                          : statement.equal                  ? "<= 2M"
                                                             : "<= 2M - 1";
    return "la suma " + to_string(w) + " no se prueba con " + name + " = " + to_string(bound) +
           ": hace falta " + to_string(statement.smallest_sum()) + " <= w " + largest;
  }
  return "";
}

void statement_explanation_lines(const Statement& statement, std::int64_t bound,
                                 const explain::Question& question, bool full,
                                 const LineVisit& visit) {
  // Takes the question as already accepted by statement_question_error() and does not check it
  // again.
  Writer writer(statement, bound, full, visit);
  StatementWitnesses& witnesses = writer.witnesses();
  const std::string name = bound_name(statement);
  const std::string at =
      " con " + name + " = " + to_string(bound) + " (" + statement_words(statement) + ").";
  if (!!question.about_sum) {
    const std::int64_t w = question.a;
    StatementPair one;
    // The verdict line comes first, so it is worked out here from the number of passing
    // decompositions before any condition is written.
    const int passing = witnesses.passing_decompositions(w, one);
    writer.line("La suma " + to_string(w) + (passing == 1 ? " tiene" : " no tiene") + " solucion" +
                at);
    // condition3() counts on the sum meeting condition 1, so it runs only after condition1()
    // succeeds. The 0 says that no pair was asked about.
    if (writer.condition1(w)) writer.condition3(w, 0);
    return;
  }
  const StatementPair p{question.a, question.b};
  const std::int64_t s = p.x + p.y;
  bool solution = false;
  StatementPair one;
  // Two things are needed: a single passing decomposition, and that it be the pair asked about.
  // The witness one is compared only once the count is known to be 1.
  solution = witnesses.passing_decompositions(s, one) == 1 && one == p;
  writer.line("El par x= " + to_string(p.x) + " y= " + to_string(p.y) +
              (solution ? " es" : " no es") + " la solucion" + at);
  // The chain stops at the first condition that fails, and its order matters: both later
  // conditions count on the sum meeting condition 1. Passing p.x puts the asked pair at the head
  // of the last list.
  if (writer.condition1(s) && writer.condition2(p)) writer.condition3(s, p.x);
}

namespace {

// Why the pair is not the solution at the bound, after "pues ".
std::string why_not(const Statement& statement, std::int64_t bound, const StatementPair& p,
                    ExplanationLine& line) {
  // Witnesses belong to one bound, and this is called for the bounds just before and just after a
  // stretch, so they are built anew on each call.
  const auto witnesses = statement_witnesses(statement, bound);
  const NotSolution why = why_not_solution(*witnesses, p);
  const std::int64_t w = p.x + p.y;
  // What the witness is depends on the kind: a decomposition of w for conditions 1 and 3, another
  // factor pair of the product for condition 2.
  const StatementPair& o = why.witness;
  switch (why.kind) {
    case NotSolution::kSolution:
      break;
    case NotSolution::kNotAllowed:
      return "el enunciado aun no admite el par";
    case NotSolution::kOneDecomposition:
      return "la suma " + to_string(w) + " tiene una sola descomposicion, y S sabria el par";
    case NotSolution::kCondition1:
      // The command explains w, but w is not added to the line's sums: those are for sums that
      // meet condition 1, and this one fails it.
      return "la suma " + to_string(w) + " no cumple la condicion 1: su descomposicion " +
             to_string(o.x) + " + " + to_string(o.y) + " la delata (" +
             command_for(statement, bound, w) + ")";
    case NotSolution::kCondition2:
      // Added to the caller's line before the caller sends it, so the link travels with the
      // sentence built from this reason.
      line.sums.push_back(o.x + o.y);
      return "el par no cumple la condicion 2: " + to_string(p.x * p.y) + " = " + to_string(o.x) +
             " * " + to_string(o.y) + " y la suma " + to_string(o.x + o.y) +
             " cumple la condicion 1 (" + command_for(statement, bound, o.x + o.y) + ")";
    case NotSolution::kCondition3:
      return "la descomposicion " + to_string(o.x) + " + " + to_string(o.y) + " de la suma " +
             to_string(w) + " tambien cumple la condicion 2 (" +
             command_for(statement, bound, o.x) + " " + to_string(o.y) + "), y S no sabria el par";
  }
  return "";
}

// "desde 62 hasta 1680", "desde 94 en adelante, para siempre": one stretch of a life.
std::string stretch_words(const std::string& name, const StatementLife& life) {
  std::string text = "desde " + to_string(life.from);
  // A stretch that is not lasting ends at its own to. For a lasting one the end comes from last,
  // which may be open, known only as "at least", or exact.
  if (!life.lasting) return text + " hasta " + to_string(life.to);
  if (life.last.is_forever()) return text + " en adelante, para siempre";
  if (life.last.is_far())
    return text + " hasta un " + name + " de al menos " + to_string(life.last.last());
  return text + " hasta " + to_string(life.last.last());
}

}  // namespace

void statement_life_lines(const Statement& statement, std::int64_t limit, const StatementPair& p,
                          const LineVisit& visit) {
  const std::string name = bound_name(statement);
  const std::string words = " (" + statement_words(statement) + ").";
  const std::vector<StatementLife> lives = statement_pair_lives(statement, limit, p);
  ExplanationLine line;
  // The sums are cleared after the visit and not before, because why_not() has already put them in
  // the line when the sentence is sent.
  const auto say = [&](const std::string& text) {
    line.text = text;
    visit(line);
    line.sums.clear();
  };
  const std::string head = "El par x= " + to_string(p.x) + " y= " + to_string(p.y);
  if (lives.empty()) {
    say(head + " no es la solucion para ningun " + name + " hasta " + to_string(limit) + words);
    return;
  }
  std::string verdict = head + " (w= " + to_string(p.x + p.y) + ", v= " + to_string(p.x * p.y) +
                        ") es la solucion para cada " + name + " ";
  for (std::size_t k = 0; k < lives.size(); ++k) {
    // Joins the stretches into one sentence, in the manner of "desde 62 hasta 70 y desde 94 en
    // adelante, para siempre".
    if (k > 0) verdict += " y ";
    verdict += stretch_words(name, lives[k]);
  }
  const StatementLife& final_life = lives.back();
  // Saying that no other bound works requires an exact end, so the words are left out when the
  // last stretch goes on forever or ends too far away to be named.
  const bool open_ended =
      final_life.lasting && (final_life.last.is_forever() || final_life.last.is_far());
  say(verdict + (open_ended ? "" : ", y para ningun otro") + words);
  for (const StatementLife& life : lives) {
    // Why it starts there: what fails at the bound before, if the statement has one.
    if (life.from > statement.smallest_bound()) {
      const std::int64_t before = life.from - 1;
      // Must run before say(), since it also fills the sums of the line about to be sent. For a
      // stretch from 62 it explains the failure at 61.
      const std::string why = why_not(statement, before, p, line);
      say("Desde " + name + " = " + to_string(life.from) + " lo es; con " + name + " = " +
          to_string(before) + " no, pues " + why + ".");
    } else {
      say("Lo es desde " + name + " = " + to_string(life.from) + ", el menor del enunciado.");
    }
    // Why it ends after its last bound.
    if (life.lasting && life.last.is_forever()) {
      say(forever_words(p.x * p.y));
      // One line for each other pair of the product backs the claim that its sum never meets
      // condition 1. Nothing about a following bound is needed after that.
      for (const NeverMeeting& n : other_pairs_never_meeting(statement, p)) {
        say(never_meets_words(n.other, n.forced, statement.is_console()));
      }
      continue;
    }
    if (life.lasting && life.last.is_far()) {
      // The end lies past the 64-bit bounds, so there is no bound at which to look for a witness;
      // only the least place where it can be is told.
      say(far_words(name, life.last.last() + 1));
      continue;
    }
    // The first bound after the stretch: one that ends at 1680 is explained at 1681.
    const std::int64_t after = (life.lasting ? life.last.last() : life.to) + 1;
    // Past the largest bound that can be explained, the end is stated without a reason and
    // why_not() is not called.
    if (after > statement.largest_explained_bound()) {
      say("Desde " + name + " = " + to_string(after) + " ya no lo es.");
      continue;
    }
    const std::string why = why_not(statement, after, p, line);
    say("Desde " + name + " = " + to_string(after) + " ya no lo es, pues " + why + ".");
  }
}
