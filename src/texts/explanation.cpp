// The Spanish words of an explanation: one line for each step of the reasoning.
#include "explanation.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "decimal.h"
#include "explain.h"
#include "life_words.h"
#include "statement_words.h"

namespace {

using explain::Forced;
using explain::Kind;
using explain::Pair;
using explain::Step;

std::string num(std::int64_t n) { return std::to_string(n); }

// The console program's statement, whose limits the questions here keep.
constexpr Statement kConsole{};

// "6 y 2147483647": the least and the largest accepted, as a refusal tells them.
std::string between(std::int64_t least, std::int64_t most) {
  return num(least) + " y " + num(most);
}

// Appends words and numbers to a line's text: a long list is millions of lines, so the pieces
// gather in a buffer of the stack and reach the string in one append once the line is done
// (finish()); a piece that does not fit goes straight to the string after them.
class Text {
 public:
  // Keeps a reference, so the string must outlive this object. Nothing flushes on destruction:
  // whoever writes through a Text must call finish() at the end or lose what is still in the
  // buffer.
  explicit Text(std::string& text) : text_(text) {}
  // A copy would hold the same pending pieces and could append them to the string a second time.
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  Text& operator<<(std::string_view words) {
    // used_ never exceeds kRoom, so the subtraction cannot wrap. With 250 characters held, a piece
    // of 6 still fits exactly and one of 7 takes the other branch.
    if (words.size() <= kRoom - used_) {
      std::memcpy(buffer_ + used_, words.data(), words.size());
      used_ += words.size();
    } else {
      // The buffered pieces come earlier in the line, so they must reach the string before this
      // one does.
      finish();
      text_.append(words);
    }
    return *this;
  }
  Text& operator<<(std::int64_t n) {
    // Makes room for the longest possible number before its length is known. The write position
    // below has to be taken after this, since finish() sets used_ back to 0.
    if (kRoom - used_ < kDigits) finish();
    char* at = buffer_ + used_;
    auto magnitude = static_cast<std::uint64_t>(n);
    if (n < 0) {
      *at++ = '-';
      // Negated as unsigned, because negating the least 64-bit value as signed would overflow. For
      // -9223372036854775808 the subtraction wraps to 9223372036854775808, the right magnitude.
      magnitude = 0 - magnitude;
    }
    // The returned pointer is taken as the end of the digits, so its distance from the start of
    // the buffer counts the earlier pieces, the sign and the digits together.
    used_ = static_cast<std::size_t>(write_decimal(at, magnitude) - buffer_);
    return *this;
  }
  // Moves what the buffer holds to the string.
  void finish() {
    text_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  // Must stay at least kDigits: a number is written without a further check once the buffer has
  // been emptied.
  static constexpr std::size_t kRoom = 256;
  static constexpr std::size_t kDigits = 20;  // "-9223372036854775808"
  std::string& text_;
  // Left uninitialised; only the first used_ characters mean anything.
  char buffer_[kRoom];
  std::size_t used_ = 0;
};

// "a + b" and "a * b".
void plus(Text& t, const Pair& p) { t << p.x << " + " << p.y; }
void times(Text& t, const Pair& p) { t << p.x << " * " << p.y; }

// "n = a * b y la suma S cumple la condicion 1": another factor pair of the product n whose sum
// meets condition 1, so that P would hesitate.
void other_pair_meets(Text& t, const Pair& p, const Pair& other, std::int64_t sum) {
  t << p.x * p.y << " = ";
  times(t, other);
  t << " y la suma " << sum << " cumple la condicion 1";
}

// What the lines of one explanation share: its bound, the command that writes it whole, and its
// statement (a life's may be another with a bound on the sum).
struct Context {
  // The bound of the question in an explanation, but the map's limit in a life. Steps of a life
  // that speak of another bound therefore pass their own to link() and forced_words().
  std::int64_t bound = 0;
  // Filled only by explanation_lines(); the steps that count omitted decompositions print it.
  std::string whole_command;
  Statement statement;
};

// Why the decomposition p (of a sum) tells P the pair, or not, after "p: ".
void forced_words(Text& t, const Pair& p, Forced forced, const Pair& other, std::int64_t bound) {
  // Leaves the full stop to the caller. The argument other is read only for kNo and kOthersReach.
  // For 4 + 13 the product 52 is also 2 * 26, of sum 28: with bound 100 that is below it and P
  // hesitates (kNo), while with bound 20 it is not and P would know the pair (kOthersReach).
  switch (forced) {
    case Forced::kNo:
      t << p.x * p.y << " = ";
      times(t, other);
      t << ", y ";
      plus(t, other);
      t << " = " << other.x + other.y << " < " << bound << ": P no sabria el par";
      return;
    case Forced::kBothPrime:
      t << p.x << " y " << p.y << " son primos: P, con " << p.x * p.y << ", sabria el par";
      return;
    case Forced::kNoOtherPair:
      t << p.x * p.y << " no tiene otro par de factores: P sabria el par";
      return;
    case Forced::kOthersReach:
      t << "el otro par de factores de " << p.x * p.y << " con menor suma es ";
      times(t, other);
      t << ", y ";
      plus(t, other);
      t << " = " << other.x + other.y << " >= " << bound << ": P sabria el par";
      return;
  }
}

// The hint that names the command explaining the sum s at bound under the context's statement,
// and the sum as a link in sums, when it can be asked for.
void link(Text& t, std::vector<std::int64_t>& sums, const Context& c, std::int64_t bound,
          std::int64_t s) {
  // Writes and records nothing for a sum that cannot be asked about at this bound, so callers may
  // pass a bound just past the end of a life. The sum must lie strictly below the bound: at 100,
  // 99 may get a link and 100 does not.
  if (!bounds::valid_bound(bound) || s < c.statement.smallest_sum() || s >= bound) return;
  if (c.statement.is_console()) {
    t << " (sumprod-explica " << bound << " " << s << ")";
  } else {
    t << " (" << explaining_command(c.statement, bound) << " " << s << ")";
  }
  // Recorded only along with the command, so sums follows the order in which the commands appear
  // in the text.
  sums.push_back(s);
}

// " (dos numeros distintos, desde 3, de suma menor que SM)" after a life's verdict under another
// statement than the console's, which goes without.
void statement_after(Text& t, const Statement& statement) {
  if (!statement.is_console()) t << " (" << statement_words(statement) << ")";
}

// Replaces line with the line of one step.
void render(const Step& s, const Context& c, ExplanationLine& line) {
  // The same line object serves step after step, so both parts are emptied first; otherwise the
  // sums of earlier steps would pile up in this one.
  line.text.clear();
  line.sums.clear();
  Text t(line.text);
  switch (s.kind) {
    case Kind::kPairVerdict:
      t << "El par x= " << s.pair.x << " y= " << s.pair.y;
      // When the verdict is negative, count carries the number of the condition that fails, not a
      // quantity.
      if (s.holds) {
        t << " es la solucion con SM = " << c.bound << ".";
      } else {
        t << " no es la solucion con SM = " << c.bound << ": no cumple la condicion " << s.count
          << ".";
      }
      break;
    case Kind::kSumVerdict:
      t << "La suma w = " << s.sum;
      // holds stands for condition 1 and holds3 for condition 3; the latter is looked at only once
      // condition 1 holds.
      if (!s.holds) {
        t << " no cumple la condicion 1 con SM = " << c.bound << ".";
      } else if (s.holds3) {
        t << " cumple la condicion 1 y la condicion 3 con SM = " << c.bound
          << ": es la suma de la solucion.";
      } else {
        t << " cumple la condicion 1 y no cumple la condicion 3 con SM = " << c.bound << ".";
      }
      break;
    case Kind::kCondition1:
      t << "Condicion 1 (S no sabe el par y sabe que P tampoco) para la suma " << s.sum << ", con "
        << s.count << (s.count == 1 ? " descomposicion: " : " descomposiciones: ")
        << (s.holds ? "se cumple, ninguna dice el par a P." : "no se cumple, una dice el par a P.");
      break;
    case Kind::kDecomposition:
      t << "  ";
      plus(t, s.pair);
      t << ": ";
      forced_words(t, s.pair, s.forced, s.other, c.bound);
      t << ".";
      break;
    case Kind::kMoreNotForced:
      t << "  ... y " << s.count
        << " descomposiciones mas, ninguna de dos primos y todas con otro par de factores de "
           "suma menor que "
        << c.bound << " (" << c.whole_command << " las escribe todas).";
      break;
    case Kind::kCondition2:
      t << "Condicion 2 (P sabe el par tras oir a S) para ";
      plus(t, s.pair);
      t << ", producto " << s.pair.x * s.pair.y << ", con " << s.count
        << (s.count == 1 ? " otro par de factores" : " otros pares de factores")
        << " de suma menor que " << c.bound << ": "
        << (s.holds ? "se cumple, ninguna de sus sumas cumple la condicion 1."
                    : "no se cumple, otra suma cumple la condicion 1.");
      break;
    case Kind::kOtherFails:
      t << "  ";
      times(t, s.other);
      // Two levels of witness: sum belongs to the other factor pair, decisive is the decomposition
      // of that sum which gives the pair away, and least is the rival factor pair of the product
      // of decisive.
      t << ": la suma " << s.sum << " no cumple la condicion 1, pues su descomposicion ";
      plus(t, s.decisive);
      t << " la delata: ";
      forced_words(t, s.decisive, s.forced, s.least, c.bound);
      t << ".";
      break;
    case Kind::kOtherMeets:
      t << "  ";
      times(t, s.other);
      t << ": la suma " << s.sum << " cumple la condicion 1";
      link(t, line.sums, c, c.bound, s.linked);
      t << ".";
      break;
    case Kind::kCondition3:
      // Success means exactly one passing decomposition. On failure count only separates several
      // from none, and the words say "at least two" rather than give the number.
      t << "Condicion 3 (S sabe el par tras oir a P) para la suma " << s.sum << ": "
        << (s.holds       ? "se cumple, solo una descomposicion cumple la condicion 2."
            : s.count > 1 ? "no se cumple, al menos dos descomposiciones cumplen la condicion 2."
                          : "no se cumple, ninguna descomposicion cumple la condicion 2.");
      break;
    case Kind::kPasses:
      t << "  ";
      plus(t, s.pair);
      // The command names a pair, so it is written directly and not through link(), which records
      // sums.
      t << ": cumple la condicion 2 (sumprod-explica " << c.bound << " " << s.pair.x << " "
        << s.pair.y << ").";
      break;
    case Kind::kHesitates:
      t << "  ";
      plus(t, s.pair);
      t << ": no cumple la condicion 2, pues ";
      other_pair_meets(t, s.pair, s.other, s.linked);
      link(t, line.sums, c, c.bound, s.linked);
      t << ".";
      break;
    case Kind::kMoreHesitating:
      t << "  ... y " << s.count << " descomposiciones mas que tampoco cumplen la condicion 2 ("
        << c.whole_command << " las escribe todas).";
      break;
    case Kind::kLifeVerdict:
      t << "El par x= " << s.pair.x << " y= " << s.pair.y << " (w= " << s.sum
        << ", v= " << s.pair.x * s.pair.y << ") es la solucion para cada SM desde " << s.from;
      // The three endings differ in what last() is worth: it is not read for a life without end,
      // it is a lower limit for a far one, and it is the exact last bound otherwise. Only the
      // exact case can add that no other bound works.
      if (s.end.is_forever()) {
        t << " en adelante, para siempre";
      } else if (s.end.is_far()) {
        t << " hasta un SM de al menos " << s.end.last();
      } else {
        t << " hasta " << s.end.last() << ", y para ningun otro";
      }
      statement_after(t, c.statement);
      t << ".";
      break;
    case Kind::kLifeNever:
      t << "El par x= " << s.pair.x << " y= " << s.pair.y
        << " no es la solucion para ningun SM hasta " << s.to;
      statement_after(t, c.statement);
      t << ".";
      break;
    case Kind::kStartCondition1:
      t << "Desde SM = " << s.from << " la suma " << s.sum << " cumple la condicion 1";
      // A zero decisive.x means no decomposition stood in the way at the bound before: the sum was
      // simply not below it. The sum 17, for instance, first becomes a candidate at SM = 18.
      if (s.decisive.x != 0) {
        t << "; con SM = " << s.from - 1 << " no, pues su descomposicion ";
        plus(t, s.decisive);
        t << " la delata: ";
        // The reason is fixed because it is the only one a larger bound can lift; two primes, or a
        // product without another pair, stay so at any bound. The comparison is made at the bound
        // before: if least adds up to 28 and from is 29, the words read 28 >= 28.
        forced_words(t, s.decisive, Forced::kOthersReach, s.least, s.from - 1);
        t << ".";
      } else {
        t << ", el primer SM mayor que ella.";
      }
      break;
    case Kind::kStartCondition2:
      t << "Desde SM = " << s.from << " la descomposicion ";
      plus(t, s.decisive);
      t << " deja de cumplir la condicion 2, pues ";
      other_pair_meets(t, s.decisive, s.other, s.linked);
      t << " desde ahi";
      // The link is for the bound at which this happens, not for c.bound, which in a life is the
      // map's limit.
      link(t, line.sums, c, s.from, s.linked);
      t << "; solo queda ";
      plus(t, s.pair);
      t << ".";
      break;
    case Kind::kEnd:
      if (s.end.is_forever()) {
        t << forever_words(s.pair.x * s.pair.y);
      } else if (s.end.is_far()) {
        // The verdict gives last() as a bound still reached at least, so the end lies at least one
        // further.
        t << far_words("SM", s.end.last() + 1);
      } else {
        // last() is the final bound at which the pair is the solution, so the change is told, and
        // linked, at the next one.
        t << "Desde SM = " << s.end.last() + 1 << " el par deja de cumplir la condicion 2, pues ";
        other_pair_meets(t, s.pair, s.other, s.linked);
        t << " desde ahi";
        link(t, line.sums, c, s.end.last() + 1, s.linked);
        t << ".";
      }
      break;
    case Kind::kNeverMeets:
      // Here least carries the decomposition that gives the sum away, or (0, 0) when the sum is
      // ruled out for being even.
      t << never_meets_words(s.other, s.least, c.statement.is_console());
      break;
  }
  // Without this the text still in the buffer would never reach the line, and a line of up to 256
  // characters would come out empty.
  t.finish();
}

// The steps of one explanation, each rendered into the same line and handed to visit.
explain::Visit rendering(const Context& c, ExplanationLine& line, const LineVisit& visit) {
  // Captures by reference, so the context, the line and the visit must all outlive the returned
  // function. Callers keep them as locals or parameters for the whole run of the reasoning.
  return [&c, &line, &visit](const Step& s) {
    render(s, c, line);
    visit(line);
  };
}

}  // namespace

std::string explanation_question_error(std::int64_t bound, const explain::Question& question) {
  // Tested before anything else because the checks below narrow the bound to int.
  if (bound < kConsole.smallest_bound() || bound > kConsole.largest_explained_bound()) {
    return "SM debe estar entre " +
           between(kConsole.smallest_bound(), kConsole.largest_explained_bound()) + ", no " +
           num(bound);
  }
  const std::int64_t a = question.a;
  const std::int64_t b = question.b;
  // A question about a sum uses only a; b is neither checked nor shown.
  if (question.about_sum) {
    if (explain::candidate_sum(static_cast<int>(bound), a)) return "";
    return "la suma " + num(a) + " no se prueba con SM = " + num(bound) + ": hace falta " +
           num(bounds::kSmallestSum) + " <= w < SM";
  }
  if (explain::candidate_pair(static_cast<int>(bound), a, b)) return "";
  return "el par x= " + num(a) + " y= " + num(b) + " no es candidato con SM = " + num(bound) +
         ": hace falta 2 <= x < y y x + y < SM";
}

void explanation_lines(int bound, const explain::Question& question, bool full,
                       const LineVisit& visit) {
  Context c;
  c.bound = bound;
  c.whole_command = "sumprod-explica --todo " + num(bound) + " " + num(question.a) +
                    (question.about_sum ? std::string() : " " + num(question.b));
  explain::Options options;
  options.full = full;
  ExplanationLine line;
  if (question.about_sum) {
    explain::explain_sum(bound, question.a, options, rendering(c, line, visit));
  } else {
    explain::explain_pair(bound, question.a, question.b, options, rendering(c, line, visit));
  }
}

std::string life_question_error(std::int64_t limit, std::int64_t x, std::int64_t y,
                                const Statement& statement) {
  if (limit < statement.smallest_bound() || limit > statement.largest_map_limit()) {
    return "el limite debe estar entre " +
           between(statement.smallest_bound(), statement.largest_map_limit()) + ", no " +
           num(limit);
  }
  // Only the console's statement gets this shorter refusal; under the others the order and least
  // value of the numbers are left to allows() below.
  if (statement.is_console() && (x < 2 || x >= y)) {
    return "el par x= " + num(x) + " y= " + num(y) + " no es candidato: hace falta 2 <= x < y";
  }
  // Past every bound, and past what the reasoning's arithmetic can hold.
  if (x > 0 && y > INT64_MAX - x) {
    return "la suma del par x= " + num(x) + " y= " + num(y) + " no cabe en 64 bits";
  }
  // Asked with kNever in place of limit, so the refusal speaks of the statement's own demands and
  // not of the map's size.
  if (!statement.allows(x, y, bounds::kNever)) {
    return "el par x= " + num(x) + " y= " + num(y) + " no es candidato: el enunciado pide " +
           statement_words(statement);
  }
  return "";
}

void life_lines(int limit, std::int64_t x, std::int64_t y, const LineVisit& visit,
                const Statement& statement) {
  // A bound on each number has its own account of a life, built from stretches; a bound on the sum
  // goes through the steps of explain_life() and render().
  if (statement.bound == BoundKind::kEach) {
    statement_life_lines(statement, limit, {x, y}, visit);
    return;
  }
  Context c;
  c.bound = limit;
  // Makes the verdict name the statement, and link() write that statement's command, when it is
  // not the console's.
  c.statement = statement;
  ExplanationLine line;
  explain::explain_life(limit, x, y, rendering(c, line, visit), statement.numbers());
}

// Renders with the default statement, so the words and commands are the console's. The line is
// returned by value and the caller may keep it, unlike those handed to a visit.
ExplanationLine life_line(int limit, const explain::Step& step) {
  Context c;
  c.bound = limit;
  ExplanationLine line;
  render(step, c, line);
  return line;
}

std::string question_error_under(const Statement& statement, std::int64_t bound,
                                 const explain::Question& question) {
  return statement.is_console() ? explanation_question_error(bound, question)
                                : statement_question_error(statement, bound, question);
}

void explanation_lines_under(const Statement& statement, std::int64_t bound,
                             const explain::Question& question, bool full, const LineVisit& visit) {
  if (statement.is_console()) {
    // The cast relies on the bound having passed question_error_under(); nothing is checked again
    // here.
    explanation_lines(static_cast<int>(bound), question, full, visit);
  } else {
    statement_explanation_lines(statement, bound, question, full, visit);
  }
}
