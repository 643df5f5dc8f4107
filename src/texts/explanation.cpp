// The Spanish words of an explanation: one line for each step of the reasoning.
#include "explanation.h"

#include <climits>

#include "explain.h"

namespace {

using explain::Forced;
using explain::Kind;
using explain::Pair;
using explain::Step;

std::string num(std::int64_t n) { return std::to_string(n); }

// "a + b" and "a * b".
std::string plus(const Pair& p) { return num(p.a) + " + " + num(p.b); }
std::string times(const Pair& p) { return num(p.a) + " * " + num(p.b); }

// What the lines of one explanation share: its bound and the command that writes it whole.
struct Context {
  std::int64_t bound = 0;
  std::string whole_command;
};

// Why the decomposition p (of a sum) tells P the pair, or not, after "p: ".
std::string forced_words(const Step& s, const Pair& p, Forced forced, const Pair& other,
                         std::int64_t bound) {
  switch (forced) {
    case Forced::kNo:
      return num(p.a * p.b) + " = " + times(other) + ", y " + plus(other) + " = " +
             num(other.a + other.b) + " < " + num(bound) + ": P no sabria el par";
    case Forced::kBothPrime:
      return num(p.a) + " y " + num(p.b) + " son primos: P, con " + num(p.a * p.b) +
             ", sabria el par";
    case Forced::kNoOtherPair:
      return num(p.a * p.b) + " no tiene otro par de factores: P sabria el par";
    case Forced::kOthersReach:
      return "el otro par de factores de " + num(p.a * p.b) + " con menor suma es " + times(other) +
             ", y " + plus(other) + " = " + num(other.a + other.b) + " >= " + num(bound) +
             ": P sabria el par";
  }
  (void)s;
  return "";
}

// The hint that names the command explaining the sum s at bound, and the sum as a link, when it
// can be asked for.
void link(ExplanationLine& line, std::int64_t bound, std::int64_t s) {
  if (bound < 6 || bound > INT_MAX || !explain::candidate_sum(static_cast<int>(bound), s)) return;
  line.text += " (sumprod-explica " + num(bound) + " " + num(s) + ")";
  line.sums.push_back(s);
}

// The line of one step.
ExplanationLine render(const Step& s, const Context& c) {
  ExplanationLine line;
  std::string& t = line.text;
  const std::string sm = "SM = " + num(c.bound);
  switch (s.kind) {
    case Kind::kPairVerdict:
      t = "El par x= " + num(s.pair.a) + " y= " + num(s.pair.b) +
          (s.holds
               ? " es la solucion con " + sm + "."
               : " no es la solucion con " + sm + ": no cumple la condicion " + num(s.count) + ".");
      break;
    case Kind::kSumVerdict:
      t = "La suma w = " + num(s.sum) + (s.holds ? " cumple la condicion 1" : "") +
          (!s.holds   ? " no cumple la condicion 1 con " + sm + "."
           : s.holds3 ? " y la condicion 3 con " + sm + ": es la suma de la solucion."
                      : " y no cumple la condicion 3 con " + sm + ".");
      break;
    case Kind::kCondition1:
      t = "Condicion 1 (S no sabe el par y sabe que P tampoco) para la suma " + num(s.sum) +
          ", con " + num(s.count) + (s.count == 1 ? " descomposicion: " : " descomposiciones: ") +
          (s.holds ? "se cumple, ninguna dice el par a P." : "no se cumple, una dice el par a P.");
      break;
    case Kind::kDecomposition:
      t = "  " + plus(s.pair) + ": " + forced_words(s, s.pair, s.forced, s.other, c.bound) + ".";
      break;
    case Kind::kMoreNotForced:
      t = "  ... y " + num(s.count) +
          " descomposiciones mas, ninguna de dos primos y todas con otro par de factores de "
          "suma menor que " +
          num(c.bound) + " (" + c.whole_command + " las escribe todas).";
      break;
    case Kind::kCondition2:
      t = "Condicion 2 (P sabe el par tras oir a S) para " + plus(s.pair) + ", producto " +
          num(s.pair.a * s.pair.b) + ", con " + num(s.count) +
          (s.count == 1 ? " otro par de factores" : " otros pares de factores") +
          " de suma menor que " + num(c.bound) + ": " +
          (s.holds ? "se cumple, ninguna de sus sumas cumple la condicion 1."
                   : "no se cumple, otra suma cumple la condicion 1.");
      break;
    case Kind::kOtherFails:
      t = "  " + times(s.other) + ": la suma " + num(s.sum) +
          " no cumple la condicion 1, pues su descomposicion " + plus(s.decisive) +
          " la "
          "delata: " +
          forced_words(s, s.decisive, s.forced, s.least, c.bound) + ".";
      break;
    case Kind::kOtherMeets:
      t = "  " + times(s.other) + ": la suma " + num(s.sum) + " cumple la condicion 1";
      link(line, c.bound, s.linked);
      t += ".";
      break;
    case Kind::kCondition3:
      t = "Condicion 3 (S sabe el par tras oir a P) para la suma " + num(s.sum) + ": " +
          (s.holds       ? "se cumple, solo una descomposicion cumple la condicion 2."
           : s.count > 1 ? "no se cumple, al menos dos descomposiciones cumplen la condicion 2."
                         : "no se cumple, ninguna descomposicion cumple la condicion 2.");
      break;
    case Kind::kPasses:
      t = "  " + plus(s.pair) + ": cumple la condicion 2 (sumprod-explica " + num(c.bound) + " " +
          num(s.pair.a) + " " + num(s.pair.b) + ").";
      break;
    case Kind::kHesitates:
      t = "  " + plus(s.pair) + ": no cumple la condicion 2, pues " + num(s.pair.a * s.pair.b) +
          " = " + times(s.other) + " y la suma " + num(s.linked) + " cumple la condicion 1";
      link(line, c.bound, s.linked);
      t += ".";
      break;
    case Kind::kMoreHesitating:
      t = "  ... y " + num(s.count) + " descomposiciones mas que tampoco cumplen la condicion 2 (" +
          c.whole_command + " las escribe todas).";
      break;
    case Kind::kLifeVerdict:
      t = "El par x= " + num(s.pair.a) + " y= " + num(s.pair.b) + " (w= " + num(s.sum) +
          ", v= " + num(s.pair.a * s.pair.b) + ") es la solucion para cada SM desde " +
          num(s.from) +
          (s.to == explain::kForever ? " en adelante, para siempre."
                                     : " hasta " + num(s.to) + ", y para ningun otro.");
      break;
    case Kind::kLifeNever:
      t = "El par x= " + num(s.pair.a) + " y= " + num(s.pair.b) +
          " no es la solucion para ningun SM hasta " + num(s.to) + ".";
      break;
    case Kind::kStartCondition1:
      t = "Desde SM = " + num(s.from) + " la suma " + num(s.sum) + " cumple la condicion 1";
      if (s.decisive.a != 0) {
        t += "; con SM = " + num(s.from - 1) + " no, pues su descomposicion " + plus(s.decisive) +
             " la delata: " +
             forced_words(s, s.decisive, Forced::kOthersReach, s.least, s.from - 1) + ".";
      } else {
        t += ", el primer SM mayor que ella.";
      }
      break;
    case Kind::kStartCondition2:
      t = "Desde SM = " + num(s.from) + " la descomposicion " + plus(s.decisive) +
          " deja de cumplir la condicion 2, pues " + num(s.decisive.a * s.decisive.b) + " = " +
          times(s.other) + " y la suma " + num(s.linked) + " cumple la condicion 1 desde ahi";
      link(line, s.from, s.linked);
      t += "; solo queda " + plus(s.pair) + ".";
      break;
    case Kind::kEnd:
      t = "Desde SM = " + num(s.to + 1) + " el par deja de cumplir la condicion 2, pues " +
          num(s.pair.a * s.pair.b) + " = " + times(s.other) + " y la suma " + num(s.linked) +
          " cumple la condicion 1 desde ahi";
      link(line, s.to + 1, s.linked);
      t += ".";
      break;
    case Kind::kForever:
      t = "El par cumple la condicion 2 para siempre: la suma de cada otro par de factores de " +
          num(s.pair.a * s.pair.b) + " no cumple nunca la condicion 1.";
      break;
    case Kind::kNeverMeets:
      t = "  " + times(s.other) + ": la suma " + num(s.sum) +
          (s.least.a == 0 ? " es par."
                          : " es 2 + " + num(s.least.b) + ", y " + num(s.least.b) + " es primo.");
      break;
    case Kind::kFarEnd:
      t = "El par deja de ser solucion mas alla de todo SM de 64 bits, desde un SM de al menos " +
          num(s.to + 1) + ".";
      break;
  }
  return line;
}

}  // namespace

std::string explanation_question_error(std::int64_t bound, std::int64_t a, std::int64_t b) {
  if (bound < 6 || bound > INT_MAX) {
    return "SM debe estar entre 6 y 2147483647, no " + num(bound);
  }
  if (b == 0) {
    if (explain::candidate_sum(static_cast<int>(bound), a)) return "";
    return "la suma " + num(a) + " no se prueba con SM = " + num(bound) +
           ": hace falta 5 <= w < SM";
  }
  if (explain::candidate_pair(static_cast<int>(bound), a, b)) return "";
  return "el par x= " + num(a) + " y= " + num(b) + " no es candidato con SM = " + num(bound) +
         ": hace falta 2 <= x < y y x + y < SM";
}

void explanation_lines(int bound, std::int64_t a, std::int64_t b, bool full,
                       const LineVisit& visit) {
  Context c;
  c.bound = bound;
  c.whole_command = "sumprod-explica --todo " + num(bound) + " " + num(a) +
                    (b == 0 ? std::string() : " " + num(b));
  explain::Options options;
  options.full = full;
  const explain::Visit each = [&](const Step& s) { visit(render(s, c)); };
  if (b == 0) {
    explain::explain_sum(bound, a, options, each);
  } else {
    explain::explain_pair(bound, a, b, options, each);
  }
}

std::string life_question_error(std::int64_t limit, std::int64_t x, std::int64_t y) {
  if (limit < 6 || limit > INT_MAX) {
    return "el limite debe estar entre 6 y 2147483647, no " + num(limit);
  }
  if (x < 2 || x >= y) {
    return "el par x= " + num(x) + " y= " + num(y) + " no es candidato: hace falta 2 <= x < y";
  }
  return "";
}

void life_lines(int limit, std::int64_t x, std::int64_t y, const LineVisit& visit) {
  Context c;
  c.bound = limit;
  explain::explain_life(limit, x, y, [&](const Step& s) { visit(render(s, c)); });
}
