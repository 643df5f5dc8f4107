// The options every program of the puzzle spells alike: the statement (a bound on each number,
// the least number, equal numbers) and how many threads work.
#pragma once

#include <string>

#include "arguments.h"

// The options that choose the statement of the puzzle, one spelling and one help for every
// program: a bound on each number instead of the sum, the least number, equal numbers.
constexpr OptionEntry each_entry(int id, unsigned modes) {
  return {id,
          "--cada",
          nullptr,
          nullptr,
          nullptr,
          modes,
          0,
          "el limite es de cada numero (x, y <= M) y no de la suma\n"
          "(x + y < SM); la explicacion dice entonces aparte si S no sabe\n"
          "el par (condicion 01), pues las dos sumas mayores (2M - 2 y\n"
          "2M - 1, o con --iguales 2M - 1 y 2M) tienen una sola\n"
          "descomposicion",
          OptionRole::kOrdinary};
}
constexpr OptionEntry lowest_entry(int id, unsigned modes) {
  return {id,
          "--menor",
          nullptr,
          "N",
          "falta el menor numero tras --menor (2 o 3)",
          modes,
          0,
          "el menor numero admitido: 2, como en sumprod, o 3 (si falta, 2)",
          OptionRole::kOrdinary};
}
constexpr OptionEntry equal_entry(int id, unsigned modes) {
  return {id,
          "--iguales",
          nullptr,
          nullptr,
          nullptr,
          modes,
          0,
          "los dos numeros pueden ser iguales",
          OptionRole::kOrdinary};
}

// Reads the value of --menor into lowest: 2 or 3, or false with the reason in error.
bool read_lowest(const char* value, int& lowest, std::string& error);

// The option that sets how many threads work, one spelling and one help for every program.
constexpr OptionEntry threads_entry(int id, unsigned modes, const char* help) {
  return {id,
          "--hilos",
          nullptr,
          "N",
          "falta el numero de hilos tras --hilos",
          modes,
          0,
          help,
          OptionRole::kOrdinary};
}
// The most threads --hilos takes.
constexpr unsigned kMostThreads = 1024;

// Reads the value of --hilos into threads: from 1 to kMostThreads, or false with the reason in
// error.
bool read_threads(const char* value, unsigned& threads, std::string& error);

// The options that say another dialogue than the classic one, on the command line or in a file;
// the help of the first is the program's own.
constexpr OptionEntry dialogue_entry(int id, unsigned modes, const char* help) {
  return {
      id,   "--dialogo",          nullptr, "DIALOGO", "falta el dialogo tras --dialogo", modes, 0,
      help, OptionRole::kOrdinary};
}
constexpr OptionEntry dialogue_file_entry(int id, unsigned modes) {
  return {id,
          "--dialogo-archivo",
          nullptr,
          "ARCHIVO",
          "falta el archivo tras --dialogo-archivo",
          modes,
          0,
          "lo mismo con el dialogo leido de ARCHIVO, un anuncio por linea",
          OptionRole::kOrdinary};
}
