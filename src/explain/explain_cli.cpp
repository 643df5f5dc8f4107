// The explaining program's arguments and usage, and the explanation written line after line.
#include "explain_cli.h"

#include <string_view>
#include <vector>

#include "arguments.h"
#include "explanation.h"

namespace {

const char kUsage[] =
    "Uso: sumprod-explica [--todo] [--] SM X Y\n"
    "     sumprod-explica [--todo] [--] SM W\n"
    "     sumprod-explica --vida [--] X Y [LIMITE]\n"
    "     sumprod-explica --help\n"
    "\n"
    "Explica por que el par X, Y es o no es la solucion con el valor maximo SM de la\n"
    "suma, y si no lo es, la primera condicion que no cumple y por que; o por que la\n"
    "suma W cumple o no las condiciones 1 y 3. Cada paso da sus testigos: pares de\n"
    "factores, sumas menores o no que SM, descomposiciones en dos primos. Cada suma\n"
    "de la que un paso dice que cumple la condicion 1 lleva la orden que la explica.\n"
    "\n"
    "  SM           el valor maximo de la suma, de 6 a 2147483647\n"
    "  X Y          un par con 2 <= X < Y y X + Y < SM\n"
    "  W            una suma con 5 <= W < SM\n"
    "  --todo       escribe cada linea de cada lista; sin ella, una lista de mas\n"
    "               de 100 lineas muestra las primeras y cuenta las demas\n"
    "  --vida       la vida del par X, Y en el mapa de todos los SM hasta LIMITE\n"
    "               (si falta, 2147483647): desde que SM es la solucion y por que,\n"
    "               y por que deja de serlo tras el ultimo\n"
    "  -h, --help   muestra esta ayuda y nada mas, aunque haya otros argumentos\n"
    "  --           fin de las opciones: lo que sigue son numeros\n";

// Thrown from inside an explanation once the output has stopped, to end it at once.
struct Stopped {};

// The question the options ask at their bound (they hold a sum with b = 0).
explain::Question question(const ExplainOptions& options) {
  return options.b == 0 ? explain::Question::sum(options.a)
                        : explain::Question::pair(options.a, options.b);
}

}  // namespace

const char* explain_usage() { return kUsage; }

bool parse_explain_arguments(int argc, const char* const* argv, ExplainOptions& options,
                             std::string& error) {
  if (help_asked(argc, argv)) {
    options.help = true;
    return true;
  }
  bool options_ended = false;
  std::vector<std::int64_t> numbers;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    bool in_range = false;
    std::int64_t value = 0;
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && argument == "--todo") {
      options.full = true;
    } else if (!options_ended && argument == "--vida") {
      options.life = true;
    } else if (read_integer(argument.c_str(), in_range, value)) {
      if (!in_range) {
        error = "el numero " + shown_argument(argument) + " no cabe en 64 bits";
        return false;
      }
      if (numbers.size() == 3) {
        error = "sobra el argumento '" + shown_argument(argument) + "'";
        return false;
      }
      numbers.push_back(value);
    } else if (!options_ended && argument.size() > 1 && argument[0] == '-') {
      error = "opcion desconocida '" + shown_argument(argument) +
              "' (sumprod-explica --help explica el uso)";
      return false;
    } else {
      error = "'" + shown_argument(argument) + "' no es un numero entero";
      return false;
    }
  }
  if (options.life && options.full) {
    error = "--todo no vale con --vida";
    return false;
  }
  if (numbers.size() < 2) {
    error = options.life ? "faltan los numeros del par (sumprod-explica --help explica el uso)"
                         : "faltan SM y una suma o un par (sumprod-explica --help explica el uso)";
    return false;
  }
  if (options.life) {
    options.a = numbers[0];
    options.b = numbers[1];
    if (numbers.size() == 3) options.limit = numbers[2];
    error = life_question_error(options.limit, options.a, options.b);
  } else {
    options.bound = numbers[0];
    options.a = numbers[1];
    options.b = numbers.size() == 3 ? numbers[2] : 0;
    if (numbers.size() == 3 && options.b == 0) {
      error = "el par x= " + std::to_string(options.a) + " y= 0 no es candidato";
    } else {
      error = explanation_question_error(options.bound, question(options));
    }
  }
  return error.empty();
}

bool print_explanation(const ExplainOptions& options, Output& out) {
  const LineVisit write = [&out](const ExplanationLine& line) {
    out << std::string_view(line.text) << "\n";
    if (out.failed()) throw Stopped();
  };
  try {
    if (options.life) {
      life_lines(static_cast<int>(options.limit), options.a, options.b, write);
    } else {
      explanation_lines(static_cast<int>(options.bound), question(options), options.full, write);
    }
  } catch (const Stopped&) {
    return false;
  }
  return out.flush();
}
