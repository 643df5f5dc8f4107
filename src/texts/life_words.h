// The sentences that end a pair's life on the map, in the same words under every statement.
#pragma once

#include <cstdint>
#include <string>

#include "statement.h"

// A life without an end: every other pair of the product has a sum that never meets condition 1.
inline std::string forever_words(std::int64_t product) {
  return "El par cumple la condicion 2 para siempre: la suma de cada otro par de factores de " +
         std::to_string(product) + " no cumple nunca la condicion 1.";
}

// A life that ends past every 64-bit bound, from a bound of at least `from` (named SM or M).
inline std::string far_words(const std::string& name, std::int64_t from) {
  return "El par deja de ser solucion mas alla de todo " + name + " de 64 bits, desde un " + name +
         " de al menos " + std::to_string(from) + ".";
}

// "  2 * 26: la suma 28 es par.": another pair of the product, and why its sum never meets
// condition 1: it is even (forced is (0, 0)), or forced, one of its decompositions, tells P the
// pair at every bound; with the console's numbers that is (2, p) with p prime, said so.
inline std::string never_meets_words(const StatementPair& other, const StatementPair& forced,
                                     bool console) {
  using std::to_string;
  std::string text = "  " + to_string(other.x) + " * " + to_string(other.y) + ": la suma " +
                     to_string(other.x + other.y);
  if (forced.x == 0) return text + " es par.";
  if (console)
    return text + " es 2 + " + to_string(forced.y) + ", y " + to_string(forced.y) + " es primo.";
  return text + " es " + to_string(forced.x) + " + " + to_string(forced.y) + ", y " +
         to_string(forced.x) + " * " + to_string(forced.y) + " = " +
         to_string(forced.x * forced.y) + " no tiene otro par de factores que admita el enunciado.";
}
