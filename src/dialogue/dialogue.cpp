// The program's whole conversation with the user, in Spanish, and every text of it.
#include "dialogue.h"

#include <cstdint>
#include <iostream>

#include "puzzle.h"
#include "scan.h"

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

// The smallest sum of two distinct integers greater than one.
constexpr int kFirstSum = 5;

// Prints the block announcing the pair left in X and Y.
void print_solution() {
  std::cout << "\n******\nSolucion posible!\n";
  std::cout << "x= " << X << "\t"
            << "y= " << Y << std::endl;
  std::cout << "La suma w es = " << X + Y << "\t"
            << "y el producto v = " << std::int64_t{X} * Y << std::endl;
  std::cout << "******\n\n";
}

// Prints how many solutions the scan found below SM.
void print_verdict(int solutions) {
  std::cout << "\nLa solucion w hasta SM = " << SM << " ";
  if (solutions == 1) {
    std::cout << "es unica.\n";
  } else if (solutions == 0) {
    std::cout << "no existe.\n";
  } else {
    std::cout << "es multiple.\n";
  }
  std::cout << std::endl << std::endl;
}

}  // namespace

const Reasoning kPuzzleReasoning = {&meets_condition1, &meets_condition3};

void read_bound(std::istream& in, int& bound) {
  // Extraction into a scratch value: a failed read would otherwise write 0 or
  // the nearest representable value into the bound.
  int value = 0;
  if (in >> value) bound = value;
}

void converse(std::istream& in, const Reasoning& reasoning) {
  for (const char* paragraph : kStatement) std::cout << paragraph;
  std::cout << kPrompt;
  read_bound(in, SM);
  std::cout << std::endl;

  int solutions = 0;
  for (int w = kFirstSum; w < SM; ++w) {
    if (!reasoning.condition1(w)) continue;
    std::cout << "La suma w = " << w << " cumple la condicion 1.\n";
    if (reasoning.condition3(w)) {
      print_solution();
      ++solutions;
    } else {
      std::cout << "La suma w = " << w << " no cumple la condicion 3.\n\n";
    }
  }
  print_verdict(solutions);
}
