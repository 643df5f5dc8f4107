// The program's whole conversation with the user, in Spanish, and every text of it.
#include "dialogue.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>

#include "bounds.h"
#include "puzzle.h"
#include "scan.h"
#include "verdict.h"

namespace {

// The statement, exactly as the puzzle is put to the students (typos included).
const char* const kStatement[] = {
    "Un profesor da al alumno S una suma w y al alumno P un producto v de nos numeros x,y "
    "distintos entre si, mayores ambos que uno. Asimismo la suma es menor que SM = 100.\n",
    "Los alumnos se llaman y el S le dice al P: Yo no se la solucion (condicion 01), pero se "
    "tambien con certeza que tu tampoco puedes saber la solucion (condicion 1). La condicion 0 "
    "implica que w se puede descomponer N combinacion de x+y distintos donde N>1. La condicion 1 "
    "(que implica la 01) implica que todos los N productos x*y en cada descomposicion de w tienen "
    "M posibles factorizaciones, donde M>1.\n",
    "Tras oir a S, P le contesta: Ah, entonces ya se cual es la solucion (condicion 2). Esto "
    "implica que el producto v tiene L descomposiciones x'*y' donde solo una de ellas tiene la "
    "propiedad que su suma w'=x'+y' cumpla la condicion 1.\n",
    "Tras oir a P, S le contesta: Anda, pues ya se cual es mi solucion (condicion 3). Esto implica "
    "que de las N descomposiciones de la suma, solo uno de sus correspondientes productos cumple "
    "la condicion (2).\n",
};

const char kPrompt[] = "\nIntroduce valor maximo (se sugiere 100) de la suma SM = ";

// Prints how many solutions the scan found below the bound, and two line breaks,
// each flushed, so that everything is on the console before the pause.
bool print_verdict(Output& out, int bound, std::size_t solutions) {
  print_verdict_line(out, "SM", bound, solutions);
  out << "\n";
  if (!out.flush()) return false;
  out << "\n";
  return out.flush();
}

}  // namespace

bool print_solution(Output& out, std::int64_t w, std::int64_t x, std::int64_t y,
                    SolutionBlocks* blocks) {
  if (blocks != nullptr) blocks->block_begins(out.position());
  out << "La suma w = " << w << " cumple la condicion 1.\n";
  out << "\n******\nSolucion posible!\n";
  out << "x= " << x << "\t"
      << "y= " << y << "\n";
  if (!out.flush()) return false;
  out << "La suma w es = " << x + y << "\t"
      << "y el producto v = " << x * y << "\n";
  if (!out.flush()) return false;
  out << "******\n";
  if (blocks != nullptr) blocks->block_ends(out.position());
  out << "\n";
  return true;
}

void print_failed_sum(Output& out, std::int64_t w) {
  constexpr std::string_view kSum = "La suma w = ";
  constexpr std::string_view kMeets1 = " cumple la condicion 1.\n";
  constexpr std::string_view kFails3 = " no cumple la condicion 3.\n\n";
  constexpr std::size_t kDigits = 20;  // any 64-bit number with its sign
  constexpr std::size_t kMost = 2 * (kSum.size() + kDigits) + kMeets1.size() + kFails3.size();
  char local[kMost];
  char* const room = out.room(kMost);
  char* const start = room != nullptr ? room : local;
  char* at = std::copy(kSum.begin(), kSum.end(), start);
  char* const number = at;
  at = std::to_chars(at, at + kDigits, w).ptr;
  const std::string_view digits(number, static_cast<std::size_t>(at - number));
  for (const std::string_view part : {kMeets1, kSum, digits, kFails3}) {
    at = std::copy(part.begin(), part.end(), at);
  }
  const auto length = static_cast<std::size_t>(at - start);
  if (room != nullptr) {
    out.commit(length);
  } else {
    out << std::string_view(local, length);
  }
}

void print_verdict_line(Output& out, const char* name, std::int64_t bound, std::size_t solutions) {
  // Past two, the count makes no difference to the words.
  const auto count = static_cast<int>(std::min<std::size_t>(solutions, 2));
  out << "\nLa solucion w hasta " << name << " = " << bound << " " << verdict_words(count) << ".\n";
}

void print_tag(const char* tag) { std::cout << tag; }

Findings puzzle_findings(int bound) {
  auto scan = std::make_shared<Scan>(bound);
  return [scan](std::vector<Finding>& block) { return scan->next(block); };
}

void read_bound(std::istream& in, int& bound) {
  // Extraction into a scratch value: a failed read would otherwise write 0 or
  // the nearest representable value into the bound.
  int value = 0;
  if (in >> value) bound = value;
}

Conversation converse(std::istream& in, Output& out, Reasoning reasoning, SolutionBlocks* blocks) {
  Conversation found;
  for (const char* paragraph : kStatement) out << paragraph;
  out << kPrompt;
  // The prompt must be on the console before the program waits for the bound.
  if (!out.flush()) return found;
  // Read afresh into the starting value: a conversation before this one leaves no trace in it.
  read_bound(in, found.bound);
  SM = found.bound;
  out << "\n";
  if (!out.flush()) return found;

  if (found.bound >= bounds::kSmallestBound) {
    Findings findings = reasoning(found.bound);
    std::vector<Finding> block;
    while (findings(block)) {
      for (const Finding& f : block) {
        if (f.condition3) {
          X = static_cast<int>(f.pair.x);
          Y = static_cast<int>(f.pair.y);
          found.solutions.push_back(f);
          if (!print_solution(out, f.w, X, Y, blocks)) return found;
        } else {
          print_failed_sum(out, f.w);
        }
      }
      // Each block goes out as soon as it is known, and a failed write ends the scan.
      if (!out.flush()) return found;
    }
  }
  found.written = print_verdict(out, found.bound, found.solutions.size());
  return found;
}

Conversation converse(std::istream& in, Reasoning reasoning) {
  Output out(std::cout.rdbuf());
  return converse(in, out, std::move(reasoning));
}
